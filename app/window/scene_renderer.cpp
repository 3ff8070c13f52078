/*
 * Paints the loaded scenes into a Painter: first the world objects as the main camera projects
 * them, then the UI items in draw list order, so the UI covers the world. Text becomes runs of one
 * style, images become pictures or tinted placeholder boxes, and skeletal figures become labelled
 * boxes. Screen positions from the engine rise from the bottom, so each is flipped against the
 * painter's height. Two drawers share one surface, the Painter for boxes and text and an SDL
 * software renderer for free-form meshes; the renderer batches its work, so it is flushed before
 * the Painter goes on.
 */
#include "app/window/scene_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/io/sprite_pictures.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/scene/scene.h"
#include "engine/ui/camera.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"

namespace app {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    // Unsigned arithmetic wraps by design, and reading unsigned chars keeps UTF-8 bytes above 127
    // from going negative. The same name hashes alike in each run, so its colour is stable.
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// A white image would all look alike: its sprite name picks a calm tint instead.
Color Tint(const engine::Image& img) {
    Color c = img.color;
    if (c.r > 0.99f && c.g > 0.99f && c.b > 0.99f && !img.sprite.empty()) {
        uint32_t h = Hash(img.sprite);
        // One byte of the hash per channel, mapped to 0.35 to 0.85: a byte of 0 gives 0.35, 255
        // gives 0.85. The image's alpha is kept.
        c.r = 0.35f + ((h >> 0) & 255) / 255.f * 0.5f;
        c.g = 0.35f + ((h >> 8) & 255) / 255.f * 0.5f;
        c.b = 0.35f + ((h >> 16) & 255) / 255.f * 0.5f;
    }
    return c;
}

PaintColor ToPaint(Color c, float alpha) {
    // Clamped first, because a value over 1 would wrap in eight bits; 0.5 becomes 127.5 and rounds
    // to 128.
    auto b = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a * alpha)};
}

// Takes a point from a graphic's local space to painter pixels: local to world, world to screen
// through the root canvas, then y flipped. At height 720 a screen y of 700 becomes 20. Without a
// root canvas, world x and y are used as pixels. It holds the item by reference, so it must not
// outlive it.
struct Projector {
    const engine::UiDrawItem& item;
    engine::Mat4 toWorld;
    int height;
    Vec2 operator()(Vec3 local) const {
        Vec3 w = toWorld.MultiplyPoint(local);
        Vec2 s = item.rootCanvas ? item.rootCanvas->WorldToScreen(w) : w.xy();
        return {s.x, height - s.y};
    }
};

std::string ShortName(const std::string& sprite) {
    size_t slash = sprite.find_last_of('/');
    return slash == std::string::npos ? sprite : sprite.substr(slash + 1);
}

// True when the projected mesh is an upright rectangle, which the Painter can draw itself. The
// first pass finds the bounds; the second wants each corner within half a pixel of a vertical and
// a horizontal bound. A square turned by 45 degrees fails, since its top corner sits midway
// between left and right. out is written only on success.
bool AxisAlignedQuad(const engine::UiMesh& m, const Projector& p, SDL_FRect& out) {
    if (m.vertices.size() != 4) return false;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (auto& v : m.vertices) {
        Vec2 s = p(v.position);
        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
    }
    for (auto& v : m.vertices) {
        Vec2 s = p(v.position);
        bool onX = std::fabs(s.x - minX) < 0.5f || std::fabs(s.x - maxX) < 0.5f;
        bool onY = std::fabs(s.y - minY) < 0.5f || std::fabs(s.y - maxY) < 0.5f;
        if (!onX || !onY) return false;
    }
    out = {minX, minY, maxX - minX, maxY - minY};
    return true;
}

// The picture as a texture of the renderer; null when there is none or it fails.
SDL_Texture* PictureTexture(SDL_Renderer* r, const engine::Texture* picture) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(picture->rgba.data()), picture->width, picture->height, 32,
        picture->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(r, surface);
    SDL_FreeSurface(surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// Custom geometry (a disc, a fill): flat in the tint, or textured by the picture,
// whose rows run from the top while texture coordinates rise from the bottom.
void DrawMesh(SDL_Renderer* r, const engine::UiMesh& m, const Projector& p, Color tint, float alpha,
              const engine::Texture* picture) {
    SDL_Texture* texture = PictureTexture(r, picture);
    std::vector<SDL_Vertex> verts;
    verts.reserve(m.vertices.size());
    for (auto& v : m.vertices) {
        Vec2 s = p(v.position);
        PaintColor pc = ToPaint({tint.r, tint.g, tint.b, v.color.a}, alpha);
        verts.push_back({{s.x, s.y}, {pc.r, pc.g, pc.b, pc.a}, {v.uv.x, 1 - v.uv.y}});
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, texture, verts.data(), static_cast<int>(verts.size()), m.indices.data(),
                       static_cast<int>(m.indices.size()));
    SDL_RenderFlush(r);  // the painter draws on the same pixels next
    if (texture) SDL_DestroyTexture(texture);
}

// Upright quads go to the Painter and other shapes, such as a rotated image, to DrawMesh. Only
// placeholders get the hashed tint and the name label; an image with a picture returns before
// both.
void DrawImage(Painter& painter, SDL_Renderer* r, const engine::UiDrawItem& item,
               const engine::Image& img) {
    Projector p{item, img.transform().localToWorld(), painter.height()};
    const engine::UiMesh& mesh = img.mesh();
    if (mesh.vertices.empty()) return;
    Color tint = Tint(img);
    SDL_FRect box;
    const bool quad = AxisAlignedQuad(mesh, p, box);
    // A sprite with a picture (a file's, or one made at run time) shows it; the others
    // are placeholders.
    if (const engine::Texture* picture = engine::SpritePicture(img.sprite)) {
        if (quad) {
            const PaintColor shade = ToPaint(img.color, item.alpha);
            painter.DrawPicture(picture->rgba.data(), picture->width, picture->height, box.x, box.y,
                                box.w, box.h, shade.a);
        } else {
            DrawMesh(r, mesh, p, img.color, item.alpha, picture);
        }
        return;
    }
    if (quad) {
        float radius = std::min(std::min(box.w, box.h) * 0.18f, 24.f);
        painter.FillRoundRect(box.x, box.y, box.w, box.h, radius, ToPaint(tint, item.alpha));
    } else {
        DrawMesh(r, mesh, p, tint, item.alpha, nullptr);
    }
    // The sprite's short name, small, where there is room for it.
    engine::UiRect rect = img.rect();
    Vec2 a = p({rect.min.x, rect.max.y, 0}), b = p({rect.max.x, rect.min.y, 0});
    float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
    if (!img.sprite.empty() && w > 50 && h > 24 && item.alpha * img.color.a > 0.3f) {
        int size = static_cast<int>(std::clamp(h * 0.14f, 9.f, 18.f));
        PaintColor label{255, 255, 255, static_cast<uint8_t>(110 * item.alpha)};
        painter.DrawText(ShortName(img.sprite), std::min(a.x, b.x) + 4, std::min(a.y, b.y) + 2,
                         w - 8, size + 4.f, size, label, TextAlign::Left, false);
    }
}

// Draws laid-out text one run at a time, a run being neighbouring glyphs of a line that share a
// style. Glyph indexes point into the parsed text's characters and styles, so parsed() and
// layout() must describe the same text.
void DrawLabel(Painter& painter, const engine::UiDrawItem& item, const engine::Text& text) {
    Projector p{item, text.transform().localToWorld(), painter.height()};
    const engine::RichText& rich = text.parsed();
    const engine::TextLayout& layout = text.layout();
    int visible = text.visibleCharacters();
    // Pixels per local unit, for the font size.
    Vec2 o = p({0, 0, 0}), u = p({0, 1, 0});
    // A scaled canvas enlarges the font too: if one local unit spans 1.5 pixels, size 20 is drawn
    // at 30.
    float unit = std::fabs(u.y - o.y);
    for (const auto& line : layout.lines) {
        int g = line.firstGlyph, end = line.firstGlyph + line.glyphCount;
        while (g < end) {
            const auto& first = layout.glyphs[g];
            // A negative visible count means no limit. The break leaves this line only; the next
            // line makes the same test.
            if (visible >= 0 && first.index >= visible) break;
            int style = rich.styleOf[first.index];
            std::string run;
            int last = g;
            // Glyph g meets all three conditions, so the run holds at least one glyph: glyphs[last
            // - 1] is valid and the outer loop advances.
            while (last < end && rich.styleOf[layout.glyphs[last].index] == style &&
                   (visible < 0 || layout.glyphs[last].index < visible)) {
                engine::AppendUtf8(run, rich.chars[layout.glyphs[last].index]);
                ++last;
            }
            const engine::TextStyle& st = rich.styles[style];
            float size = st.size > 0 ? st.size : text.fontSize() * st.sizeScale;
            Color c = st.hasColor ? st.color : text.color;
            c.a *= text.color.a;
            Vec2 tl = p({first.min.x, line.top, 0});
            Vec2 br = p({layout.glyphs[last - 1].max.x, line.top - line.height, 0});
            int px = std::max(4, static_cast<int>(std::lround(size * unit)));
            // DrawText clips to its box, so one font size of extra width gives the last glyph room
            // when the rendered run is wider than the layout's.
            painter.DrawText(run, tl.x, tl.y, std::max(br.x - tl.x, 1.f) + px, br.y - tl.y, px,
                             ToPaint(c, item.alpha), TextAlign::Left, st.bold);
            g = last;
        }
    }
}

// The figure's hue: its first animation names its kind ("kulouchuxian"), so every
// monster of a kind looks alike whatever its object is called.
PaintColor FigureColor(const engine::GameObject& o, const engine::SkeletonAnimation& anim,
                       float alpha) {
    uint32_t hue = Hash(anim.animations.empty() ? o.name : anim.animations.begin()->first);
    Color c{(90 + (hue & 127)) / 255.f, (90 + ((hue >> 8) & 127)) / 255.f,
            (90 + ((hue >> 16) & 127)) / 255.f, 1};
    // The hit flash pushes the figure towards white.
    const float flash = std::clamp(anim.material.GetFloat("_FillPhase"), 0.f, 1.f);
    // A flash of 0.5 lifts 0.4 to 0.7, and 1 gives white; the animation's own colour multiplies
    // the result, so a tinted figure flashes to its tint.
    c.r = (c.r + (1 - c.r) * flash) * anim.color.r;
    c.g = (c.g + (1 - c.g) * flash) * anim.color.g;
    c.b = (c.b + (1 - c.b) * flash) * anim.color.b;
    c.a = anim.color.a;
    return ToPaint(c, alpha);
}

std::string FigureLabel(const engine::GameObject& o, engine::SkeletonAnimation& anim) {
    const engine::TrackEntry* entry = anim.state().GetCurrent(0);
    return entry ? entry->animation : o.name;
}

// A skeletal figure under a canvas: a tinted rounded box over its rect, labelled with
// the animation it plays.
void DrawCanvasFigure(Painter& painter, const engine::UiDrawItem& item,
                      engine::SkeletonAnimation& anim) {
    const engine::Transform& t = anim.transform();
    Projector p{item, t.localToWorld(), painter.height()};
    const Vec2 size = t.rectSize();
    // The pivot is the local origin: size 100 by 200 with pivot (0.5, 0) runs from (-50, 0) to
    // (50, 200).
    const Vec2 lo = Vec2{0, 0} - t.pivot * size, hi = lo + size;
    Vec2 a = p({lo.x, lo.y, 0}), b = p({hi.x, hi.y, 0});
    float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
    if (w < 1 || h < 1) return;
    painter.FillRoundRect(x, y, w, h, std::min(std::min(w, h) * 0.2f, 16.f),
                          FigureColor(*anim.gameObject(), anim, item.alpha));
    int text = static_cast<int>(std::clamp(h * 0.2f, 9.f, 20.f));
    // The label sits at the foot: at h = 100 the text is 20 high and its box runs from y + 74 to y
    // + 98.
    painter.DrawText(FigureLabel(*anim.gameObject(), anim), x, y + h - text - 6, w, text + 4.f,
                     text, {255, 255, 255, static_cast<uint8_t>(200 * item.alpha)},
                     TextAlign::Center, false);
}

// World objects as the main camera sees them: each animated object is a tinted
// rounded box of its scale, labelled with the animation it plays.
void DrawWorld(Painter& painter) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) {
        // Depth-first walk on an explicit stack. Roots here, and children below, are pushed in
        // reverse so they pop in their listed order; a parent is drawn before its children and
        // later siblings cover earlier ones.
        std::vector<engine::GameObject*> stack(scene->roots.rbegin(), scene->roots.rend());
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            // Skipping here drops the whole subtree, as its children are never pushed. Canvases
            // are left to the UI pass in RenderScene.
            if (!o->activeInHierarchy() || o->GetComponent<engine::Canvas>()) continue;
            if (auto* anim = o->GetComponent<engine::SkeletonAnimation>()) {
                Vec3 pos = o->transform().position();
                Vec3 half = o->transform().lossyScale() * 0.5f;
                Vec3 a = cam->WorldToScreenPoint(pos - half),
                     b = cam->WorldToScreenPoint(pos + half);
                float x = std::min(a.x, b.x), w = std::fabs(b.x - a.x);
                float y = painter.height() - std::max(a.y, b.y), h = std::fabs(b.y - a.y);
                painter.FillRoundRect(x, y, w, h, std::min(std::min(w, h) * 0.2f, 16.f),
                                      FigureColor(*o, *anim, 1));
                const engine::TrackEntry* entry = anim->state().GetCurrent(0);
                std::string label = o->name + (entry ? " " + entry->animation : std::string());
                int size = static_cast<int>(std::clamp(h * 0.2f, 9.f, 20.f));
                painter.DrawText(label, x, y + h - size - 6, w, size + 4.f, size,
                                 {255, 255, 255, 200}, TextAlign::Center, false);
            }
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                stack.push_back(*it);
        }
    }
}

}  // namespace

void RenderScene(Painter& painter) {
    painter.Clear({18, 22, 30, 255});
    DrawWorld(painter);
    // It targets the Painter's own pixels, so meshes and Painter drawing stack in item order.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(painter.surface());
    for (const engine::UiDrawItem& item : engine::CollectUiDrawList()) {
        engine::Graphic* g = item.graphic;
        // A figure item may have no graphic, so g is tested before use; dynamic_cast of null below
        // gives null and falls through to the figure.
        if (item.alpha <= 0 || (g && !g->drawsGeometry())) continue;
        if (item.clipped) {
            Vec2 a =
                item.rootCanvas ? item.rootCanvas->WorldToScreen(Vec3(item.clipMin)) : item.clipMin;
            Vec2 b =
                item.rootCanvas ? item.rootCanvas->WorldToScreen(Vec3(item.clipMax)) : item.clipMax;
            SDL_Rect clip{static_cast<int>(std::min(a.x, b.x)),
                          static_cast<int>(painter.height() - std::max(a.y, b.y)),
                          static_cast<int>(std::fabs(b.x - a.x)),
                          static_cast<int>(std::fabs(b.y - a.y))};
            // Both need it: the Painter reads the surface's clip, while the renderer keeps its
            // own.
            SDL_SetClipRect(painter.surface(), &clip);
            SDL_RenderSetClipRect(r, &clip);
        }
        if (auto* text = dynamic_cast<engine::Text*>(g))
            DrawLabel(painter, item, *text);
        else if (auto* img = dynamic_cast<engine::Image*>(g))
            DrawImage(painter, r, item, *img);
        else if (auto* figure = dynamic_cast<engine::SkeletonAnimation*>(item.figure))
            DrawCanvasFigure(painter, item, *figure);
        if (item.clipped) {
            // Batched drawing must land while the clip still holds.
            SDL_RenderFlush(r);
            SDL_SetClipRect(painter.surface(), nullptr);
            SDL_RenderSetClipRect(r, nullptr);
        }
    }
    SDL_DestroyRenderer(r);
}

}  // namespace app
