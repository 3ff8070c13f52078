#pragma once
// Applies the developer-panel switch and the limited mode: the chapter screen's
// developer buttons are settled as soon as the scene loads, before the battle driver
// wires its panel from them; the battle's own switch when the component starts.
#include "core/singleton.h"

namespace game {

class CheatManager : public Singleton<CheatManager> {
  public:
    // The developer panel shows: the scene's switch, or the setting "developer_panel".
    bool isCheat = false;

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
