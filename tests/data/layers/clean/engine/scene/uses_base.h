#pragma once
#include "engine/base/math.h"
#include "engine/scene/object.h"
