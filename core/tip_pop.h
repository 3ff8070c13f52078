#pragma once
// Toasts: a short message that rises 50 units on real time (so it moves while a
// battle is paused) and is destroyed at the end of its rise. Toasts are not queued;
// several at once overlap, each on its own timing.
#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton.h"

namespace game {

// A toast that was shown, for tests and the headless driver: its text and, on real
// time (Time::unscaledTime), when it appeared and when its rise ended (-1 while it
// is still rising or when its scene took it away first).
struct ShownTip {
    std::string text;
    float seconds = 0;  // the duration asked for
    double shownAt = 0;
    double endedAt = -1;
};

class TipPop : public Singleton<TipPop> {
  public:
    // The toast's template (scene-set): it holds at least one label for the message.
    engine::Ref<engine::GameObject> tip;

    static void Describe(engine::TypeBuilder<TipPop>& b);

    // A copy of the template under the current scene's "Canvas", at the template's own
    // position, carrying str in its first active label; null (and an error in the log)
    // without a template or a canvas.
    engine::GameObject* GenerateTip(const std::string& str, float time);

    // The record of shown toasts: off until asked for, kept across engine shutdowns.
    static void RecordShown(bool on);
    static const std::vector<ShownTip>& Shown();
    static void ClearShown();
};

}  // namespace game
