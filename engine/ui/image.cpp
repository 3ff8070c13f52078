/*
 * Keeps the sprite tables (size, texture area, pivot by name) and builds the geometry of images.
 * Sprites::Create registers a cut of a texture in all of them, and lookups of unknown names fall
 * back to defaults. Image::OnPopulateMesh makes one quad, a quad shortened along one axis, or a
 * triangle fan for radial fills. MeshKey feeds the fill settings into the cache check of
 * Graphic::mesh(), so changing them rebuilds the shape.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/io/sprite_pictures.h"
#include "engine/ui/ui_fields.h"

namespace engine {

constexpr std::array<const char*, 4> kImageTypeNames = {"Simple", "Sliced", "Tiled", "Filled"};
constexpr std::array<const char*, 5> kFillMethodNames = {"Horizontal", "Vertical", "Radial90",
                                                         "Radial180", "Radial360"};
template <>
struct FieldCodec<Image::Type> : NamedEnumCodec<Image::Type, kImageTypeNames> {};
template <>
struct FieldCodec<Image::FillMethod> : NamedEnumCodec<Image::FillMethod, kFillMethodNames> {};

namespace {

std::unordered_map<std::string, Vec2>& SpriteSizes() {
    static std::unordered_map<std::string, Vec2> m;
    return m;
}

// Brings an angle into 0 to 360: -90 becomes 270 and 450 becomes 90. fmod keeps the sign of its
// input, hence the correction.
float NormalizeDeg(float a) {
    a = std::fmod(a, 360.f);
    return a < 0 ? a + 360 : a;
}

// Where the ray from c at angle deg leaves the rect (c lies inside or on it).
Vec2 RectExit(UiRect r, Vec2 c, float deg) {
    float rad = deg * kDeg2Rad;
    Vec2 d{std::cos(rad), std::sin(rad)};
    // t is the distance to the nearest edge the ray is heading for. From the centre of a 100 by 40
    // rect at 0 degrees only the right edge counts, so t is 50. Directions almost parallel to an
    // edge skip it, which avoids dividing by nearly zero.
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.max.x - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.min.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.max.y - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.min.y - c.y) / d.y);
    if (t > 1e29f) t = 0;
    return c + d * t;
}

}  // namespace

void Sprites::SetNativeSize(const std::string& sprite, Vec2 size) {
    SpriteSizes()[sprite] = size;
}

Vec2 Sprites::NativeSize(const std::string& sprite) {
    auto it = SpriteSizes().find(sprite);
    return it == SpriteSizes().end() ? kDefaultSize : it->second;
}

namespace {
std::unordered_map<std::string, UiRect>& SpriteUVs() {
    static std::unordered_map<std::string, UiRect> uvs;
    return uvs;
}
}  // namespace

void Sprites::SetOuterUV(const std::string& sprite, UiRect uv) {
    SpriteUVs()[sprite] = uv;
}

UiRect Sprites::OuterUV(const std::string& sprite) {
    auto it = SpriteUVs().find(sprite);
    return it == SpriteUVs().end() ? UiRect{{0, 0}, {1, 1}} : it->second;
}

// Only the size table decides; a name that was given just a UV area is not known.
bool Sprites::Known(const std::string& sprite) {
    return SpriteSizes().count(sprite) != 0;
}

namespace {
std::unordered_map<std::string, Vec2>& SpritePivots() {
    static std::unordered_map<std::string, Vec2> pivots;
    return pivots;
}
}  // namespace

std::string Sprites::Create(Texture texture, SpriteCut cut) {
    // The size is read here because the texture is moved away below.
    Vec2 full{static_cast<float>(texture.width), static_cast<float>(texture.height)};
    // Keeps the cut inside the texture: x from 200 to 300 in a 256 wide texture becomes 200 to
    // 256, giving a native width of 56 and u from 0.78125 to 1.
    auto clamp = [full](Vec2 p) {
        return Vec2{std::clamp(p.x, 0.f, full.x), std::clamp(p.y, 0.f, full.y)};
    };
    UiRect pixels{clamp(cut.pixels.min), clamp(cut.pixels.max)};
    std::string name = AddSpritePicture(std::move(texture));
    SetNativeSize(name, pixels.size());
    // An empty texture would divide by zero; its sprite gets no UV entry.
    if (full.x > 0 && full.y > 0)
        SetOuterUV(name, {{pixels.min.x / full.x, pixels.min.y / full.y},
                          {pixels.max.x / full.x, pixels.max.y / full.y}});
    SpritePivots()[name] = cut.pivot;
    return name;
}

Vec2 Sprites::Pivot(const std::string& sprite) {
    auto it = SpritePivots().find(sprite);
    return it == SpritePivots().end() ? Vec2{0.5f, 0.5f} : it->second;
}

// Forgets sizes, UV areas and pivots together, so every name goes back to the defaults.
void Sprites::Clear() {
    SpriteSizes().clear();
    SpriteUVs().clear();
    SpritePivots().clear();
}

void Image::Describe(TypeBuilder<Image>& b) {
    DescribeGraphic(b);
    // "type" names the component in a scene file, so the image type goes by another key.
    b.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect);
}

void Image::SetNativeSize() {
    // Without a sprite the rect keeps its present size.
    if (sprite.empty()) return;
    transform().SetRectSize(Sprites::NativeSize(sprite));
}

Vec2 Image::preferredSize() const {
    return sprite.empty() ? Vec2{0, 0} : Sprites::NativeSize(sprite);
}

uint64_t Image::MeshKey() const {
    // The exact bits of the float go in, so even a tiny change of fillAmount alters the key. The
    // unsigned arithmetic may wrap without harm, and the lowest bit at the end holds the
    // direction.
    uint64_t k = std::bit_cast<uint32_t>(fillAmount);
    k = k * 31 + static_cast<uint64_t>(type);
    k = k * 31 + static_cast<uint64_t>(fillMethod);
    k = k * 31 + static_cast<uint64_t>(fillOrigin);
    return k * 2 + (fillClockwise ? 1 : 0);
}

void Image::OnPopulateMesh(VertexHelper& vh) const {
    UiRect r = rect();
    UiRect uv = spriteUV();
    if (type != Type::Filled) {
        AddRectQuad(vh, r, uv);
        return;
    }
    float f = clampedFill();
    // Adds nothing, and since mesh() has already cleared the buffers, the image is empty.
    if (f <= 0) return;
    Vec2 size = r.size();
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // Origin 1 anchors the fill at the right edge, any other value at the left. A rect
            // from 0 to 200 filled to 0.25 covers 150 to 200 or 0 to 50.
            if (fillOrigin == 1)
                r.min.x = r.max.x - size.x * f, uv.min.x = uv.max.x - f;
            else
                r.max.x = r.min.x + size.x * f, uv.max.x = uv.min.x + f;
            AddRectQuad(vh, r, uv);
            return;
        case FillMethod::Vertical:
            // Here origin 1 anchors at the top edge, any other value at the bottom.
            if (fillOrigin == 1)
                r.min.y = r.max.y - size.y * f, uv.min.y = uv.max.y - f;
            else
                r.max.y = r.min.y + size.y * f, uv.max.y = uv.min.y + f;
            AddRectQuad(vh, r, uv);
            return;
        default:
            AddRadialFill(vh, r);
    }
}

// A fan from the fill's centre over the part of the rect inside the swept sector.
void Image::AddRadialFill(VertexHelper& vh, UiRect r) const {
    // Wraps any integer into 0 to 3, negatives included: 5 gives 1 and -1 gives 3. The tables
    // below are indexed with it.
    int origin = ((fillOrigin % 4) + 4) % 4;
    Vec2 c = r.center();
    float start = 0, span = 0;
    if (fillMethod == FillMethod::Radial360) {
        static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        start = kStart[origin];
        span = 360;
    } else if (fillMethod == FillMethod::Radial180) {
        static constexpr Vec2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float kFacing[4] = {90, 0, -90, 180};  // the half the fill sweeps
        c = r.min + r.size() * kEdge[origin];
        // The sweep is centred on the facing direction, so it starts half a span to one side.
        // Origin 0 faces up at 90 degrees: clockwise it starts at 180 and ends at 0.
        start = kFacing[origin] + (fillClockwise ? 90 : -90);
        span = 180;
    } else {
        static constexpr Vec2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float kFacing[4] = {45, -45, -135, 135};
        c = r.min + r.size() * kCorner[origin];
        // The same with a quarter turn: origin 0 faces 45 degrees, so clockwise it goes from 90
        // down to 0.
        start = kFacing[origin] + (fillClockwise ? 45 : -45);
        span = 90;
    }
    // Angles grow counter-clockwise, so a clockwise sweep is negative.
    float sweep = span * clampedFill() * (fillClockwise ? -1.f : 1.f);

    struct Point {
        float along;
        Vec2 p;
    };
    // The outline of the fan: where the sweep's two end rays leave the rect, with the rect corners
    // between them. A square filled clockwise from the top by half in Radial360 gets the top
    // middle, top right, bottom right and bottom middle, which makes three triangles.
    std::vector<Point> pts;
    pts.push_back({0, RectExit(r, c, start)});
    const Vec2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
    for (Vec2 k : corners) {
        Vec2 d = k - c;
        // In Radial90 the centre is itself a corner, which has no direction from the centre.
        if (d.Length() < 1e-4f) continue;
        float a = std::atan2(d.y, d.x) * kRad2Deg;
        // Degrees travelled from the start in the direction of the sweep: clockwise from 90, a
        // corner at 45 lies 45 along.
        float along = sweep >= 0 ? NormalizeDeg(a - start) : NormalizeDeg(start - a);
        // The small margin drops corners that coincide with the end points, which would add empty
        // triangles.
        if (along > 1e-3f && along < std::fabs(sweep) - 1e-3f) pts.push_back({along, k});
    }
    pts.push_back({std::fabs(sweep), RectExit(r, c, start + sweep)});
    // Corners were found in rect order, but the fan needs them in sweep order. The end points stay
    // in place.
    std::sort(pts.begin() + 1, pts.end() - 1,
              [](const Point& a, const Point& b) { return a.along < b.along; });

    UiRect uv = spriteUV();
    Vec2 size = r.size();
    auto uvOf = [&](Vec2 p) {
        // Maps a position to its share of the full rect, so the picture is cut by the fill and not
        // squeezed into it. A zero width or height gives 0 rather than a division by zero.
        Vec2 t{size.x != 0 ? (p.x - r.min.x) / size.x : 0,
               size.y != 0 ? (p.y - r.min.y) / size.y : 0};
        return uv.min + uv.size() * t;
    };
    int centre = vh.currentVertCount();
    vh.AddVert({c.x, c.y, 0}, color, uvOf(c));
    for (auto& pt : pts) vh.AddVert({pt.p.x, pt.p.y, 0}, color, uvOf(pt.p));
    // Point i is vertex centre + 1 + i, and each neighbouring pair forms a triangle with the
    // centre, so n points give n - 1 triangles.
    for (int i = 0; i + 1 < static_cast<int>(pts.size()); ++i)
        vh.AddTriangle(centre, centre + 1 + i, centre + 2 + i);
}

}  // namespace engine
