// What the battle driver does with the equipment pieces around the bag: the lock of
// bag edit, the information pop-up and the choice of a piece's second form.
#include <string>

#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/specific_manager.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "core/audio_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

using engine::GameObject;
using ui::Bind;
using ui::Widget;

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

// A label the scene lacks is passed over, so one missing node does not stop the rest of a pop-up
// from being filled.
void SetText(GameObject* root, const std::string& path, const std::string& text) {
    if (auto* label = Widget<engine::Text>(root, path)) label->SetText(text);
}

// A trait icon of the form choice: its rarity background and picture.
void ShowTraitIcon(GameObject* icon, const std::string& trait) {
    if (!icon) return;
    SpecificManager* specifics = SpecificManager::Instance();
    const auto& bgs = MoneyManager::Instance()->rewardBgSpriteArr;
    // Rates count from 1 and the backgrounds from 0, so rate 2 takes bgs[1]. A rate outside the
    // list keeps the background already there.
    const int32_t rate = specifics->GetSpecificRate(trait);
    if (auto* bg = icon->GetComponent<engine::Image>())
        if (rate >= 1 && static_cast<size_t>(rate) <= bgs.size())
            bg->sprite = bgs[static_cast<size_t>(rate - 1)];
    if (auto* target = Widget<engine::Image>(icon, "target"))
        target->sprite = specifics->GetSpecificSprite(trait);
}

}  // namespace

// Dims and disables the pieces in the bag and in the strip, or brings them back with false. Both
// holders go through the same helper, so a piece is treated alike wherever it lies.
void BattleManager::LockPieces(bool locked) {
    auto each = [locked](GameObject* holder) {
        if (!holder) return;
        for (GameObject* child : holder->children()) {
            auto* piece = child->GetComponent<Equip>();
            // The holders may have children that are not pieces; those are left alone.
            if (!piece) continue;
            if (GameObject* image = child->Find("image"))
                if (auto* picture = image->GetComponent<engine::Image>())
                    engine::Tween::Fade(picture, locked ? 0.5f : 1.f, 0.2f);
            // Stands outside the picture test, so a piece without an image is still locked and
            // released.
            piece->SetEnabled(!locked);
        }
    };
    each(equipBag.get());
    if (TempBag* strip = TempBag::Existing()) each(strip->gameObject());
}

std::string BattleManager::EquipInfoLevelText(int32_t mergeLevel, int32_t maxMergeLevel) {
    std::string text = "合成Lv." + std::to_string(mergeLevel);
    // Level 2 of 3 shows the plain text, 3 of 3 adds the mark. The comparison also covers a level
    // above the maximum.
    if (mergeLevel >= maxMergeLevel) text += "（已满级）";
    return text;
}

// equipLevel is the merge stage of the piece that was tapped. It is not the level GetEquipLevel
// keeps under the equipment's name; the info grid below is given both, and swapping them would
// show the wrong figures.
void BattleManager::ShowEquipInfo(int32_t equipIndex, int32_t equipLevel) {
    // Tested before the pop-up is touched, so during the tutorial's early steps the player gets
    // the tip alone.
    if (GuideManager::Instance()->guideStep < 5) {
        TipPop::Instance()->GenerateTip("暂时无法查看装备,请先完成引导", 0.5f);
        return;
    }
    GameObject* pop = equipInfoPop.get();
    if (!pop) return;
    pop->SetActive(true);
    GameObject* content = pop->Find("content");
    ToolManager::ScaleIn(content, 0.35f, false);
    EquipManager* equips = EquipManager::Instance();
    const std::string name = equips->GetEquipName(equipIndex);
    if (auto* target = Widget<engine::Image>(content, "target"))
        target->sprite = equips->GetEquipUISprite(name, equipLevel, 0);
    SetText(content, "title", name);
    SetText(content, "level", EquipInfoLevelText(equipLevel, equips->GetMaxMergeLevel(equipIndex)));
    if (GameObject* grid = content ? content->Find("bg/infoGrid") : nullptr)
        equips->UpdateEquipInfoGrid(equips->GetEquipLevel(name), equipIndex, grid, true,
                                    equipLevel);
    // The handler captures nothing and finds the pop-up at the click, so it stays valid if the
    // node has gone by then.
    Bind(content ? content->Find("btn") : nullptr, [] {
        AudioManager::Instance()->PlayAudio("关闭弹窗", false);
        if (GameObject* shown = BattleManager::Instance()->equipInfoPop.get())
            shown->SetActive(false);
    });
}

std::string BattleManager::UnlockLevelText(int32_t level) {
    return "Lv." + std::to_string(level) + " 解锁";
}

// Fills the pop-up and returns at once. The choice comes later through a form's button, whose
// handler records it and runs action, so nothing after this call may assume the form is known.
void BattleManager::OpenDoubleEquipSelectPop(int32_t equipIndex, GameObject* piece,
                                             std::function<void()> action) {
    GameObject* pop = doubleEquipPop.get();
    if (!pop) {
        // Without the choice the piece goes back to the strip unmerged.
        engine::Log::Error("选择形态失败: 场景缺少 BattleUI/Pop/doubleEquipPop");
        // The piece may have been disabled while it was merged, so it is enabled before it goes
        // back. action is not run on this path.
        if (auto* equip = piece ? piece->GetComponent<Equip>() : nullptr) {
            equip->SetEnabled(true);
            equip->ResetToBag();
        }
        return;
    }
    // 1. The merged piece waits in the strip until the choice.
    if (TempBag* strip = TempBag::Existing(); strip && piece) piece->SetParent(strip->gameObject());
    // 2. Shown directly: the pop-up has no way out but a choice.
    pop->SetActive(true);
    GameObject* content = pop->Find("content");
    ToolManager::ScaleIn(content, 0.35f, false);
    GameObject* info = content ? content->Find("infoPop") : nullptr;
    // The pop-up is reused, so an info bubble left open by an earlier choice is hidden first.
    ToolManager::HideChild(info);
    // 3.
    EquipManager* equips = EquipManager::Instance();
    SpecificManager* specifics = SpecificManager::Instance();
    const std::string name = equips->GetEquipName(equipIndex);
    // This is the level kept under the equipment's name, and it decides both the picture and which
    // of the later traits are locked.
    const int32_t level = equips->GetEquipLevel(name);
    const auto elements = equips->GetDoubleElementList(equipIndex);
    // 4. The two forms.
    for (int32_t d = 1; d <= 2; ++d) {
        // Forms and their cells count from 1, while the elements list counts from 0, hence the d -
        // 1 further down.
        GameObject* cell = content ? content->Find("cell" + std::to_string(d)) : nullptr;
        if (!cell) continue;
        if (GameObject* picture = cell->Find("target/target")) {
            if (auto* image = picture->GetComponent<engine::Image>()) {
                image->sprite = equips->GetEquipSprite(equipIndex, level, d);
                // The pictures differ in size, so the image takes its sprite's own size before the
                // scale below is applied.
                image->SetNativeSize();
            }
            // Holds position, scale and angles in that order, and both forms of a piece share
            // them.
            const auto place = equips->GetDoubleSelectImageParam(equipIndex);
            picture->transform().SetLocalPosition(place[0]);
            picture->transform().SetLocalScale(place[1]);
            picture->transform().SetLocalEulerAngles(place[2]);
            // Clears the effect left by an earlier opening, which would otherwise pile up under
            // the new one.
            ToolManager::ClearChildImmediate(picture);
            if (GameObject* ps = equips->GetDoubleEquipPs(equipIndex, d)) {
                GameObject* effect = engine::Instantiate(ps, picture);
                effect->SetActive(true);
            }
        }
        const std::string base = equips->GetDoubleSpName(equipIndex, d);
        SetText(cell, "nameBg/name", base);
        ShowTraitIcon(cell->Find("sp/baseSp"), base);
        SetText(cell, "sp/baseDes", specifics->GetSpecificDescribeWithParam(base, "#3CFF00"));
        const auto posts = equips->GetDoublePostSpList(base, d);
        const auto unlocks = equips->GetDoublePostSpUnlockLevel(d);
        for (size_t k = 0; k < 2; ++k) {
            GameObject* icon = cell->Find("sp/sp" + std::to_string(k + 1));
            // With fewer than two later traits the spare icon keeps its look and gets no new
            // handler.
            if (!icon || k >= posts.size()) continue;
            const std::string& trait = posts[k];
            ShowTraitIcon(icon, trait);
            // A trait without a listed unlock level counts as 0, so no lock covers it at a level
            // of 0 or more.
            const int32_t unlock = k < unlocks.size() ? unlocks[k] : 0;
            if (GameObject* lock = icon->Find("lock")) {
                // With an unlock level of 5, a piece at level 3 shows the lock and one at level 5
                // does not.
                lock->SetActive(level < unlock);
                SetText(lock, "text", UnlockLevelText(unlock));
            }
            // A Ref instead of a raw pointer, because the click comes long after this loop and the
            // icon may be gone by then.
            engine::Ref<GameObject> at(icon);
            Bind(icon, [at, trait] {
                Click();
                BattleManager::Instance()->ShowDoubleEquipInfo(at.get(), trait);
            });
        }
        if (auto* element = Widget<engine::Image>(cell, "elementBg/element"))
            if (static_cast<size_t>(d - 1) < elements.size())
                element->sprite = equips->GetElementSprite(elements[static_cast<size_t>(d - 1)]);
        // All captures are copies, since the handler runs after this method has returned and its
        // locals no longer exist.
        Bind(cell->Find("btn"), [name, base, d, action] {
            Click();
            BattleManager* self = BattleManager::Instance();
            if (!self->doubleEquipStateDic) self->doubleEquipStateDic.Reset({});
            (*self->doubleEquipStateDic)[name] = d;
            if (self->doubleEquipPop) self->doubleEquipPop->SetActive(false);
            if (action) action();
            if (BattleExpManager* exp = BattleExpManager::Existing()) {
                // The base trait of the form is granted before the return to the preparation
                // panel.
                exp->GetDoubleSp(base, d);
                exp->EnterToReady();
            }
            // Saved last, so the record holds the choice together with what action and the trait
            // changed.
            self->SaveBattleData();
        });
    }
}

// Shows one trait's description over the form choice. The bubble is shared by the icons of both
// forms, so it is hidden, moved to the tapped icon and filled again each time.
void BattleManager::ShowDoubleEquipInfo(GameObject* icon, const std::string& trait) {
    GameObject* info = doubleEquipPop ? doubleEquipPop->Find("content/infoPop") : nullptr;
    if (!info) return;
    ToolManager::HideChild(info);
    if (GameObject* bubble = info->Find("pop")) {
        bubble->SetActive(true);
        // Without an icon the bubble opens where it last stood.
        if (icon) bubble->transform().SetPosition(icon->transform().position());
        ToolManager::ScaleIn(bubble, 0.35f, true);
        SetText(bubble, "content",
                SpecificManager::Instance()->GetSpecificDescribeWithParam(trait, "#F036C4"));
    }
    if (GameObject* mask = info->Find("mask")) {
        mask->SetActive(true);
        // A click on the mask hides the children of infoPop, so the bubble and the mask go
        // together and the choice below can be reached again.
        Bind(mask, [] {
            Click();
            BattleManager* self = BattleManager::Instance();
            ToolManager::HideChild(
                self->doubleEquipPop ? self->doubleEquipPop->Find("content/infoPop") : nullptr);
        });
    }
}

}  // namespace game
