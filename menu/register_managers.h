#pragma once
// Makes the managers of the main menu, the collection, the economy and the online
// services creatable from scene files.

namespace game {

void RegisterNeighbourManagers();

}  // namespace game
