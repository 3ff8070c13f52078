#pragma once
// Where a share would go to the messaging platform. The game has no sharing channel:
// this stand-in records the share's position in the log and as a line of
// shares.jsonl in the user data folder, and never answers, so no share action runs.
#include <string>

namespace game {

class LocalShareChannel {
  public:
    static void Share(const std::string& pos);
};

}  // namespace game
