#pragma once
// The folder where the game keeps the player's own files (preferences, the local
// services' database). Chosen in this order: an explicit SetFolder (tests, the
// driver), the environment variable GAME_USER_DATA, $XDG_DATA_HOME/bagbattle (when
// absolute), ~/.local/share/bagbattle.
#include <string>

namespace engine {

class UserData {
  public:
    static std::string Folder();
    // Creates the folder when missing; false (with the reason) when it cannot.
    static bool EnsureFolder(std::string& error);
    static void SetFolder(std::string folder);
    // Back to the environment's choice.
    static void ClearFolder();
};

}  // namespace engine
