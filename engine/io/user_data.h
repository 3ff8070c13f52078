#pragma once
// The folder where the app keeps the player's own files (preferences, the local
// services' database). Chosen in this order: an explicit SetFolder (tests, the
// driver), the environment variable GAME_USER_DATA, $XDG_DATA_HOME/<name> (when
// absolute), ~/.local/share/<name>, "<name>-user-data" in the working folder, where
// <name> is the folder name the app gives with SetAppName at start-up.
#include <string>

namespace engine {

class UserData {
  public:
    static std::string Folder();
    // Creates the folder when missing; false (with the reason) when it cannot.
    static bool EnsureFolder(std::string& error);
    // Appends one line (a newline added) to the named file in the folder, creating
    // both when missing; false (with the reason) when it cannot.
    static bool AppendLine(const std::string& file, const std::string& line, std::string& error);
    static void SetFolder(std::string folder);
    // Back to the environment's choice.
    static void ClearFolder();
    // The app's folder name under the user's data folder ("unnamed-app" until set; an
    // empty name sets that back).
    static void SetAppName(std::string name);
};

}  // namespace engine
