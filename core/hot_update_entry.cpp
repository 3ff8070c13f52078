// The code module's one exported function (built into the module "HotUpdate" only,
// never into the executable): it refuses an executable built for another ABI, and
// otherwise makes the module's copy of the game the one in use.
#include <cstring>
#include <type_traits>

#include "core/game_hooks.h"
#include "engine/base/log.h"

// The ABI again, in a section of its own: the launcher reads it from the module's
// bytes before it loads them, so that a module of another build runs none of its code.
[[gnu::used, gnu::section(".hotupdate_abi")]] static const char kAbiMark[] = GAME_HOTUPDATE_ABI;

extern "C" __attribute__((visibility("default"))) int bagbattle_hotupdate_entry(
    const game::HotUpdateHost* host, const char** moduleAbi) {
    if (moduleAbi) *moduleAbi = GAME_HOTUPDATE_ABI;
    if (!host || !host->abi || std::strcmp(host->abi, GAME_HOTUPDATE_ABI) != 0 || !host->useGame)
        return 1;
    static const game::GameHooks hooks = [] {
        game::GameHooks h = game::ThisCopysHooks();
        h.origin = "module";
        return h;
    }();
    host->useGame(hooks);
    engine::Log::Info("HotUpdate: the game's components are registered from the code module");
    return 0;
}

static_assert(std::is_same_v<decltype(&bagbattle_hotupdate_entry), game::HotUpdateEntryFn>);
