#pragma once
// The revive offer after the hero's death: the game stands still while a ten-second
// countdown runs on real time; an ad revives the hero at full health and restarts the
// wave from its preparation, while the end of the countdown or the close button ends
// the battle as a loss.
#include "core/singleton.h"
#include "engine/scene/routine.h"

namespace engine {
class Text;
}

namespace game {

class BattleFuhuoManager : public Singleton<BattleFuhuoManager> {
  public:
    static constexpr float kCountdownSeconds = 10;

    // "BattleUI/Pop/fuhuoPop" under the main canvas: "content/bg/time", "content/btn"
    // and the opener's "content/closeBtn".
    engine::Ref<engine::GameObject> fuhuoPop;
    float time = kCountdownSeconds;  // seconds left on the countdown

    void Start() override;
    // Opens the offer; the hero's death has set Player.hasFuhuo already.
    void OpenPop();
    // The offer's pop-up is open.
    bool CheckIsInFuhuo() const;

  private:
    void FindPop();
    engine::Routine CountDown();
    void StopCountDown();
    // The countdown's end and the close button: the hero dies and the battle is lost.
    void TimeOut();
    void OnAdBtn();
    void OnAdReward();

    engine::Ref<engine::Text> timeText_;
    engine::RoutineHandle countDown_;
};

}  // namespace game
