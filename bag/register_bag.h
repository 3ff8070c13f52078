#pragma once
// Makes the bag's and the traits' components creatable from scene files.

namespace game {

void RegisterBag();

}  // namespace game
