#pragma once
// The main campaign: chapter progress (the value that gates most other systems),
// the chapter tables the battle reads, and daily sweeps.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "economy/zhangjie_tables.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"
#include "engine/scene/routine.h"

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
    // The chapter tab, redrawn wholesale: map and title, boxes, buttons, red dots.
    void UpdateMainTab();
    // The shown chapter's title, best wave, arrows, map and lock.
    void UpdateMap();
    // The shown chapter's three wave boxes: claim, bounce or preview.
    void UpdateReward();
    // The enter, sweep and special-modes buttons.
    void UpdateEnter();
    // The red dots of the boxes, the arrows and the tab bar.
    void UpdateTip();
    // The hidden gesture on the claimed outer boxes: five taps on each, no pause
    // longer than 0.5 s.
    void CheckHaHa();

    static void Describe(engine::TypeBuilder<ZhangjieManager>& b);

  private:
    void OnEnterClick();
    void OnRaidClick();
    void PayRaid();
    void OnBoxClick(size_t box);
    engine::Routine HahaRoutine();
    // Box i of chapter d is claimable (its wave reached) and not claimed yet.
    bool BoxClaimable(int32_t d, int32_t wave) const;
    bool BoxClaimed(int32_t d, int32_t wave) const;
    int32_t ChapterCount() const { return static_cast<int32_t>(zhangjieWaveList.size()); }
};

}  // namespace game
