/*
 * Holds the screen size in pixels and converts points between pixels and canvas units, both ways
 * around the screen's centre.
 */
#include "engine/ui/screen.h"

namespace engine {

int Screen::width_ = 1080;
int Screen::height_ = 2333;

void Screen::SetSize(int width, int height) {
    // At least 1, because the canvas conversions divide by it.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

Vec2 Screen::ScreenToCanvas(Vec2 pixels) {
    Vec2 half{width_ * 0.5f, height_ * 0.5f};
    return (pixels - half) / canvasScale();
}

Vec2 Screen::CanvasToScreen(Vec2 canvas) {
    Vec2 half{width_ * 0.5f, height_ * 0.5f};
    return canvas * canvasScale() + half;
}

}  // namespace engine
