#pragma once
// The newcomer event: a window of keepTime days from the midnight of the day a new
// account was made, in which passing chapters pays the configured rewards. Its entry
// sits in the chapter tab's top-left column while the window is open.
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"
#include "engine/io/date_time.h"
#include "engine/scene/routine.h"

namespace game {

class NewcomerManager : public Singleton<NewcomerManager> {
  public:
    engine::OrderedMap<int32_t, std::string> rewardData;  // chapter key to "name_count"
    int32_t keepTime = 0;                                 // window length in days
    // Saved: the window as decimal 64-bit date-time codes; empty when there is none.
    std::string startTime;
    std::string endTime;
    engine::Shared<std::vector<int32_t>> recordRewardData;  // chapter keys claimed

    engine::Ref<engine::GameObject> canvas, newComerPop, enterBtn;
    // Scene-set: the entry's and the cell's templates, and per cell state (claimed 0,
    // claimable 1, locked 2) the background, the reward frame and the path point.
    engine::Ref<engine::GameObject> enterTemplate, cellTemplate;
    std::vector<std::string> cellbgsprites, cellrewardbgsprites, cellpointsprites;
    engine::OrderedMap<int32_t, engine::Ref<engine::GameObject>> cells;  // by chapter key

    static void Describe(engine::TypeBuilder<NewcomerManager>& b);

    // Receiver of sheet "新人闯关礼": chapter key to reward text, and the days.
    void InitData(engine::OrderedMap<int32_t, std::string> cfgData, int32_t _keepTIme);
    // Before the managers' Init: the window of a new account, and the entry while it is open.
    void InitUI();
    void Init();
    // Opens the window for an account made by this login.
    void CheakUser();
    // The window is open: set, and its end not yet passed on the unmovable clock.
    bool InActivity() const;
    // Some configured chapter is passed and its reward not yet claimed.
    bool IsCanReceive() const;
    void UpdateZhangJieLevel();
    void SetView();
    void RefreshCellView();
    void OnReceiveReward(int32_t key);
    // The pop's scroll position (0 bottom, 1 top) that shows the first unclaimed of n
    // cells at 1-based position k among six visible; none when there is nothing to move.
    static std::optional<float> ScrollPosition(int32_t k, int32_t n);

  private:
    std::optional<engine::DateTime> EndTime() const;
    bool Claimed(int32_t key) const;
    void CreateCells();
    void ScrollToFirstUnclaimed();
    void UpdateEnterTip();
    engine::Routine CountdownIe();
};

}  // namespace game
