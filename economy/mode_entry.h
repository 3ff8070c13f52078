#pragma once
// What every entry into a battle from the menu shares: the loadout it needs and the
// answer to missing stamina.

namespace game::modeentry {

// The loadout is full, or the developer switch waives it; else the tip says so.
bool LoadoutReady();
// The tip that stamina is short, then the stamina pop-up.
void NoStamina();

}  // namespace game::modeentry
