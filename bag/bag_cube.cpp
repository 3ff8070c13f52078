#include "bag/bag_cube.h"

#include "bag/bag_cube_kong.h"
#include "bag/bag_move.h"
#include "bag/bag_rays.h"
#include "bag/equip_cube.h"
#include "engine/scene/fields.h"

namespace game {

void BagCube::Start() {
    TintImage();
}

engine::Image* BagCube::TintImage() {
    if (!bgImage)
        if (engine::GameObject* bg = gameObject()->Find("bg"))
            bgImage = bg->GetComponent<engine::Image>();
    return bgImage.get();
}

bool BagCube::CheckIsMain() const {
    engine::GameObject* parent = gameObject()->parent();
    BagMove* move = parent ? parent->GetComponentInParent<BagMove>() : nullptr;
    return move && move->isMainBag;
}

void BagCube::StartRayCheck() {
    StopRoutine("CheckBag");
    StartRoutine(CheckBag(), "CheckBag");
}

void BagCube::StopRayCheck() {
    StopRoutine("CheckBag");
    // A taken slot this cell passed over goes back to idle with the drag's end; the
    // free one it remembers is settled by the put-down or the return.
    if (tinted_ && tinted_ != bagCubeKong) tinted_->SetColorToKong();
    tinted_ = nullptr;
}

void BagCube::ResetCurBagCube() {
    if (!bagCubeKong) return;
    bagCubeKong->SetColorToKong();
    bagCubeKong = nullptr;
}

engine::Routine BagCube::CheckBag() {
    for (;;) {
        CheckOnce();
        co_await engine::NextFrame{};
    }
}

void BagCube::CheckOnce() {
    BagCubeKong* hit = bagrays::Under<BagCubeKong>(transform().position(), bagrays::kSlotMask);
    engine::GameObject* parent = gameObject()->parent();
    BagMove* move = parent ? parent->GetComponentInParent<BagMove>() : nullptr;
    // What this cell no longer lies over goes back to idle, unless another cell of the
    // same piece, checked before it in this frame, lies over it now.
    BagCubeKong* left[] = {tinted_.get(), bagCubeKong.get()};
    if (bagCubeKong != hit) bagCubeKong = nullptr;
    tinted_ = hit;
    for (BagCubeKong* slot : left)
        if (slot && slot != hit && !(move && move->HoversOver(slot, this))) slot->SetColorToKong();
    if (!hit) return;
    bagCubeKong = hit->curBagCube ? nullptr : hit;
    if (move && move->CheckCouldPutdown())
        hit->SetColorToGreen();
    else if (!hit->curBagCube)
        hit->SetColorToYellow();
    else
        hit->SetColorToRed();
}

bool BagCube::Hovers(const BagCubeKong* slot) const {
    return slot && tinted_ == slot;
}

void BagCube::Describe(engine::TypeBuilder<BagCube>& b) {
    DescribeTints(b);
}

}  // namespace game
