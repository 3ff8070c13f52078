#pragma once
#include "core/save.h"
#include "engine/scene/game_object.h"
