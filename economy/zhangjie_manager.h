#pragma once
// The main campaign: chapter progress (the value that gates most other systems),
// the chapter tables the battle reads, and daily sweeps.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "economy/zhangjie_tables.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"

namespace game {

// Sheet "关卡" is the workbook's, kept as it loads.
class ZhangjieManager : public Singleton<ZhangjieManager>, public ZhangjieTable {
  public:
    using WaveList = std::vector<std::vector<std::string>>;  // per wave, its group strings

    engine::Ref<engine::GameObject> canvas, zhangjieTab;
    // Saved.
    int32_t curZhangjieLevel = 1;  // the highest unlocked chapter, from 1
    int32_t curZhangjieWave = 0;   // the best wave finished in it
    engine::Shared<std::vector<std::string>> zhangjieRewardClaimedList;  // "chapter-wave"
    int32_t curRaidCount = 0;                                            // sweeps used today

    int32_t maxRaidCount = 0;
    int32_t curSelectZhangjie = 1;
    std::vector<std::string> zhangjieMapArr;  // battle backgrounds (scene-set)
    bool inCheckHaha = false;
    int32_t haha1Count = 0, haha2Count = 0;

    // Receiver of sheet "关卡"; the monster table takes zhangjieEnemyInfoList next.
    void InitData(ZhangjieTable table);
    void Init();
    // The wave count of a chapter; numbers beyond the list count as the last chapter.
    int32_t GetMaxWave(int32_t zhangjieLv) const;
    void PassCurWave(int32_t wave);
    // Unlocks the next chapter, or at the last one sets its wave to the maximum.
    void PassCurZhangjie();
    bool CheckIsPassAllZhangjie() const;
    void UpdateMainTab();
    // The enter button's stamina label and handler.
    void UpdateEnter();
    void UpdateTip();

    static void Describe(engine::TypeBuilder<ZhangjieManager>& b);

  private:
    void OnEnterClick();
    int32_t ChapterCount() const { return static_cast<int32_t>(zhangjieWaveList.size()); }
};

}  // namespace game
