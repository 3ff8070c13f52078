#pragma once
// A component that is drawn in a canvas's order although it is not a UI element: it
// has no geometry of its own and takes no hits (a skeletal figure standing in a
// battle or a pop-up under the canvas). The draw list places it among the elements.
#include "engine/scene/game_object.h"

namespace engine {

class CanvasFigure : public Component {};

}  // namespace engine
