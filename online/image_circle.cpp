/*
 * Builds a disc-shaped image as a fan of triangles around one centre vertex. The centre is vertex
 * 0 and the rim follows from 1; the triangles refer to these numbers, so the order of the AddVert
 * calls matters.
 */
#include "online/image_circle.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "engine/scene/fields.h"
#include "engine/ui/ui_fields.h"

namespace game {
namespace {

// The colour as its 8-bit channels give it.
float Channel(float c) {
    // Clamping comes first, so 1.2 counts as 1; 0.25 becomes 63.75, then 64, and returns as
    // 64/255.
    return numfmt::GetIntRound(std::clamp(c, 0.f, 1.f) * 255.f) / 255.f;
}

}  // namespace

void ImageCircle::Describe(engine::TypeBuilder<ImageCircle>& b) {
    DescribeGraphic(b);
    // The sprite field is inherited, so its member pointer is converted to one of ImageCircle for
    // the builder.
    b.Field("sprite", static_cast<std::string ImageCircle::*>(&engine::Image::sprite));
}

void ImageCircle::OnPopulateMesh(engine::VertexHelper& vh) const {
    vh.Clear();
    // Without a sprite every texture coordinate collapses to (0, 0).
    engine::UiRect uv = sprite.empty() ? engine::UiRect{{0, 0}, {0, 0}} : spriteUV();
    engine::UiRect r = rect();
    engine::Vec2 c = r.center();
    engine::Vec2 size = r.size();
    engine::Color tint{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    float hu = (uv.max.x - uv.min.x) / 2;
    float hv = (uv.max.y - uv.min.y) / 2;
    vh.AddVert({c.x, c.y, 0}, tint, {uv.min.x + hu, uv.min.y + hv});
    float radius = std::min(size.x, size.y) / 2;
    const float step = 2 * static_cast<float>(M_PI) / kSides;
    // The last rim vertex (a full turn) repeats the first.
    for (int i = 0; i <= kSides; ++i) {
        float a = static_cast<float>(i) * step;
        vh.AddVert({c.x + radius * std::cos(a), c.y + radius * std::sin(a), 0}, tint,
                   {uv.min.x + hu + hu * std::cos(a), uv.min.y + hv + hv * std::sin(a)});
    }
    // With 15 sides the triangles run from (1, 0, 2) to (15, 0, 16), vertex 16 being the repeated
    // first one that closes the disc.
    for (int i = 2; i <= kSides + 1; ++i) vh.AddTriangle(i - 1, 0, i);
}

}  // namespace game
