#pragma once
// The newcomer event: a window of keepTime days from the midnight of the day a new
// account was made, in which passing chapters pays the configured rewards.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"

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

    // Receiver of sheet "新人闯关礼": chapter key to reward text, and the days.
    void InitData(engine::OrderedMap<int32_t, std::string> cfgData, int32_t _keepTIme);
    void Init();
    // Opens the window for an account made by this login.
    void CheakUser();
    // The window is open: set, and its end not yet passed on the unmovable clock.
    bool InActivity() const;
    // Some configured chapter is passed and its reward not yet claimed.
    bool IsCanReceive() const;
    void UpdateZhangJieLevel();
};

}  // namespace game
