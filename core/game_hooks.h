#pragma once
// What the executable may ask of the game. The game's code exists twice: linked into
// the executable (the editor simulation runs it) and as the code module "HotUpdate"
// that the launcher loads. Each copy fills this table with its own functions; the
// executable (the launcher, the front ends, the headless driver) reaches the game
// through the table of the copy in use and never calls the game directly, so every
// command works on both copies.
#include <functional>
#include <string>
#include <vector>

#include "core/tip_pop.h"

namespace game {

struct GameHooks {
    // "linked-in" or "module": which copy filled the table.
    const char* origin = "";
    // Makes the copy's component types the ones scene files create, and hands the
    // platform layer what the copy does after a store login.
    void (*registerComponents)() = nullptr;

    // The save record, as the driver's record, save and expect save see it.
    // Whether the record has the field `key` and the fields (a JSON object holding it)
    // read as a save record: false with the reason when not.
    bool (*checkRecordField)(const std::string& key, const std::string& fieldsJson,
                             std::string& error) = nullptr;
    // The record those fields make, as its JSON.
    std::string (*recordJson)(const std::string& fieldsJson) = nullptr;
    // The record as the next push would carry it, as JSON.
    std::string (*previewSave)() = nullptr;
    // The next boot of the main scene starts past the tutorial battle and loadout guide.
    void (*usePlayerPastTutorial)() = nullptr;
    // The archive text a record's JSON travels in.
    std::string (*packArchive)(const std::string& json) = nullptr;

    // Toasts and links, for expect tip and expect opened.
    void (*recordTips)(bool on) = nullptr;
    const std::vector<ShownTip>& (*tipsShown)() = nullptr;
    void (*setLinkOpener)(std::function<bool(const std::string& url)> opener) = nullptr;
    const std::vector<std::string>& (*linksOpened)() = nullptr;

    // Where the in-process game services answer ("" when they are stopped).
    void (*setServiceBase)(const std::string& base) = nullptr;
};

// This copy's table (in the executable: the linked-in copy's).
const GameHooks& ThisCopysHooks();

// What the executable hands the module's entry. Its first member stays first in
// every version: the entry reads it before anything else.
struct HotUpdateHost {
    const char* abi = nullptr;
    // Makes the module's table the one in use (registering its components).
    void (*useGame)(const GameHooks& hooks) = nullptr;
};

// The module's one exported function: 0 when the host's ABI is the module's own and
// its game is now in use; otherwise the module changes nothing and *moduleAbi names
// the ABI it was built for.
using HotUpdateEntryFn = int (*)(const HotUpdateHost* host, const char** moduleAbi);
inline constexpr const char* kHotUpdateEntry = "bagbattle_hotupdate_entry";

}  // namespace game
