#pragma once
// The executable's side of the game hooks: the copy of the game in use (the one linked
// into the executable until the launcher loads the code module) and what the
// executable has told the game, handed again to each copy that comes into use.
#include <functional>
#include <string>
#include <vector>

#include "core/game_hooks.h"

namespace game {

class GameHost {
  public:
    // The table of the copy in use.
    static const GameHooks& Hooks();
    // Makes a copy the one in use: its components are registered, and it gets the
    // toast record's switch, the link opener and the services' address set so far.
    static void Use(const GameHooks& hooks);
    // Back to the copy linked into the executable (the editor simulation).
    static void UseLinkedIn();
    // Every copy that has been in use (the linked-in one first).
    static std::vector<const GameHooks*> CopiesUsed();

    static void RecordTips(bool on);
    static void SetLinkOpener(std::function<bool(const std::string& url)> opener);
    static void SetServiceBase(const std::string& base);
};

}  // namespace game
