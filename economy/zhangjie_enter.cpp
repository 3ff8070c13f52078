// The chapter tab's enter button: a full loadout and the stamina of one battle start
// the shown chapter's battle behind a black fade.
#include "battle/battle_manager.h"
#include "core/audio_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "economy/money_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/setting_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

constexpr float kTipSeconds = 0.5f;

}  // namespace

void ZhangjieManager::UpdateEnter() {
    engine::GameObject* btn = zhangjieTab ? zhangjieTab->Find("btnGrid/btn") : nullptr;
    if (!btn) return;
    const int32_t cost = TiliManager::Instance()->perBattleTili;
    if (engine::GameObject* count = btn->Find("count"))
        if (auto* label = count->GetComponent<engine::Text>())
            label->SetText("X" + std::to_string(cost));
    engine::Log::Warning(
        "ZhangjieManager.UpdateEnter: the sweep and the special modes: not built yet");

    if (auto* button = btn->GetComponent<engine::Button>()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([] { ZhangjieManager::Instance()->OnEnterClick(); });
    }
    engine::Tween::Kill(btn);
    btn->transform().SetLocalScale({1, 1, 1});
}

void ZhangjieManager::OnEnterClick() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (!EquipManager::Instance()->CheckInUseEquipIsFull() &&
        SettingManager::Instance()->equipLimit) {
        TipPop::Instance()->GenerateTip("携带装备数量不足", kTipSeconds);
        return;
    }
    const int32_t cost = TiliManager::Instance()->perBattleTili;
    if (!MoneyManager::Instance()->UseMoney("体力", static_cast<float>(cost), "主线战斗")) {
        TipPop::Instance()->GenerateTip("体力不足", kTipSeconds);
        TiliManager::Instance()->OpenTiliPop();
        return;
    }
    const int32_t chapter = curSelectZhangjie;
    ToolManager::Instance()->ShowBlack(
        [chapter] {
            BattleManager::Instance()->EnterBattle(chapter, false, 0);
            ToolManager::Instance()->HideBlack(nullptr, 0.5f);
        },
        0.5f);
}

}  // namespace game
