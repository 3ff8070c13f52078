#pragma once
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/game_object.h"
