#pragma once
#include "engine/io/json_record.h"
#include "engine/scene/game_object.h"
