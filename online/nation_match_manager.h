#pragma once
// The weekly national match: the sheet's tables, the day's map, role and six pieces,
// the run counters and the gems of a run. The buff wheel and the pass report come
// with the match screen and the rank client.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/core/ordered_map.h"
#include "engine/core/shared.h"
#include "engine/io/clock.h"
#include "online/rank_records.h"

namespace game {

class NationMatchManager : public Singleton<NationMatchManager> {
  public:
    using WaveList = std::vector<std::vector<std::string>>;

    // Sheet "全国大赛".
    std::vector<int32_t> nationMapBattleIndex;  // 1-based battle background per map
    std::vector<WaveList> nationEnemyInfoList;  // per map; the last wave is the reward wave
    engine::OrderedMap<int32_t, int32_t> waveRewardDic;  // wave to gems
    int32_t maxNationChallengeCount_free = 0, maxNationChallengeCount_ad = 0;
    int32_t enterUnlockZhangjie = 0;
    int32_t refreshEquipMaxCount = 0;
    std::vector<int32_t> baseBagIndex;  // 0-based bag cells
    int32_t initSilverCount = 0;
    std::vector<float> nationShopTypeWeight;
    std::vector<float> equipLv2WeightParam, equipLv3WeightParam;
    float enemyGemCount = 0.f;  // gems per kill in the reward wave
    std::vector<std::string> buffNameList, buffContentList;
    std::vector<std::vector<float>> buffWeightList;
    std::vector<std::vector<std::vector<float>>> buffParamList;
    std::vector<std::vector<int32_t>> buffParamTypeList;
    std::vector<int32_t> turnShowParamIndexList, turnShowParamSymbolList;
    float avataRate = 0.f;
    std::vector<std::string> nationNoSpList;
    float nationPlayerMaxHp = 0.f;
    engine::OrderedMap<std::string, int32_t> buffIndexDic;

    // Saved (the save record holds the same collections).
    engine::Shared<std::vector<std::string>> todayEquipList;
    engine::Shared<std::vector<std::string>> curNationEquipList;
    int32_t todayEequipRefreshCount = 0;
    int32_t curNationChallengeCount = 0;
    bool hasFreeNationChallengeCount = true;
    int32_t curNationMapIndex = 0;
    std::string curNationRole = "行脚客";
    engine::Shared<engine::OrderedMap<int32_t, std::string>> bagBuffDic;  // board slot to buff
    int32_t nationMaxWave = 1;
    bool nationHasPass = false;
    bool hasShowNationEnterTip = false;
    bool isShowNationMatchGuide = false;
    engine::DateTime nationEnterBattleTime = engine::Clock::Now();  // as a new record has it

    // The running battle.
    int32_t endKillCount = 0;
    int32_t couldUseEquipCount = 6;

    // Scene.
    std::vector<std::string> enterSprites;        // down-bar icon: [0] open, [1] locked
    engine::Ref<engine::GameObject> bagBuffCell;  // bag-cell buff tag template
    engine::Ref<engine::GameObject> gemTrans, nationGemText, formatPop, nationTab, turnPop,
        enterTipPop;

    // Receiver of sheet "全国大赛": stores the tables, then BuildLookups.
    bool InitData(std::vector<int32_t> nationMapBattleIndex,
                  std::vector<WaveList> nationEnemyInfoList,
                  engine::OrderedMap<int32_t, int32_t> waveRewardDic,
                  int32_t maxNationChallengeCount_free, int32_t maxNationChallengeCount_ad,
                  int32_t enterUnlockZhangjie, int32_t refreshEquipMaxCount,
                  std::vector<int32_t> baseBagIndex, int32_t initSilverCount,
                  std::vector<float> nationShopTypeWeight, std::vector<float> equipLv2WeightParam,
                  std::vector<float> equipLv3WeightParam, float enemyGemCount,
                  std::vector<std::string> buffNameList, std::vector<std::string> buffContentList,
                  std::vector<std::vector<float>> buffWeightList,
                  std::vector<std::vector<std::vector<float>>> buffParamList,
                  std::vector<std::vector<int32_t>> buffParamTypeList,
                  std::vector<int32_t> turnShowParamIndexList,
                  std::vector<int32_t> turnShowParamSymbolList, float avataRate,
                  std::vector<std::string> nationNoSpList, float nationPlayerMaxHp);
    // Derives the buff-name lookup; false when a name repeats.
    bool BuildLookups();
    void Init();
    bool CheckEnterLock() const;
    void UpdateEnter();
    void UpdateTip();
    void UpdateNationTab();
    std::string GetTodayRole() const;
    // Six distinct pieces drawn from the catalogue without the money bag.
    void RefreshTodayEquip();
    std::string GetCurProvince() const;
    bool CheckIsNextDay() const;
    bool CheckIsNextWeek() const;
    bool CheckIsRewardWave() const;
    int32_t GetRemainNationCount() const;

    float GetWaveGemCount(int32_t wave) const;
    float GetSettleGemCount(int32_t wave, bool settle) const;
    void AddEndKillCount();
    void UpdateGemText(int32_t wave, bool settle);
    std::vector<std::string> GetAllDoubleEquipList() const;
    bool CheckAvataHasUnlock(const std::string& equipName, int32_t doubleIndex) const;
    void UnlockNationAvata(const std::string& equipName, int32_t doubleIndex);
    void UploadPassState(bool isPass,
                         std::function<void(int32_t, const Get_RankPrvinceData&)> action);
    void OpenTurnTable();
    void OfflineReviveBuff();

    static void Describe(engine::TypeBuilder<NationMatchManager>& b);
};

}  // namespace game
