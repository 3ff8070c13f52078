#pragma once
// What the main scene's start-up steps called, in order. Each start-up entry notes
// itself first thing, by its own class and function name (Note(this, __func__)),
// and each step keeps the first note made while it runs; so a step whose name
// says one call and which makes another shows in the trace.
#include <string>
#include <vector>

#include "engine/base/type_name.h"

namespace game {

class StartupTrace {
  public:
    // The start-up opens the trace, opens each step in turn, and closes it.
    static void Begin();
    static void BeginStep();
    static void End();

    template <class T>
    static void Note(const T*, const char* function) {
        if (recording()) Note(std::string(engine::TypeNameOf<T>()) + "." + function);
    }
    // A call named as it stands.
    static void Note(const std::string& call);

    // The first note of each step of the last start-up ("" where a step noted none).
    static const std::vector<std::string>& Calls();

  private:
    static bool recording();
};

}  // namespace game
