#pragma once
// Driver paths: slash paths from the roots of the loaded scenes, where a segment
// "#N" is the N-th active child and "#!N" the N-th child counting inactive ones.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"

namespace driver {

engine::GameObject* ResolvePath(std::string_view path);
// Every object named `name`, as paths from the roots.
std::vector<std::string> FindAll(std::string_view name);
int ActiveChildCount(const engine::GameObject* obj);

}  // namespace driver
