#pragma once
// Owner of the save record for the whole run: copies it into the managers when
// the main scene starts, copies them back whenever the game saves, saves every
// 60 s of game time, and SaveAsJSON, the one call that saves at once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/save.h"
#include "core/singleton.h"
#include "engine/io/http.h"
#include "engine/scene/routine.h"

namespace game {

class SaveLocalManager : public Singleton<SaveLocalManager> {
  public:
    Save curSave;
    bool isNewUser = false;
    // Limited mode: the scene's switch, or the setting "limited_mode"; never set by code.
    bool isDaren = false;
    static void Describe(engine::TypeBuilder<SaveLocalManager>& b);

    void Awake() override;
    void Start() override;

    // The platform's app id and the player's user id ("" before a login).
    std::string appid() const;
    std::string openId() const;

    // The login flow places the pulled (or a fresh) record before the main scene starts.
    void SetSave(Save save);
    bool hasSave() const { return hasSave_; }

    // The login's cloud step: the maintenance check, then the pull and the archive check.
    void GetRemoteSave();
    // A fresh record, and the end of the login.
    void GetLocalSave();
    // The record in an archive (signed, unsigned, packed or plain JSON), or none when
    // it is refused: a digest or an owner that does not match, a damaged payload.
    std::optional<Save> GetSaveFromRemoteJson(const std::string& data);
    void OpenFenghaoPop(int64_t jiefengTime);
    void OpenCheatingPop(std::function<void()> action);
    void OpenSaveErrorPop();

    // First step of the main scene's start-up: copy-in, then the save routine.
    void InitSaveData();
    void InitSettingData();
    void WriteSaveData();
    void SaveAsJSON();
    // One push in flight: a save made meanwhile waits, the newest replacing an older
    // one, and a retry carries the newest, so an older record never lands after a newer.
    void PostRemoteSave();
    // Blocks up to `seconds` of real time for the push in flight (the quit save),
    // sending the newest record itself when the push has not carried it yet.
    void AwaitPush(double seconds);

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
    void PullSave();
    void StartPush();
    void OnPushReply(int32_t code, const std::string& msg);
    std::string PushUrl() const;
    // Only a run whose managers took the record in may write it or push it.
    bool mayWrite() const { return saveInited_ && !startupFailed_; }

    struct PushState {
        bool inFlight = false;
        std::string newestBody;
        uint64_t newest = 0;          // saves made
        uint64_t attemptVersion = 0;  // the save the last attempt carried
        engine::HttpCall attempt;
    };
    PushState push_;
    bool banned_ = false;
    bool saveInited_ = false;
    bool hasSave_ = false;
    bool startupFailed_ = false;
    bool routineStarted_ = false;
    int pushCount_ = 0;
};

}  // namespace game
