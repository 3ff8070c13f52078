#pragma once
// A bag piece: the main bag (the grid of bag cells, draggable only in bag edit) or
// an extension piece bought in the battle's shop. It is picked up, dragged over the
// board and put down on free slots, or it goes back to where it came from; when bag
// edit ends, an extension piece that touches the main bag joins it.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/type_info.h"
#include "engine/ui/events.h"

namespace game {

class BagCube;
class BagCubeKong;

class BagMove : public engine::Component,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler,
                public engine::IDragHandler {
  public:
    using Action = std::function<void()>;
    using KongList = std::vector<engine::Ref<BagCubeKong>>;

    // A tap: a release this close to the press (world units), after this much drag time.
    static constexpr float kTapDistance = 0.15f;
    static constexpr float kTapSeconds = 0.05f;

    std::vector<engine::Ref<BagCube>> bagCubes;  // read again at each press and join test
    bool isMainBag = true;
    int32_t bagIndex = 0;  // extension pieces: the template's place in the shop's list
    engine::Vec3 initPos;  // world position when picked up
    // The slots its cells lay on when picked up: empty from the strip, none once sent
    // back to the strip.
    std::optional<KongList> initKongList;
    engine::Vec3 downPos;
    engine::Vec3 offset;  // pointer minus position at the press
    float dragTime = 0;   // frame times of this press's drag events
    bool inDown = false;

    // Every cell remembers a free slot.
    bool CheckCouldPutdown() const;
    // Back to the slots it was picked up from, or into the strip.
    void ResetToBag();
    // The ad offer that unlocks an ad-locked piece.
    void OpenAdPop(Action successAction, Action failAction);
    // Some cell has a main-bag cell one pitch away in x or y (not diagonally).
    bool GetCouldMerge();
    // The end of bag edit: join the main bag, or go back to the strip.
    void CheckCouldMerge();
    // Whether a cell of this piece other than `except` hovers over the slot now.
    bool HoversOver(const BagCubeKong* slot, const BagCube* except) const;

    void OnPointerDown(engine::PointerEvent& e) override;
    void OnDrag(engine::PointerEvent& e) override;
    void OnPointerUp(engine::PointerEvent& e) override;
    // A piece held when it goes (the shop's refresh replaces the strip's goods) lets
    // the other buttons work again.
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<BagMove>& b);

  private:
    void ReadCells();
    void PutDown();
    engine::GameObject* AdLock() const;  // the child "adGo" of an ad-locked piece
};

}  // namespace game
