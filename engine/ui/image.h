#pragma once
// Images: a named sprite tinted by the colour, drawn whole or filled partly
// (horizontal, vertical or radial), with custom geometry for subclasses.
#include <string>

#include "engine/io/image.h"
#include "engine/ui/graphic.h"

namespace engine {

// The part of a texture a sprite covers, in pixels from the texture's bottom-left
// corner, and the sprite's pivot as a share of that part.
struct SpriteCut {
    UiRect pixels;
    Vec2 pivot{0.5f, 0.5f};
};

// Native sizes of sprites by name, as the art gives them, and where each lies in its
// texture (scene files may list them in a "sprites" section: {"sprites": {"icon_gold":
// [96, 96]}}, or [96, 96, uMin, vMin, uMax, vMax] for a sprite packed in an atlas).
class Sprites {
  public:
    static constexpr Vec2 kDefaultSize{100, 100};
    static void SetNativeSize(const std::string& sprite, Vec2 size);
    static Vec2 NativeSize(const std::string& sprite);
    // The sprite's outer rectangle in its texture's coordinates; the whole texture,
    // (0, 0) to (1, 1), unless set.
    static void SetOuterUV(const std::string& sprite, UiRect uv);
    static UiRect OuterUV(const std::string& sprite);
    static bool Known(const std::string& sprite);
    // A sprite made at run time from a decoded texture (a downloaded picture), under a
    // generated name: the window draws the texture for it, its native size is the
    // cut's and its outer rectangle the cut's share of the texture (clamped to it).
    static std::string Create(Texture texture, SpriteCut cut);
    // The pivot a made sprite was given; (0.5, 0.5) for every other sprite.
    static Vec2 Pivot(const std::string& sprite);
    static void Clear();
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin per method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial90 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
    // Radial180 0 bottom, 1 left, 2 top, 3 right; Radial360 0 bottom, 1 right, 2 top, 3 left.

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool preserveAspect = false;

    static void Describe(TypeBuilder<Image>& b);

    // Sets the rect's size to the sprite's native size.
    void SetNativeSize();
    // The sprite's texture rectangle in texture coordinates.
    UiRect spriteUV() const { return Sprites::OuterUV(sprite); }
    float clampedFill() const { return fillAmount < 0 ? 0 : fillAmount > 1 ? 1 : fillAmount; }
    Vec2 preferredSize() const override;

  protected:
    void OnPopulateMesh(VertexHelper& vh) const override;
    uint64_t MeshKey() const override;

  private:
    void AddRadialFill(VertexHelper& vh, UiRect r) const;
};

}  // namespace engine
