#pragma once
// Drawing primitives of the desktop front end on an SDL software surface, so that
// the same code fills a window and an offscreen picture.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <string>

namespace app {

struct PaintColor {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

enum class TextAlign { Left, Center, Right };

class Painter {
  public:
    // A painter on a new surface of w x h pixels.
    Painter(int w, int h);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    SDL_Surface* surface() const { return surface_; }
    void Clear(PaintColor c);
    // Rounded rectangle in pixels; alpha blends.
    void FillRoundRect(float x, float y, float w, float h, float radius, PaintColor c);
    void StrokeRect(float x, float y, float w, float h, PaintColor c);
    // An RGBA picture of w x h pixels scaled into the box, blended with its own alpha
    // times alpha (0 to 255).
    void DrawPicture(const uint8_t* rgba, int w, int h, float x, float y, float boxW, float boxH,
                     uint8_t alpha);
    // One line of UTF-8 text, clipped to the box, vertically centred; false when no font.
    bool DrawText(const std::string& text, float x, float y, float w, float h, int pixelSize,
                  PaintColor c, TextAlign align, bool bold);
    // PNG of the current surface; false with a message.
    bool SavePng(const std::string& file, std::string& error) const;
    static bool FontAvailable();

  private:
    TTF_Font* Font(int pixelSize);
    int w_, h_;
    SDL_Surface* surface_ = nullptr;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace app
