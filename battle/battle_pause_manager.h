#pragma once
// The battle's pause: the pop-up that lists the traits chosen in this battle (a tap
// shows one's description), resumes the battle, or, after a confirmation, leaves it
// with nothing settled. The trait cell template is shared with the lucky-trait card.
#include <cstddef>
#include <string>

#include "core/singleton.h"
#include "engine/scene/type_info.h"

namespace game {

class BattlePauseManager : public Singleton<BattlePauseManager> {
  public:
    // One trait cell: images "bg" and "target", button "btn" (scene-set).
    engine::Ref<engine::GameObject> spCell;
    // "BattleUI/Pop/PausePop" under the main canvas, and its "content/exitPop".
    engine::Ref<engine::GameObject> pausePop, exitPop;

    static void Describe(engine::TypeBuilder<BattlePauseManager>& b);
    void Start() override;

    // The top bar's return button: nothing while a piece is held; refused in the
    // tutorial's steps 2 to 4; else the pause.
    void OnReturnBtn();
    void OpenPausePop();
    void OpenExitPop();

    // The description bubble of the i-th trait in a grid of six columns.
    static const char* BubbleFor(size_t i);
    // A description as the bubble shows it: its values in the bubble's colour.
    static std::string BubbleText(std::string describe);

  private:
    void FindPops();
    void FillTraitGrid();
    void ShowInfo(size_t i, engine::GameObject* btn);
    void Continue();
};

}  // namespace game
