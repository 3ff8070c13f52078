// The unlock pop-up that announces a new piece, loadout slot, system or role, and
// the queue of those a passed chapter brings.
#include "core/audio_manager.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

void Show(engine::GameObject* o, bool shown) {
    ui::SetShown(o, shown);
}

void SetText(engine::GameObject* o, const std::string& text) {
    ui::SetLabel(o, text);
}

engine::Image* ImageOf(engine::GameObject* o) {
    return o ? o->GetComponent<engine::Image>() : nullptr;
}

// Shows o and scales it from 0.7 to 1 with an overshoot, then runs next.
void PopIn(engine::GameObject* o, std::function<void()> next) {
    // A missing node must not break the chain, so the next step runs at once.
    if (!o) {
        if (next) next();
        return;
    }
    o->SetActive(true);
    o->transform().SetLocalScale({0.7f, 0.7f, 0.7f});
    engine::Tween::Scale(o, 1.f, 0.3f)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true)
        .OnComplete(std::move(next));
}

}  // namespace

// Sets up the picture and texts for type, then plays the unlocking: the padlock shakes, the lock
// disappears, title and name pop in, and last the back button appears. param is the name shown
// and, for equipment, systems and roles, also selects the picture. action runs once the back
// button has closed the pop-up, and may be null.
void GuideManager::ShowNewPop(const std::string& type, const std::string& param, Action action) {
    engine::GameObject* pop = newPop.get();
    if (!pop) {
        engine::Log::Error("GuideManager.ShowNewPop: 没有解锁弹窗");
        return;
    }
    engine::GameObject* titleBg = pop->Find("titleBg");
    engine::GameObject* name = pop->Find("name");
    engine::GameObject* target = pop->Find("target");
    engine::GameObject* lockRoot = pop->Find("lock");
    engine::GameObject* padlock = lockRoot ? lockRoot->Find("lock") : nullptr;
    engine::GameObject* backBtn = pop->Find("backBtn");
    engine::GameObject* xitong = pop->Find("xitong");
    engine::GameObject* figures = pop->Find("roleAnimaUI");
    // An earlier showing may still be animating; its completions would reveal parts of this one
    // too soon.
    for (engine::GameObject* o : {titleBg, name, padlock, backBtn})
        if (o) engine::Tween::Kill(o);

    pop->SetActive(true);
    // Every part starts hidden and each branch below shows only its own, so nothing of the
    // previous type remains. Title and name wait for the reveal.
    for (const char* part : {"titleBg", "name", "target", "caowei", "xitong", "roleAnimaUI"})
        Show(pop->Find(part), false);

    engine::GameObject* title = titleBg ? titleBg->Find("title") : nullptr;
    // type is compared literally. An unmatched value shows no picture and leaves the old title
    // text, but the lock still plays.
    if (type == "装备") {
        SetText(title, "解锁新装备");
        SetText(name, param);
        Show(target, true);
        if (auto* image = ImageOf(target))
            image->sprite = EquipManager::Instance()->GetEquipUISprite(param, 1, 0);
    } else if (type == "槽位") {
        SetText(title, "解锁新上阵位置");
        SetText(name, "新槽位");
        Show(pop->Find("caowei"), true);
    } else if (type == "系统") {
        SetText(title, "解锁新系统");
        SetText(name, param);
        Show(xitong, true);
        std::string icon;
        if (param == "角色系统") {
            const auto& sprites = RoleManager::Instance()->enterSprites;
            if (!sprites.empty()) icon = sprites[0];
            // Called as the pop-up opens, not when the player closes it.
            RoleManager::Instance()->GetGuideMeat();
        } else if (param == "全国大赛系统") {
            const auto& sprites = NationMatchManager::Instance()->enterSprites;
            if (!sprites.empty()) icon = sprites[0];
        }
        if (auto* image = ImageOf(xitong)) {
            image->sprite = icon;
            // Follows the sprite assignment because the native size is taken from the sprite.
            image->SetNativeSize();
        }
    } else if (type == "角色") {
        SetText(title, "解锁新角色");
        SetText(name, param);
        Show(figures, true);
        if (figures)
            for (engine::GameObject* figure : figures->children())
                figure->SetActive(figure->name == param);
    }

    // The first child of target stays hidden until the lock is gone.
    Show(target ? target->child(0) : nullptr, false);
    // Keeps the player from closing the pop-up while the animation runs.
    Show(backBtn, false);
    Show(lockRoot, true);

    engine::Ref<engine::GameObject> shown(pop);
    ui::Bind(backBtn, [shown, action] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        // Hidden before action runs, because action may open this same pop-up for the next entry,
        // and hiding it afterwards would close that one.
        if (shown) shown->SetActive(false);
        if (action) action();
    });

    // The tween callbacks run in later frames, so they hold references and look each node up again
    // when they fire.
    engine::Ref<engine::GameObject> lockRef(lockRoot), targetRef(target), titleRef(titleBg),
        nameRef(name), backRef(backBtn);
    // Each step starts the next on completion. With the 0.8 s shake and two pop-ins of 0.3 s, the
    // back button appears after about 1.4 s.
    auto reveal = [lockRef, targetRef, titleRef, nameRef, backRef] {
        Show(lockRef.get(), false);
        Show(targetRef ? targetRef->child(0) : nullptr, true);
        PopIn(titleRef.get(), [nameRef, backRef] {
            PopIn(nameRef.get(), [backRef] { Show(backRef.get(), true); });
        });
    };
    // Nothing to shake, so the reveal starts directly and the back button still appears.
    if (!padlock) {
        reveal();
        return;
    }
    // A shake killed midway leaves the padlock tilted; the new one has to start upright.
    padlock->transform().SetLocalEulerAngles({0, 0, 0});
    engine::Tween::ShakeRotation(padlock, 0.8f, 90, 10, 90, true)
        .SetUpdate(true)
        .OnComplete(reveal);
}

// Queues an announcement for everything the chapter just passed unlocks, in the order pieces,
// slot, role system, national contest, then starts the queue.
void GuideManager::ReturnNewTip() {
    int32_t level = ZhangjieManager::Instance()->curZhangjieLevel;
    // The current level is one ahead of the passed chapter: at level 6, pieces and slots are
    // looked up for chapter 5.
    int32_t passed = level - 1;
    std::vector<ToolManager::Action> list;
    // Closing a piece's pop-up calls ReturnMainAction again, which moves on to the next entry.
    auto next = [] { ToolManager::Instance()->ReturnMainAction(); };
    EquipManager* equip = EquipManager::Instance();
    for (const std::string& piece : equip->GetUnlockEquipName(passed))
        list.push_back(
            [piece, next] { GuideManager::Instance()->ShowNewPop("装备", piece, next); });
    // Closing the slot announcement leads into the equipment guide instead of calling
    // ReturnMainAction.
    if (equip->GetUnlockSpace(passed))
        list.push_back([] {
            GuideManager::Instance()->ShowNewPop("槽位", "",
                                                 [] { GuideManager::Instance()->UseEquipGuide(); });
        });
    // Equal to passed == enterUnlockZhangjie: with an unlock chapter of 5 this holds at level 6
    // only, so later levels don't announce the system again.
    if (level == RoleManager::Instance()->enterUnlockZhangjie + 1)
        list.push_back([] { GuideManager::Instance()->ShowNewPop("系统", "角色系统", nullptr); });
    if (level == NationMatchManager::Instance()->enterUnlockZhangjie + 1)
        list.push_back([] {
            GuideManager::Instance()->ShowNewPop(
                "系统", "全国大赛系统", [] { GuideManager::Instance()->NationMatchGuide(); });
        });
    ToolManager* tools = ToolManager::Instance();
    // Replaces whatever was queued and must precede the call below, which works on this list. The
    // call is made even when nothing was unlocked.
    tools->returnMainActionList = std::move(list);
    tools->ReturnMainAction();
}

}  // namespace game
