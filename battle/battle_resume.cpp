// A battle interrupted in an earlier run: the start-up's offer to continue it, and its
// rebuild at the preparation of the saved wave.
#include <algorithm>
#include <cmath>

#include "bag/bag_cube.h"
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/save_local_manager.h"
#include "core/table_access.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "menu/center_manager.h"
#include "menu/guide_manager.h"
#include "menu/npc_manager.h"
#include "online/nation_match_manager.h"

namespace game {

namespace {

using engine::GameObject;
using ui::Under;

// The battle the flags name: 3 national match, 2 gold, 1 daily, 0 main chapter.
int32_t SavedBattleType(const BattleManager& battle) {
    if (battle.inNationBattle) return 3;
    if (battle.inGoldBattle) return 2;
    if (battle.inDcBattle) return 1;
    return 0;
}

void ClearBattleFlags(BattleManager& battle) {
    battle.inBattle = battle.inDcBattle = battle.inGoldBattle = battle.inNationBattle = false;
}

}  // namespace

void BattleManager::OfflineContinueBattle() {
    // 1.
    if (!inBattle) return;
    // 2, 3.
    const int32_t battleType = SavedBattleType(*this);
    ClearBattleFlags(*this);
    const ZhangjieManager* zhangjie = ZhangjieManager::Instance();
    if (!InTable(zhangjie->zhangjieEnemyInfoList.size(), int64_t{battleZhangjieLevel} - 1)) {
        engine::Log::Warning("存档中的战斗章节 " + std::to_string(battleZhangjieLevel) +
                             " 不在关卡表中，放弃这场战斗");
        EnemyManager::Instance()->ResetWave();
        return;
    }
    // 4. Closing drops the battle; the button rebuilds it.
    GameObject* pop = continuePop.get();
    if (!pop) {
        engine::Log::Error("继续战斗失败: 场景缺少 Canvas/Pop/continuePop，放弃这场战斗");
        EnemyManager::Instance()->ResetWave();
    } else {
        CenterManager::Instance()->OpenPop(
            pop,
            [] {
                EnemyManager::Instance()->ResetWave();
                BattleManager::Instance()->battle_dmgStateDic.Reset({});
            },
            false);
        ui::Bind(pop->Find("content/btn"), [battleType] {
            AudioManager::Instance()->PlayAudio("按钮点击", false);
            BattleManager* self = BattleManager::Instance();
            self->EnterBattle(self->battleZhangjieLevel, true, battleType);
            if (self->continuePop) self->continuePop->SetActive(false);
            if (battleType == 1 || battleType == 2) {
                DungeonManager* dungeon = DungeonManager::Instance();
                dungeon->EnterDungeon();
                dungeon->EnterDungeonTab(battleType);
                if (battleType == 1) dungeon->InitBattleBuffTrans(true);
            } else if (battleType == 3) {
                CenterManager::Instance()->EnterTab(4);
            }
        });
    }
    // 5. The record now says no battle runs: the offer is made once.
    SaveLocalManager::Instance()->SaveAsJSON();
}

void BattleManager::InitBaseEquip() {
    for (size_t i = 0; i < resume_.pieces.size(); ++i) {
        const records::PieceRecord& piece = resume_.pieces[i];
        std::vector<BagCube*> cells = FreeCellsFor(piece);
        if (cells.empty())
            WarnSavedEntry("saveData_equip", resume_.piecePositions[i], resume_.pieceTexts[i],
                           "不在重建的背包格子上，放回待放区");
        PlacePiece(piece, cells);
    }
    if (Player* hero = Player::Existing()) hero->UpdateHealthByChangeEquip();
}

void BattleManager::ResumeBattle() {
    if (!inBattle || !curBattleTrans) return;
    BattleExpManager* exp = BattleExpManager::Existing();
    Player* hero = Player::Existing();
    // 1. The battle level and the trait pool.
    if (exp) {
        if (resume_.spWeightPool) exp->curEquipSpPool = *resume_.spWeightPool;
        exp->curLevel = resume_.level;
        exp->curExp = resume_.exp;
        exp->curRefreshCount = resume_.spRefreshCount;
        exp->curGetAllCount = resume_.spGetAllCount;
        exp->UpdateExpUi();
    }
    // 3. The match's buffs come back from the entries that read.
    if (inNationBattle) {
        NationMatchManager* nation = NationMatchManager::Instance();
        nation->bagBuffDic.Reset(resume_.bagBuffs);
        nation->OfflineReviveBuff();
    }
    // 4. The gold challenge grants its traits at the start instead.
    if (exp && !inGoldBattle)
        for (const records::TraitRecord& trait : resume_.spSelect) {
            exp->selectName.push_back(trait.name);
            exp->selectDescribe.push_back(trait.describe);
            exp->selectRate.push_back(trait.rate);
            exp->selectType.push_back(trait.type);
        }
    // 2. The hero's health at the wave's start, within his maximum. Taken after the
    // traits and buffs are back, so that their share of the maximum is not added on top.
    if (hero) {
        const float max = hero->GetMaxHealth();
        hero->curHealth = resume_.hp ? std::min(*resume_.hp, max) : max;
        hero->EnterToReady();
        hero->UpdateHealthBar();
    }
    // 5. The first offer of the next fight replays the saved one.
    if (exp) {
        exp->EnterToReady();
        exp->offlineFristBless = true;
    }
    // 6.
    if (hero) hero->UpdateHealthByChangeEquip();
    SaveBattleData();
    // 7. The tutorial goes on where it stood.
    GuideManager* guide = GuideManager::Instance();
    if (guide->guideStep == 2) {
        NPCManager::Instance()->ShowChat("准备好了", {0, -700, 0});
        guide->ShowMask(
            2, battleBtn2.get(), [] { NPCManager::Instance()->HideChat(); }, nullptr);
    } else if (guide->guideStep == 4) {
        guide->SilverRefreshGuide();
    }
    // 8. Double speed stays on for the first fight.
    if (couldDoubleSpeed) {
        tempGameSpeed = GetDoubleSpeedParam();
        UpdateDoubleSpeed();
    }
}

}  // namespace game
