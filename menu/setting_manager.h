#pragma once
// Settings (the two volumes, the gift-code entry, the feedback form and the slider
// gesture) and the developer panel's wiring with the values it tunes for the gold
// challenge.
#include <string>

#include "core/singleton.h"

namespace game {

class SettingManager : public Singleton<SettingManager> {
  public:
    // Safety bounds of the two text fields, far above any real input: a pasted block
    // never builds an unbounded request or event.
    static constexpr int kCodeLimit = 256;
    static constexpr int kFeedbackLimit = 2000;
    static constexpr int32_t kFeedbackSentDaily = 20;

    float audioSliderValue = 1.f;  // saved: sound-effect volume, 0 to 1
    float musicSliderValue = 1.f;  // saved: music volume, 0 to 1
    int32_t feedbackCount = 0;     // saved: feedback forms sent today
    bool inCheckKeke = false;
    // Not saved: each run starts from the tables.
    bool equipLimit = true;           // battles need a full loadout
    int32_t goldInitSilverCount = 0;  // silver a gold-challenge battle starts with
    int32_t goldInitMaxTime = 0;      // seconds a gold-challenge run lasts

    engine::Ref<engine::GameObject> canvas, settingPop, codePop, feedbackPop, cheatPop;

    // After the tables are loaded: finds the pop-ups, then wires the developer panel
    // and the settings.
    void Init();
    void InitCheat();
    void InitSetting();
    void InitCodePop();
    void InFeedbackPop();

  private:
    void OpenSetting(bool fromBattle);
    void InitYizhan();
    void UpdateYizhan();
    engine::Routine CheckKeKe();
};

}  // namespace game
