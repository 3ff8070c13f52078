#pragma once
// A darkening over its whole rect with a rectangular hole, as a masking shader draws
// it: the material's "_Center" (x, y, in the image's local space) places the hole,
// "_Width" and "_Height" size it (the hole spans 1.8 times each). The hole is only
// drawn: the image takes hits over its whole rect, hole included.
#include "engine/ui/image.h"

namespace engine {

class RectHoleImage : public Image {
  public:
    static constexpr float kHoleScale = 1.8f;

    static void Describe(TypeBuilder<RectHoleImage>& b);
    // The hole's rectangle in local space (empty when the material has no size).
    UiRect hole() const;

  protected:
    void OnPopulateMesh(VertexHelper& vh) const override;
    uint64_t MeshKey() const override;
};

}  // namespace engine
