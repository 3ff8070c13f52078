#pragma once
// Draws the loaded scenes' UI with placeholder art: an image is a rounded
// rectangle tinted from its colour and sprite name, with the sprite's short name
// on it; partial fills and custom shapes are drawn as their geometry; labels use
// the CJK font with their rich-text colours, sizes and bold.
#include "app/window/painter.h"

namespace app {

void RenderScene(Painter& painter);

}  // namespace app
