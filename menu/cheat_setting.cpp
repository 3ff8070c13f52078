// The developer panel's wiring: the chapter screen's two buttons and their hide
// button, the panel's items and the gold challenge's tuning, then the limited mode's
// waivers. Whether any of it shows is the developer-panel switch's business.
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/save_local_manager.h"
#include "core/time_manager.h"
#include "core/tip_pop.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/cheat_manager.h"
#include "menu/guide_manager.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"
#include "menu/setting_manager.h"
#include "online/net_manager.h"
#include "online/share_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

// Without the developer panel in this build, its controls do nothing even when
// pressed from code.
void Bind(engine::Button* button, std::function<void()> fn) {
    // A missing button is ignored. PanelOn is read once, while binding, so a later change of the
    // setting does not reach handlers that are already bound.
    if (!button) return;
    ui::Bind(
        button->gameObject(), CheatManager::PanelOn() ? std::move(fn) : [] {});
}

// The button may sit on the item itself or on a node below it; a null item gives null, which Bind
// accepts.
engine::Button* ButtonOn(engine::GameObject* o) {
    return o ? o->GetComponentInChildren<engine::Button>(true) : nullptr;
}

void Tip(const char* text) {
    TipPop::Instance()->GenerateTip(text, 0.5f);
}

// The button's look flips between its label shown on white and nothing at all; it
// keeps working either way.
void Hide(engine::GameObject* btn) {
    // The label's active flag is the only record of the state. The object itself stays active:
    // hideBtn is a child of cheatBtn, so deactivating cheatBtn would take away the one control
    // that brings the look back. A button without a "text" child counts as hidden and is painted
    // white each time.
    if (!btn) return;
    engine::GameObject* text = btn->Find("text");
    bool shown = text && text->activeSelf();
    if (text) text->SetActive(!shown);
    if (auto* image = btn->GetComponent<engine::Image>())
        image->color = shown ? engine::Color{0, 0, 0, 0} : engine::Color{1, 1, 1, 1};
}

}  // namespace

void SettingManager::InitCheat() {
    MainManager* main = MainManager::Instance();
    engine::GameObject* cheatBtn = main->FindOnCanvas("MainTab/ZhangjieTab/cheatBtn");
    engine::GameObject* nextBtn = main->FindOnCanvas("MainTab/ZhangjieTab/nextZjBtn");
    engine::GameObject* hideBtn = main->FindOnCanvas("MainTab/ZhangjieTab/cheatBtn/hideBtn");
    // A developer build's scene shows these two from the start: the battle's wiring,
    // which comes next, shows the tutorial skip by them.
    const bool panel = CheatManager::PanelOn();
    if (cheatBtn) cheatBtn->SetActive(panel);
    if (nextBtn) nextBtn->SetActive(panel);
    auto button = [](engine::GameObject* o) {
        return o ? o->GetComponent<engine::Button>() : nullptr;
    };
    // cheatPop is read at the press, not at binding. The handler keeps this, so the manager has to
    // outlive the button.
    Bind(button(cheatBtn), [this] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        CenterManager::Instance()->OpenPop(cheatPop.get(), nullptr, false);
    });
    // The chapter is passed first and the unlock pop-up queue is asked afterwards, so the queue
    // sees the new progress.
    Bind(button(nextBtn), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        ZhangjieManager::Instance()->PassCurZhangjie();
        GuideManager::Instance()->ReturnNewTip();
    });
    // The handler keeps references instead of the raw pointers found above, since it runs long
    // after this call; Hide accepts a null result.
    engine::Ref<engine::GameObject> hideRef(hideBtn), nextRef(nextBtn), cheatRef(cheatBtn);
    Bind(button(hideBtn), [hideRef, nextRef, cheatRef] {
        Hide(hideRef.get());
        Hide(nextRef.get());
        Hide(cheatRef.get());
    });

    // When cheatPop or its item grid is missing, items is null, every lookup below gives null, and
    // Bind skips each entry without an error.
    engine::GameObject* items = cheatPop ? cheatPop->Find("content/grid/其他") : nullptr;
    auto item = [items](const char* name) { return ButtonOn(items ? items->Find(name) : nullptr); };
    MoneyManager* money = MoneyManager::Instance();
    Bind(item("gem"), [money] { money->GetMoney("钻石", 9999, true, "作弊"); });
    Bind(item("noad"), [] {
        AdManager::Instance()->noAd = true;
        Tip("免广告开启成功");
    });
    Bind(item("gold"), [money] { money->GetMoney("金币", 999999, true, "作弊"); });
    Bind(item("tili"), [money] { money->GetMoney("体力", 999, true, "作弊"); });
    // Gives 9999 fragments for each name in nameList and refreshes the tip once, after the loop,
    // rather than per piece.
    Bind(item("frag"), [] {
        EquipManager* equip = EquipManager::Instance();
        for (const std::string& name : equip->nameList) equip->GetEquipFrag(name, 9999);
        equip->UpdateTip();
        Tip("获得碎片成功");
    });
    Bind(item("refresh"), [] {
        TimeManager::Instance()->Refresh(true);
        Tip("刷新日常成功");
    });
    // Moves the rotation on by one per press; the index is not wrapped or limited here.
    Bind(item("nextDc"), [] {
        DungeonManager::Instance()->lunhuanIndex += 1;
        Tip("每日挑战轮换成功");
    });
    Bind(item("noShare"), [] {
        ShareManager::Instance()->noShare = true;
        Tip("开启免分享成功");
    });
    Bind(item("meat"), [money] {
        money->GetMoney("肉块", 99999, false, "作弊");
        Tip("获得肉块成功");
    });
    // Same pattern as the equipment fragments: 999 for each role name, then a single tip refresh.
    Bind(item("roleFrag"), [] {
        RoleManager* roles = RoleManager::Instance();
        for (const std::string& name : roles->roleNameList) roles->GetRoleFrag(name, 999);
        roles->UpdateTip();
        Tip("获得角色碎片成功");
    });
    // One-way: the handler only clears equipLimit, and no item here sets it again.
    Bind(item("equipLimit"), [this] {
        equipLimit = false;
        Tip("不再限制武器上阵数量");
    });
    Bind(item("hideInvite"), [] {
        if (engine::GameObject* invite = MainManager::Instance()->FindOnCanvas(
                "MainTab/ZhangjieTab/topLeftGrid/inviteEnter"))
            invite->SetActive(false);
    });
    Bind(item("clearSave"), [] { NetManager::Instance()->ClearSave(); });
    Bind(item("head"), [] { HeadManager::Instance()->UnlockAllHead(); });

    InitYizhan();
    // These two waivers are set directly instead of through Bind, so limited mode gets them even
    // when the developer panel is off.
    if (SaveLocalManager::Instance()->isDaren) {
        ShareManager::Instance()->noShare = true;
        AdManager::Instance()->noAd = true;
    }
}

// Copies the dungeon's current values first, so that the labels drawn by UpdateYizhan start from
// the real settings. The buttons change only this manager's copies; dungeon is not written here.
void SettingManager::InitYizhan() {
    DungeonManager* dungeon = DungeonManager::Instance();
    goldInitSilverCount = dungeon->goldInitSilverCount;
    goldInitMaxTime = dungeon->goldClgMaxTime;
    UpdateYizhan();
    engine::GameObject* block = cheatPop ? cheatPop->Find("content/yizhan") : nullptr;
    auto button = [block](const char* path) {
        engine::GameObject* o = block ? block->Find(path) : nullptr;
        return o ? o->GetComponent<engine::Button>() : nullptr;
    };
    // Silver moves in steps of 600 and is clamped to 600..6000: 5700 + 600 = 6300 becomes 6000,
    // and 900 - 600 = 300 becomes 600. The label is redrawn after the change so it shows the
    // clamped number.
    Bind(button("yinbi/add"), [this] {
        goldInitSilverCount = std::min(goldInitSilverCount + 600, 6000);
        UpdateYizhan();
    });
    Bind(button("yinbi/reduce"), [this] {
        goldInitSilverCount = std::max(goldInitSilverCount - 600, 600);
        UpdateYizhan();
    });
    // Time is kept in seconds, moves by 300 and is clamped to 300..3600, which the label shows as
    // 5m to 60m. For example 3400 + 300 = 3700 becomes 3600, and 500 - 300 = 200 becomes 300.
    Bind(button("time/add"), [this] {
        goldInitMaxTime = std::min(goldInitMaxTime + 300, 3600);
        UpdateYizhan();
    });
    Bind(button("time/reduce"), [this] {
        goldInitMaxTime = std::max(goldInitMaxTime - 300, 300);
        UpdateYizhan();
    });
}

// Redraws both labels from the stored values; a missing block or Text is skipped. The Text sits on
// the "yinbi" and "time" nodes themselves, whose children are the add and reduce buttons. Minutes
// use integer division, so 330 seconds reads 5m.
void SettingManager::UpdateYizhan() {
    engine::GameObject* block = cheatPop ? cheatPop->Find("content/yizhan") : nullptr;
    auto label = [block](const char* name) {
        engine::GameObject* o = block ? block->Find(name) : nullptr;
        return o ? o->GetComponent<engine::Text>() : nullptr;
    };
    if (auto* silver = label("yinbi"))
        silver->SetText("初始银币：" + std::to_string(goldInitSilverCount));
    if (auto* time = label("time"))
        time->SetText("战斗时长：" + std::to_string(goldInitMaxTime / 60) + "m");
}

}  // namespace game
