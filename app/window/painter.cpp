/*
 * Draws boxes, pictures and text in software onto one 32-bit RGBA surface that the painter owns.
 * Boxes are blended pixel by pixel with smoothed edges, while pictures and text go through SDL
 * blits; both respect the surface's clip rectangle, which a caller may set beforehand. Fonts are
 * opened on first use, one for each pixel size, and live until the painter is destroyed.
 */
#include "app/window/painter.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace app {
namespace {

// GAME_FONT wins and is returned without a test, so a bad path shows up only when the font is
// opened. Otherwise the first candidate that can be read is taken, or null.
const char* FontPath() {
    static const char* candidates[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    };
    if (const char* env = std::getenv("GAME_FONT")) return env;
    for (const char* c : candidates)
        if (std::ifstream(c).good()) return c;
    return nullptr;
}

bool TtfReady() {
    // The static runs TTF_Init once, at the first call; a failure is remembered, not retried.
    static bool ok = TTF_Init() == 0;
    return ok;
}

Uint32 Blend(Uint32 dst, PaintColor c, float cover, const SDL_PixelFormat* f) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(dst, f, &r, &g, &b, &a);
    // With k = 0.5, a channel going from 100 to 200 gives 100 + 50 + 0.5, stored as 150. Alpha
    // only grows: from 0 it becomes 127, and an opaque pixel stays at 255.
    float k = (c.a / 255.f) * cover;
    auto mix = [k](Uint8 d, Uint8 s) { return static_cast<Uint8>(d + (s - d) * k + 0.5f); };
    return SDL_MapRGBA(f, mix(r, c.r), mix(g, c.g), mix(b, c.b),
                       static_cast<Uint8>(std::min(255.f, a + (255 - a) * k)));
}

}  // namespace

Painter::Painter(int w, int h) : w_(w), h_(h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

Painter::~Painter() {
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (surface_) SDL_FreeSurface(surface_);
}

void Painter::DrawPicture(const uint8_t* rgba, int w, int h, float x, float y, float boxW,
                          float boxH, uint8_t alpha) {
    if (!rgba || w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0 || alpha == 0) return;
    // The surface only wraps the pixels for the blit; they are not written.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32,
                                                              w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!picture) return;
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(picture, alpha);
    SDL_Rect box{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                 static_cast<int>(std::lround(boxW)), static_cast<int>(std::lround(boxH))};
    SDL_BlitScaled(picture, nullptr, surface_, &box);
    // Frees only the wrapper; the pixels remain the caller's.
    SDL_FreeSurface(picture);
}

void Painter::Clear(PaintColor c) {
    SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, c.a));
}

void Painter::FillRoundRect(float x, float y, float w, float h, float radius, PaintColor c) {
    if (w <= 0 || h <= 0 || c.a == 0) return;
    // A radius above half the shorter side would make opposite corners overlap.
    radius = std::max(0.f, std::min(radius, std::min(w, h) / 2));
    // Pixels are written directly, so the surface's clip (a scroll view's mask) is
    // applied here.
    const SDL_Rect& clip = surface_->clip_rect;
    int x0 = std::max({0, clip.x, static_cast<int>(std::floor(x))});
    int y0 = std::max({0, clip.y, static_cast<int>(std::floor(y))});
    int x1 = std::min({w_, clip.x + clip.w, static_cast<int>(std::ceil(x + w))});
    int y1 = std::min({h_, clip.y + clip.h, static_cast<int>(std::ceil(y + h))});
    if (x0 >= x1 || y0 >= y1) return;
    SDL_LockSurface(surface_);
    auto* px = static_cast<Uint32*>(surface_->pixels);
    int pitch = surface_->pitch / 4;
    for (int py = y0; py < y1; ++py) {
        float cy = py + 0.5f;
        for (int pxi = x0; pxi < x1; ++pxi) {
            float cx = pxi + 0.5f;
            // Distance outside the rounded corner decides the coverage.
            float dx = std::max({x + radius - cx, cx - (x + w - radius), 0.f});
            float dy = std::max({y + radius - cy, cy - (y + h - radius), 0.f});
            float cover = 1;
            if (dx > 0 && dy > 0) {
                // d is how far the pixel centre lies beyond the arc: 0.5 or more inside it is full
                // cover, on it half, 0.5 outside none.
                float d = std::sqrt(dx * dx + dy * dy) - radius;
                cover = std::clamp(0.5f - d, 0.f, 1.f);
            }
            // Sides at fractional positions are smoothed as well: with x = 10.25, pixel 10 has its
            // centre at 10.5 and gets 10.5 - 10.25 + 0.5 = 0.75, the part of it inside the box.
            float edge =
                std::min({cx - x + 0.5f, x + w - cx + 0.5f, cy - y + 0.5f, y + h - cy + 0.5f});
            cover *= std::clamp(edge, 0.f, 1.f);
            if (cover <= 0) continue;
            Uint32& p = px[py * pitch + pxi];
            p = Blend(p, c, cover, surface_->format);
        }
    }
    SDL_UnlockSurface(surface_);
}

void Painter::StrokeRect(float x, float y, float w, float h, PaintColor c) {
    FillRoundRect(x, y, w, 1, 0, c);
    FillRoundRect(x, y + h - 1, w, 1, 0, c);
    FillRoundRect(x, y, 1, h, 0, c);
    FillRoundRect(x + w - 1, y, 1, h, 0, c);
}

bool Painter::FontAvailable() {
    return TtfReady() && FontPath() != nullptr;
}

TTF_Font* Painter::Font(int pixelSize) {
    // Clamped before the lookup, so sizes 2 and 4 share one cache entry.
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    if (!FontAvailable()) return nullptr;
    TTF_Font* f = TTF_OpenFont(FontPath(), pixelSize);
    // A null from a failed open is cached too, and DrawText then returns false for that size
    // without reopening the file.
    fonts_[pixelSize] = f;
    return f;
}

bool Painter::DrawText(const std::string& text, float x, float y, float w, float h, int pixelSize,
                       PaintColor c, TextAlign align, bool bold) {
    if (text.empty()) return true;
    TTF_Font* font = Font(pixelSize);
    if (!font) return false;
    TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    SDL_Color col{c.r, c.g, c.b, 255};
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), col);
    if (!glyphs) return false;
    // The glyphs are rendered opaque and faded here, so c.a applies to the whole line at once.
    SDL_SetSurfaceAlphaMod(glyphs, c.a);
    // Text wider than its box starts left of it when centred: 120 in 100 gives x - 10, and the
    // clip below trims both ends.
    float tx = align == TextAlign::Left    ? x
               : align == TextAlign::Right ? x + w - glyphs->w
                                           : x + (w - glyphs->w) / 2;
    float ty = y + (h - glyphs->h) / 2;
    // The label's own box, within whatever clip (a scroll view's mask) is already set.
    SDL_Rect outer;
    SDL_GetClipRect(surface_, &outer);
    SDL_Rect box{static_cast<int>(x), static_cast<int>(y), static_cast<int>(std::ceil(w)),
                 static_cast<int>(std::ceil(h))};
    SDL_Rect clip;
    if (!SDL_IntersectRect(&outer, &box, &clip)) clip = {0, 0, 0, 0};
    SDL_SetClipRect(surface_, &clip);
    SDL_Rect dst{static_cast<int>(std::lround(tx)), static_cast<int>(std::lround(ty)), glyphs->w,
                 glyphs->h};
    if (clip.w > 0 && clip.h > 0) SDL_BlitSurface(glyphs, nullptr, surface_, &dst);
    // Put back so the next draw sees the caller's clip, not this label's box.
    SDL_SetClipRect(surface_, &outer);
    SDL_FreeSurface(glyphs);
    return true;
}

bool Painter::SavePng(const std::string& file, std::string& error) const {
    if (IMG_SavePNG(surface_, file.c_str()) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace app
