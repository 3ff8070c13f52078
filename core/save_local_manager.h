#pragma once
// Owner of the save record for the whole run: copies it into the managers when
// the main scene starts, copies them back whenever the game saves, saves every
// 60 s of game time, and SaveAsJSON, the one call that saves at once.
#include <string>

#include "core/save.h"
#include "core/singleton.h"
#include "engine/scene/routine.h"

namespace game {

class SaveLocalManager : public Singleton<SaveLocalManager> {
  public:
    Save curSave;
    bool isNewUser = false;
    // Limited mode: set on the scene's component, never by code.
    bool isDaren = false;
    static void Describe(engine::TypeBuilder<SaveLocalManager>& b);

    void Start() override;

    // The login flow places the pulled (or a fresh) record before the main scene starts.
    void SetSave(Save save);
    bool hasSave() const { return hasSave_; }

    // First step of the main scene's start-up: copy-in, then the save routine.
    void InitSaveData();
    void InitSettingData();
    void WriteSaveData();
    void SaveAsJSON();
    void PostRemoteSave();

    // The record as the next push would carry it, without stamping the save time.
    Save PreviewSave() const;

    // A start-up that stopped (a configuration error) leaves managers half set up:
    // from then on nothing is written into the record or pushed.
    void MarkStartupFailed() { startupFailed_ = true; }
    bool startupFailed() const { return startupFailed_; }
    int pushCount() const { return pushCount_; }

  private:
    static void CopyOut(Save& s);
    engine::Routine SaveIe();
    bool hasSave_ = false;
    bool startupFailed_ = false;
    bool routineStarted_ = false;
    int pushCount_ = 0;
};

}  // namespace game
