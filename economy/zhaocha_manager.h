#pragma once
// The spot-the-difference game: two versions of a picture, one above the other, and
// 180 seconds of game time to tap their differences; a wrong tap costs 30 seconds. A
// won attempt moves to the next level, a lost one repeats it. Its only saved state is
// the level.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "economy/zhaocha_files.h"
#include "engine/base/math.h"
#include "engine/scene/routine.h"
#include "engine/ui/events.h"

namespace game {

class ZhaoChaManager : public Singleton<ZhaoChaManager> {
  public:
    struct GameConfig {
        int32_t totalLevel = 0;
    };
    struct LevelConfig {
        std::string points;
        engine::Result<std::vector<zhaocha::Point>> GetPoints() const {
            return zhaocha::ParsePoints(points);
        }
    };

    int32_t currentLevel = 1;  // saved as zhaoChaCurLevel

    // Scene-set: the two pictures, the templates, and per pair its two sprites and its
    // level file; the game file. Files are named from the source assets.
    engine::Ref<engine::GameObject> topImage, downImage;
    engine::Ref<engine::GameObject> scoreTemplate, hitTemplate, wrongTemplate;
    std::vector<std::string> topSprites, downSprites, levelcfgs;
    std::string gameconfig;

    GameConfig gameConfig;
    LevelConfig levelConfig;
    engine::Ref<engine::GameObject> zhaochaPop, zhaochaResultPop;
    int32_t currrentStep = 0;  // differences found in the running attempt
    int32_t leveltime = 0;     // seconds left in it
    // Everything spawned for the running attempt, destroyed when it ends.
    std::vector<engine::Ref<engine::GameObject>> desPool;

    static void Describe(engine::TypeBuilder<ZhaoChaManager>& b);

    void Init();
    // Shows the game (yes) and starts an attempt at the current level; nothing when the
    // game's files were refused at start-up.
    void EnterGame(std::function<void()> yes, std::function<void()> no);
    void StartGame(int32_t level, bool isRePlay);
    void OnCorrect(engine::GameObject* t_btn, engine::GameObject* d_btn);
    void OnWrong(engine::Vec3 pos);
    void OnResult(bool isWin);
    void ClearObj();
    void ExitGame();
    // Nothing is fetched: each step's completion runs at once.
    void DownloadConfig(const std::function<void()>& complete);
    void DownloadBundle(int32_t level, const std::function<void()>& complete);
    // The files passed their checks at start-up.
    bool ready() const { return ready_; }

  private:
    void PlayPair(int32_t pair);
    engine::Routine UpdateGame();
    void SetTime(int32_t seconds);

    bool ready_ = false;
    // Each pair's points, read with the files at start-up.
    std::vector<std::vector<zhaocha::Point>> pairPoints_;
};

// On each picture: a tap that reaches the picture itself (no remaining difference's
// hit button over it) is a wrong tap at the tap's world position.
class ZhaoChaImage : public engine::Component, public engine::IPointerClickHandler {
  public:
    void OnPointerClick(engine::PointerEvent& e) override;
};

}  // namespace game
