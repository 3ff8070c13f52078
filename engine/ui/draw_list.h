#pragma once
// Every UI element (and every figure standing under a canvas) that is drawn this
// frame, in draw order: canvases in world
// mode, then camera mode, then overlays; inside each, by sort order (a canvas
// override's own), and in tree pre-order among equals (later siblings on top).
// The renderer draws it front to back reversed; hit tests walk it from the top.
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_figure.h"
#include "engine/ui/graphic.h"

namespace engine {

struct UiDrawItem {
    Graphic* graphic = nullptr;      // null for a figure
    CanvasFigure* figure = nullptr;  // set when the item is a figure, not an element
    Canvas* rootCanvas = nullptr;    // the canvas whose space the element lies in
    float alpha = 1;                 // the product of the canvas groups above it
    bool blocksRaycasts = true;      // no canvas group above turns hits off
    bool clipped = false;            // a rect mask above limits it to clipMin..clipMax
    Vec2 clipMin, clipMax;           // in its canvas's world space (x, y)
    int layer = 0;                   // render mode rank
    int sortingOrder = 0;
};

std::vector<UiDrawItem> CollectUiDrawList();

}  // namespace engine
