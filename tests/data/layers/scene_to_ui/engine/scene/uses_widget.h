#pragma once
#include "engine/base/log.h"
#include "engine/ui/text.h"
