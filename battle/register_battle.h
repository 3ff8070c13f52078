#pragma once
// Makes the battle's managers creatable from scene files.

namespace game {

void RegisterBattle();

}  // namespace game
