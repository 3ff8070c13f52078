#pragma once
// The strip under the board that holds every piece not in the bag, left to right in
// child order, laid out across the strip's width. One per battle view, so it is read
// through Existing() wherever no battle may be running.
#include "core/singleton.h"
#include "engine/scene/type_info.h"

namespace game {

class TempBag : public Singleton<TempBag> {
  public:
    // Gaps between pieces are at most this wide (strip units).
    static constexpr float kMaxGap = 100;
    // Where a lone piece stands.
    static constexpr float kLoneX = 500;

    // Puts the piece into the strip where its x falls among the others, with a small
    // random tilt, and lays the strip out again.
    void InsertToTempBag(engine::GameObject* piece);
    // Lays the pieces out: packed left to right at most kMaxGap apart and centred
    // while they fit, overlapping evenly from the left edge when they do not.
    void SortTempBag();

    static void Describe(engine::TypeBuilder<TempBag>&) {}
};

}  // namespace game
