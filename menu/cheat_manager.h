#pragma once
// Applies the developer-panel switch and the limited mode when the developer-panel
// object that start-up creates last starts.
#include "core/singleton.h"

namespace game {

class CheatManager : public Singleton<CheatManager> {
  public:
    // The developer panel shows: the scene's switch, or the setting "developer_panel".
    bool isCheat = false;

    // Whether this build shows the developer panel: the setting, else the switch on the
    // developer-panel template (read before the panel object exists). Every developer
    // control acts only while it holds, so a player's game has none.
    static bool PanelOn();

    void Awake() override;
    void Start() override;
    // Limited mode: the battle's developer panel off; hides the panel's battle,
    // equipment-limit and clear-save items and, a moment later, the chapter screen's
    // top-left entry grid.
    void DarenLimit();
    void DarenLimit2() {}

    static void Describe(engine::TypeBuilder<CheatManager>& b);

  private:
    // The chapter screen's developer and next-chapter buttons, by isCheat.
    void ShowButtons() const;
};

}  // namespace game
