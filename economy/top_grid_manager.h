#pragma once
// The top bar: the stamina, gold, gem and ad-ticket counters in one of two
// layouts, the avatar head beside them, and the background of the chapter screen's
// top-left entry grid kept in step with its entries.
#include <array>

#include "core/singleton.h"
#include "engine/base/math.h"

namespace game {

class TopGridManager : public Singleton<TopGridManager> {
  public:
    engine::Ref<engine::GameObject> leftTopGrid;  // "MainTab/ZhangjieTab/topLeftGrid"
    engine::Ref<engine::GameObject> upTopGrid;    // "Top"
    // Anchored positions of "tili", "gold", "gem", "adTicket" with the head and without it.
    std::array<engine::Vec3, 4> g_posData{
        {{-227.7f, 987.8f, 0}, {-189.9f, 1078.2f, 0}, {75, 1078.1f, 0}, {84.4f, 991.4f, 0}}};
    std::array<engine::Vec3, 4> h_posData{
        {{-431, 1065, 0}, {-108.8f, 1065, 0}, {165.8f, 1065.1f, 0}, {436.3f, 1065.4f, 0}}};

    void InitUI();
    void UpdateTopGrid(bool isHead);
    void UpdateHead();
    void UpdateLeftGrid();
};

}  // namespace game
