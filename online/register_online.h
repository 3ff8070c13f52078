#pragma once
// Makes the online services' managers creatable from scene files.

namespace game {

void RegisterOnline();

}  // namespace game
