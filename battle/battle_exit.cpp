// Leaving a battle: the flags drop, the battle view goes behind a black fade and the
// main menu's music returns. Nothing is granted or saved here.
#include "bag/fly_equip.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/audio_manager.h"
#include "core/tool_manager.h"
#include "economy/dungeon_manager.h"
#include "engine/ui/text.h"
#include "online/rank_manager.h"

namespace game {

void BattleManager::ClearBattle() {
    if (enemyParent) ToolManager::ClearChild(enemyParent.get());
    // Projectiles and pooled effects go back to their pools; the rest is destroyed.
    if (engine::GameObject* parent = bulletParent.get()) {
        FlyEquip::ReturnAll(parent);
        for (engine::GameObject* child : parent->children())
            if (!child->GetComponent<FlyEquip>()) engine::Destroy(child);
    }
}

void BattleManager::ExitBattle(std::function<void()> endAction) {
    couldDoubleSpeed = false;
    inBattle = inDcBattle = inGoldBattle = inNationBattle = false;
    ToolManager::Instance()->ShowBlack(
        [endAction = std::move(endAction)] {
            BattleManager* self = BattleManager::Instance();
            if (self->curBattleTrans) engine::Destroy(self->curBattleTrans.get());
            self->curBattleTrans = nullptr;
            for (auto* node : {&self->top_goldBg, &self->top_ticketBg, &self->top_return,
                               &self->top_goldBattleTop, &self->cheatTrans})
                if (*node) (*node)->SetActive(false);
            if (self->waveText) self->waveText->gameObject()->SetActive(false);
            ToolManager::Instance()->HideBlack(nullptr, 0.5f);
            EnemyManager* enemies = EnemyManager::Instance();
            enemies->ResetWave();
            enemies->StopAllRoutines();
            if (endAction) endAction();
            AudioManager::Instance()->ChangeBgm("主界面");
            RankManager::Instance()->ResetSkip();
            self->battle_dmgStateDic.Reset({});
            DungeonManager::Instance()->StopGoldClgTime();
        },
        0.5f);
}

}  // namespace game
