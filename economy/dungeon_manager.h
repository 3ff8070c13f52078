#pragma once
// The special modes: the daily challenge with its rotating bonus and handicap, and
// the gold challenge against its clock. The queries the battle asks answer with their
// neutral value unless a battle of that mode runs.
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "economy/money_manager.h"
#include "engine/core/ordered_map.h"
#include "engine/core/shared.h"

namespace game {

class DungeonManager : public Singleton<DungeonManager> {
  public:
    using WaveList = std::vector<std::vector<std::string>>;

    // Saved.
    int32_t curDailyChallengeCount = 0;
    int32_t curDcJifen = 0;
    bool hasFreeDcCount = true;
    engine::Shared<std::vector<bool>> claimDcRewardState = std::vector<bool>(4, false);
    int32_t curGoldChallengeCount = 0;
    float maxGoldJifen = 0.f;
    int32_t maxGoldKill = 0;
    bool hasFreeGoldChallengeCount = true;

    // The running battle and the day.
    int32_t curDcMapIndex = 0, curGoldMapIndex = 0;
    int32_t settleDcJifen = 0;  // points of the running daily battle
    int32_t waveJifen = 0;      // settleDcJifen at the last preparation
    float settleGoldJifen = 0.f;
    int32_t settleGoldKill = 0;
    int32_t curGoldClgTime = 0;  // whole seconds the gold run's clock has counted
    int32_t lunhuanIndex = 0;    // rotation offset; only the developer panel raises it
    int32_t tempBuffIndex = 0, tempDebuffIndex = 0;  // the daily battle's modifier entries

    // Daily challenge tables ("每日挑战", "怪物" row 13).
    std::vector<int32_t> dcLevelParam_wave;
    std::vector<float> dcLevelParam_initLevel;
    std::vector<int32_t> dcTreasureNeedJifen;
    int32_t dcEnemyJifen = 0, dcBossJifen = 0;  // kept; points come from enemyJifenArr
    // Per box, five rules [start, step, base, increment] for "金币", "钻石" and the
    // three random fragment kinds.
    std::vector<std::vector<std::vector<int32_t>>> dcTreasureRewardList;
    std::vector<float> dcShopTypeWeight;
    std::vector<int32_t> dcMapEnterIndex, dcMapBattleIndex;
    std::vector<WaveList> dcEnemyInfoList;
    std::vector<std::string> dcNoSpList;
    int32_t maxDailyChallengeCount_free = 0, maxDailyChallengeCount_ad = 0;
    int32_t dailyChallangeUnlockLevel = 0;
    int32_t enterNeedTili = 0;
    int32_t freeRollCount = 0;
    std::vector<int32_t> baseBagIndex;  // 0-based bag cells
    int32_t dcInitSilverCount = 0;
    std::vector<int32_t> enemyJifenArr;  // points per monster kind
    // Modifiers ("每日挑战", "每日挑战词条").
    engine::OrderedMap<int32_t, std::string> dcBuffDescribeDic;
    engine::OrderedMap<int32_t, std::vector<int32_t>> dcBuffValueTypeDic;
    std::vector<int32_t> dcUpBuffIndexList, dcDownBuffIndexList;
    std::vector<std::vector<float>> dcUpBuffValueList, dcDownBuffValueList;
    engine::OrderedMap<int32_t, std::vector<int32_t>> maxBagNoIndexDic;  // 1-based cells

    // Gold challenge tables ("一站到底", "怪物" row 15).
    std::vector<float> goldShopTypeWeight;
    int32_t goldMapTotalCount = 0;
    std::vector<int32_t> goldMapEnterIndex, goldMapBattleIndex;
    std::vector<WaveList> goldEnemyInfoList;
    int32_t maxGoldChallengeCount_free = 0, maxGoldChallengeCount_ad = 0;
    int32_t goldChallangeUnlockLevel = 0;
    int32_t enterGoldNeedTili = 0;
    int32_t freeRollCount_gold = 0;
    std::vector<int32_t> baseBagIndex_gold;
    int32_t goldInitSilverCount = 0;
    std::vector<float> enemyGoldJifenArr;
    int32_t goldClgMaxTime = 0;
    int32_t goldClgMinEnemyCount = 0;
    float goldClgRewardParam = 0.f;
    int32_t goldClgMaxSilverAdCount = 0;

    // Scene.
    engine::Ref<engine::GameObject> canvas, dungeonTab, tabTipGo;
    std::string dcJifenSprite;
    std::vector<std::string> dcBuffSpriteArr;

    // Receivers of sheets "每日挑战", "每日挑战词条" and "怪物" row 13 (InitData), then
    // "一站到底" and "怪物" row 15 (InitGoldData); bag cells arrive 0-based.
    void InitData(std::vector<int32_t> dcLevelParam_wave, std::vector<float> dcLevelParam_initLevel,
                  std::vector<int32_t> dcTreasureNeedJifen,
                  std::vector<std::vector<std::vector<int32_t>>> dcTreasureRewardList,
                  int32_t dcEnemyJifen, int32_t dcBossJifen, std::vector<float> dcShopTypeWeight,
                  std::vector<int32_t> dcMapEnterIndex, std::vector<int32_t> dcMapBattleIndex,
                  std::vector<WaveList> dcEnemyInfoList, std::vector<std::string> dcNoSpList,
                  int32_t maxDailyChallengeCount_free, int32_t maxDailyChallengeCount_ad,
                  int32_t dailyChallangeUnlockLevel, int32_t enterNeedTili, int32_t freeRollCount,
                  std::vector<int32_t> baseBagIndex,
                  engine::OrderedMap<int32_t, std::string> dcBuffDescribeDic,
                  engine::OrderedMap<int32_t, std::vector<int32_t>> dcBuffValueTypeDic,
                  std::vector<int32_t> dcUpBuffIndexList,
                  std::vector<std::vector<float>> dcUpBuffValueList,
                  std::vector<int32_t> dcDownBuffIndexList,
                  std::vector<std::vector<float>> dcDownBuffValueList,
                  engine::OrderedMap<int32_t, std::vector<int32_t>> maxBagNoIndexDic,
                  int32_t dcInitSilverCount, std::vector<int32_t> enemyJifenArr);
    void InitGoldData(std::vector<float> goldShopTypeWeight, int32_t goldMapTotalCount,
                      std::vector<int32_t> goldMapEnterIndex,
                      std::vector<int32_t> goldMapBattleIndex,
                      std::vector<WaveList> goldEnemyInfoList, int32_t maxGoldChallengeCount_free,
                      int32_t maxGoldChallengeCount_ad, int32_t goldChallangeUnlockLevel,
                      int32_t enterGoldNeedTili, int32_t freeRollCount_gold,
                      std::vector<int32_t> baseBagIndex_gold, int32_t goldInitSilverCount,
                      std::vector<float> enemyGoldJifenArr, int32_t goldClgMaxTime,
                      int32_t goldClgMinEnemyCount, float goldClgRewardParam,
                      int32_t goldClgMaxSilverAdCount);
    void Init();
    void EnterDungeon();
    void EnterDungeonTab(int32_t type);
    void ExitDungeon();
    void UpdateDailyChallengePop(bool anima);
    void UpdateGoldChallengePop();
    void UpdateTip();

    // Daily challenge.
    void EnterToReady() { waveJifen = settleDcJifen; }
    int32_t GetWaveJifen() const { return waveJifen; }
    int32_t GetRemainDcCount() const;
    int32_t GetDcBuffIndex() const;
    int32_t GetDcDebuffIndex() const;
    RewardDic GetDcTreasureReward(int32_t treasureIndex) const;
    float GetDcEnemyLevel(int32_t wave) const;
    int32_t GetEnemyDcJifen(int32_t index) const;
    // Today's bonus or handicap text (tempIndex -1) or that of a given entry.
    std::string GetDcBuffDes(int32_t tempIndex) const;
    std::string GetDcDebuffDes(int32_t tempIndex) const;
    void InitBattleBuffTrans(bool isOffline);

    // Modifier queries.
    float GetUpBuffCitiaoValue(int32_t targetIndex) const;
    float GetDownBuffCitiaoValue(int32_t targetIndex) const;
    std::optional<std::vector<float>> GetDownBuffCitiaoValueArr(int32_t targetIndex) const;
    float GetWuliAtkBuff() const { return 1 + GetUpBuffCitiaoValue(1); }
    float GetMofaAtkBuff() const { return 1 + GetUpBuffCitiaoValue(2); }
    float GetShieldBuff() const { return 1 + GetUpBuffCitiaoValue(3); }
    float GetThreeAtkBuff() const { return 1 + GetUpBuffCitiaoValue(4); }
    float GetAllAtkBuff() const { return 1 + GetUpBuffCitiaoValue(5); }
    float GetEnemyHpBuff() const { return 1 + GetDownBuffCitiaoValue(6); }
    float GetEnemyAtkSpeedBuff() const { return 1 + GetDownBuffCitiaoValue(7); }
    float GetEnemyAtkBuff() const { return 1 + GetDownBuffCitiaoValue(8); }
    float GetEnemyMoveSpeedBuff() const { return 1 + GetDownBuffCitiaoValue(9); }
    std::vector<int32_t> GetMaxBagLimit() const;  // 1-based bag cells closed today
    float GetExpAddBuff() const { return GetUpBuffCitiaoValue(11); }
    float GetOneSpeedBuff() const { return GetUpBuffCitiaoValue(12); }
    std::optional<std::vector<float>> GetEnemyJijiuParam() const {
        return GetDownBuffCitiaoValueArr(13);
    }
    float GetQiandaiBuff() const { return 1 + GetUpBuffCitiaoValue(14); }

    // Gold challenge.
    int32_t GetRemainGoldCount() const;
    float GetGoldEnemyLevel(float baseLevel) const;
    float GetEnemyGoldJifen(int32_t index, float enemyLevel) const;
    float GetGoldEnemyCountParam() const;
    bool CheckGoldClgMinEnemy() const;
    bool CheckGoldClgMaxEnemy() const;
    void ResetGoldClgTime() { curGoldClgTime = 0; }
    void StartGoldClgTime();
    void StopGoldClgTime();
    int32_t GetGoldClgRemainTime() const;
    int32_t GetGoldClgUseTime() const { return curGoldClgTime; }
    void UpdateGoldRewardUI();
    void ShowGoldGetEffect(int32_t count);

    static void Describe(engine::TypeBuilder<DungeonManager>& b);

  private:
    std::string ModifierText(int32_t id, const std::vector<float>& values) const;
    engine::Routine GoldClgTimeIe();
};

}  // namespace game
