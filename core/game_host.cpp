/*
 * Routes the executable's requests to the copy of the game in use and remembers its settings. Each
 * setter stores its value before forwarding it, and Use replays the stored values into the copy it
 * switches to, so settings may be made before or after a switch.
 */
#include "core/game_host.h"

#include <algorithm>
#include <optional>

namespace game {
namespace {

struct HostState {
    const GameHooks* hooks = nullptr;
    std::vector<const GameHooks*> used;
    // Empty until RecordTips is called; Use then leaves the new copy's own switch alone.
    std::optional<bool> recordTips;
    std::function<bool(const std::string&)> opener;
    // Kept apart from the opener because an empty function is also a setting that has to be
    // replayed.
    bool openerSet = false;
    std::string serviceBase;
};

HostState& State() {
    static HostState state;
    return state;
}

}  // namespace

const GameHooks& GameHost::Hooks() {
    HostState& s = State();
    return s.hooks ? *s.hooks : ThisCopysHooks();
}

void GameHost::Use(const GameHooks& hooks) {
    HostState& s = State();
    s.hooks = &hooks;
    // Only the pointer is kept, so a table must outlive its use here. Switching back to an earlier
    // copy adds no second entry.
    if (std::find(s.used.begin(), s.used.end(), &hooks) == s.used.end()) s.used.push_back(&hooks);
    hooks.registerComponents();
    if (s.recordTips) hooks.recordTips(*s.recordTips);
    if (s.openerSet) hooks.setLinkOpener(s.opener);
    hooks.setServiceBase(s.serviceBase);
}

void GameHost::UseLinkedIn() {
    // Before any call of Use the linked-in copy already counts as current, so nothing is
    // registered here in that case.
    if (&Hooks() != &ThisCopysHooks()) Use(ThisCopysHooks());
}

std::vector<const GameHooks*> GameHost::CopiesUsed() {
    std::vector<const GameHooks*> used = State().used;
    // With only the module passed to Use, the answer is the linked-in copy, then the module; the
    // stored list is unchanged.
    if (std::find(used.begin(), used.end(), &ThisCopysHooks()) == used.end())
        used.insert(used.begin(), &ThisCopysHooks());
    return used;
}

void GameHost::RecordTips(bool on) {
    State().recordTips = on;
    Hooks().recordTips(on);
}

void GameHost::SetLinkOpener(std::function<bool(const std::string& url)> opener) {
    State().opener = opener;
    State().openerSet = true;
    Hooks().setLinkOpener(std::move(opener));
}

void GameHost::SetServiceBase(const std::string& base) {
    State().serviceBase = base;
    // The launcher, in the executable, asks the linked-in copy for the address.
    ThisCopysHooks().setServiceBase(base);
    if (&Hooks() != &ThisCopysHooks()) Hooks().setServiceBase(base);
}

}  // namespace game
