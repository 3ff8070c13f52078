/*
 * Keeps one text per start-up step in a single process-wide trace, where the first note after
 * BeginStep fills the step's slot and later ones are dropped.
 */
#include "core/startup_trace.h"

namespace game {
namespace {

struct Trace {
    bool recording = false;
    bool stepNoted = false;
    std::vector<std::string> calls;
};

Trace& State() {
    static Trace trace;
    return trace;
}

}  // namespace

void StartupTrace::Begin() {
    State() = Trace{};
    State().recording = true;
}

void StartupTrace::BeginStep() {
    Trace& t = State();
    if (!t.recording) return;
    t.calls.emplace_back();
    t.stepNoted = false;
}

void StartupTrace::End() {
    State().recording = false;
}

void StartupTrace::Note(const std::string& call) {
    Trace& t = State();
    // The empty test covers a note made between Begin and the first BeginStep, when back() would
    // have no element.
    if (!t.recording || t.stepNoted || t.calls.empty()) return;
    t.calls.back() = call;
    t.stepNoted = true;
}

const std::vector<std::string>& StartupTrace::Calls() {
    return State().calls;
}

bool StartupTrace::recording() {
    return State().recording;
}

}  // namespace game
