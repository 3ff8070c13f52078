/*
 * Draws a rectangle with a hole as up to four quads. The hole is read from the material on each
 * call, so the mesh and its key follow the same values.
 */
#include "engine/ui/rect_hole_image.h"

#include <algorithm>
#include <bit>

#include "engine/ui/ui_fields.h"

namespace engine {

void RectHoleImage::Describe(TypeBuilder<RectHoleImage>& b) {
    DescribeGraphic(b);
    b.Field("sprite", static_cast<std::string RectHoleImage::*>(&Image::sprite));
}

UiRect RectHoleImage::hole() const {
    Vec2 centre = material.GetVector("_Center");
    // Negative sizes count as zero, so min never passes max. A "_Width" of 100 gives a half width
    // of 100 * 1.8 * 0.5 = 90.
    Vec2 half{std::max(0.f, material.GetFloat("_Width")) * kHoleScale * 0.5f,
              std::max(0.f, material.GetFloat("_Height")) * kHoleScale * 0.5f};
    return {centre - half, centre + half};
}

uint64_t RectHoleImage::MeshKey() const {
    UiRect h = hole();
    uint64_t k = std::bit_cast<uint32_t>(h.min.x);
    k = k * 1000003u + std::bit_cast<uint32_t>(h.min.y);
    k = k * 1000003u + std::bit_cast<uint32_t>(h.max.x);
    return k * 1000003u + std::bit_cast<uint32_t>(h.max.y);
}

// Up to four bands around the hole, each clipped to the rect.
void RectHoleImage::OnPopulateMesh(VertexHelper& vh) const {
    UiRect r = rect();
    UiRect h = hole();
    // A hole wholly outside collapses onto the nearest edge, and the bands then cover the full
    // rect.
    h.min.x = std::clamp(h.min.x, r.min.x, r.max.x);
    h.max.x = std::clamp(h.max.x, r.min.x, r.max.x);
    h.min.y = std::clamp(h.min.y, r.min.y, r.max.y);
    h.max.y = std::clamp(h.max.y, r.min.y, r.max.y);
    UiRect uv = spriteUV();
    auto band = [&](Vec2 min, Vec2 max) {
        // Skips bands with no area, as when the hole reaches an edge.
        if (max.x - min.x > 0 && max.y - min.y > 0) AddRectQuad(vh, {min, max}, uv);
    };
    band(r.min, {r.max.x, h.min.y});               // below
    band({r.min.x, h.max.y}, r.max);               // above
    band({r.min.x, h.min.y}, {h.min.x, h.max.y});  // left
    band({h.max.x, h.min.y}, {r.max.x, h.max.y});  // right
}

}  // namespace engine
