#pragma once
// The screen in pixels (origin at the bottom left, y up, as the game's engine
// counts them; the desktop front end flips its window's rows) and the UI canvas
// laid over it: 1080 units wide, as high as the screen's aspect makes it, with its
// origin at the centre.
#include "engine/base/math.h"

namespace engine {

class Screen {
  public:
    static constexpr float kCanvasWidth = 1080;

    static int width() { return width_; }
    static int height() { return height_; }
    // Root canvases follow at the next frame's input phase.
    static void SetSize(int width, int height);

    static Vec2 canvasSize() { return {kCanvasWidth, kCanvasWidth * height_ / width_}; }
    // Pixels per canvas unit.
    static float canvasScale() { return width_ / kCanvasWidth; }
    static Vec2 ScreenToCanvas(Vec2 pixels);
    static Vec2 CanvasToScreen(Vec2 canvas);

  private:
    // In the engine's source, not inline: one value per process, which a code
    // module loaded later shares.
    static int width_;
    static int height_;
};

}  // namespace engine
