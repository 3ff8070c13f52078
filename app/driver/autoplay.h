#pragma once
// A simple bot that plays a battle the way a player does: it reads only what the
// screen shows (which nodes are active, where pieces, cells and slots lie, sprites,
// labels, whether a button is live) and acts only through the pointer (clicks, and
// drags long enough never to count as taps), pressing only what nothing covers. In preparation it
// merges the strip's goods into equal placed pieces, puts the rest at the first slot where they fit
// (bag pieces where they join the bag, then leaves bag edit), refreshes the shop
// (free, then paid) while the last refresh gave it something to use, and goes. It
// takes the first card of every offer and the first of two second forms, declines
// every ad and leaves the settlement alone.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
}

namespace driver {

class Autoplay {
  public:
    bool on = false;
    // Called once after every frame: one pointer step, or a look at the screen.
    void AfterFrame();
    // Forgets what it was doing (a boot, a restart).
    void Reset();

  private:
    struct Step {
        enum Kind { Down, Move, Up, Wait } kind;
        engine::Vec2 at;
    };
    void Click(engine::GameObject* node);
    void Drag(engine::Vec2 from, engine::Vec2 to);
    void Wait(int frames);
    void Plan();
    bool HandlePops();
    bool PlanPreparation(engine::GameObject* view);
    bool Tried(const engine::GameObject* good) const;

    std::deque<Step> steps_;
    // This preparation phase: the goods tried already, whether the last batch of goods
    // gave something to use, and whether that batch is done with. Goods are told apart
    // by their engine identity, never by address: a refresh destroys the strip's goods,
    // and the next batch may be allocated where they stood.
    engine::Ref<engine::GameObject> phaseView_;
    bool inPhase_ = false;
    std::vector<engine::Ref<engine::GameObject>> tried_;
    bool batchUsable_ = false;
};

// The one bot of the run.
Autoplay& Bot();

// A battle the bot played without the driver (benchmarks, the balance tool): the
// chapter tab's enter button pressed, then 1/60 s frames until the settlement shows or
// maxFrames have run; game seconds are the frames' deltas times the time scale.
struct BotBattle {
    double gameSeconds = 0;
    int64_t frames = 0;
    bool settled = false;
};
BotBattle PlayChapterBattle(int64_t maxFrames);
void RegisterAutoplayCommands();

}  // namespace driver
