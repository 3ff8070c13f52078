// Stands in for the game in a code module built for another ABI: its entry must
// refuse the executable before it reaches the game, so reaching it is a failure.
#include <cstdio>
#include <cstdlib>

#include "core/game_hooks.h"

namespace game {

const GameHooks& ThisCopysHooks() {
    std::fputs("a code module of another ABI reached its game\n", stderr);
    std::abort();
}

}  // namespace game
