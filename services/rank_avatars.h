#pragma once
// Small avatar pictures for the rank service's synthetic players, as a platform's
// avatar host serves them: "/avatar/<id>/<size>", a PNG of size x size pixels (46 or
// 132); any other id or size is not found.
#include <string>

#include "services/router.h"

namespace services {

inline constexpr int kSeedAvatarCount = 8;

void AddAvatarRoutes(Router& router);
// The PNG of picture `id` at `size` pixels (a disc of its own colour on white).
std::string AvatarPng(int id, int size);

}  // namespace services
