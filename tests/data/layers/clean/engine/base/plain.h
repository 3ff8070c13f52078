#pragma once
#include <string>

#include "engine/base/log.h"
