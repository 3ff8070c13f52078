/*
 * Runs the attempts of the spot-the-difference game. Init checks the files once and sets ready_,
 * without which no attempt starts. StartGame resets the clock and PlayPair lays out the pictures,
 * score marks and hit buttons, then starts the countdown in UpdateGame. Taps go to OnCorrect or,
 * through ZhaoChaImage, to OnWrong; the last find or an empty clock leads to OnResult. Its pop-up
 * clears what was spawned, listed in desPool, before it starts the next attempt.
 */
#include "economy/zhaocha_manager.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/saved_value.h"
#include "core/startup_trace.h"
#include "core/time_manager.h"
#include "core/ui_nodes.h"
#include "engine/base/asset_paths.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"

namespace game {

using engine::GameObject;

namespace {

// StartGame writes the opening label as the fixed text "3:00", so the two have to change together.
constexpr int32_t kAttemptSeconds = 180;
constexpr int32_t kWrongTapSeconds = 30;

engine::Graphic* GraphicOf(GameObject* obj) {
    if (!obj) return nullptr;
    if (auto* image = obj->GetComponent<engine::Image>()) return image;
    return obj->GetComponent<engine::Text>();
}

// Fades in over 0.3 s and, 0.5 s later, out over 0.3 s; then runs done.
void Flash(engine::Graphic* g, std::function<void()> done) {
    if (!g) return;
    engine::Sequence s = engine::Tween::NewSequence();
    s.Append(engine::Tween::Fade(g, 1, 0.3f))
        .AppendInterval(0.5f)
        .Append(engine::Tween::Fade(g, 0, 0.3f));
    // Ties the sequence to the object, so that Tween::Kill on that object, as in OnWrong and
    // ClearObj, reaches it.
    s.SetTarget(g->gameObject());
    if (done) s.AppendCallback(std::move(done));
}

}  // namespace

// The strings are the names the scene-set values are registered under. They are separate from the
// C++ names, so renaming a member does not call for a new string.
void ZhaoChaManager::Describe(engine::TypeBuilder<ZhaoChaManager>& b) {
    b.Field("topImage", &ZhaoChaManager::topImage)
        .Field("downImage", &ZhaoChaManager::downImage)
        .Field("scoreTemplate", &ZhaoChaManager::scoreTemplate)
        .Field("hitTemplate", &ZhaoChaManager::hitTemplate)
        .Field("wrongTemplate", &ZhaoChaManager::wrongTemplate)
        .Field("topSprites", &ZhaoChaManager::topSprites)
        .Field("downSprites", &ZhaoChaManager::downSprites)
        .Field("levelcfgs", &ZhaoChaManager::levelcfgs)
        .Field("gameconfig", &ZhaoChaManager::gameconfig);
}

void ZhaoChaManager::Init() {
    StartupTrace::Note(this, __func__);
    // There is no upper limit besides the integer's own, because PairOfLevel maps levels beyond
    // the last pair back onto the pairs.
    ClampSaved(currentLevel, 1, std::numeric_limits<int32_t>::max(), "zhaoChaCurLevel");
    DownloadConfig([this] {
        // Every file is checked now, so that no attempt starts on a bad one.
        ready_ = false;
        pairPoints_.clear();
        // Logs the file and the reason. Each caller returns with it, which leaves ready_ false, so
        // pairs read before the fault are not played.
        auto fail = [](const std::string& file, const std::string& why) {
            engine::Log::Error("找不同配置错误: " + file + ": " + why);
        };
        const std::string folder = engine::SourceAssets() + "/";
        auto game = zhaocha::ReadText(folder + gameconfig);
        auto total =
            game ? zhaocha::ParseTotalLevel(*game) : engine::Result<int32_t>::Fail(game.error());
        if (!total) return fail(gameconfig, total.error());
        gameConfig.totalLevel = *total;
        const size_t n = static_cast<size_t>(*total);
        // Must come before the loop, which indexes levelcfgs up to n; PlayPair likewise indexes
        // both sprite lists on the strength of this test.
        if (topSprites.size() < n || downSprites.size() < n || levelcfgs.size() < n)
            return fail(gameconfig, "totalLevel " + std::to_string(n) +
                                        " needs as many pictures and level files");
        for (size_t p = 0; p < n; ++p) {
            // Each stage passes on the error of the one before, so the single test of parsed below
            // reports the first fault, whether in reading, JSON or points.
            auto text = zhaocha::ReadText(folder + levelcfgs[p]);
            auto points = text ? zhaocha::ParseLevelPoints(*text)
                               : engine::Result<std::string>::Fail(text.error());
            auto parsed = points
                              ? zhaocha::ParsePoints(*points)
                              : engine::Result<std::vector<zhaocha::Point>>::Fail(points.error());
            if (!parsed) return fail(levelcfgs[p], parsed.error());
            // Pushed in file order, so pair p is found at index p - 1.
            pairPoints_.push_back(std::move(parsed).value());
        }
        ready_ = true;
    });
    MainManager* main = MainManager::Instance();
    zhaochaPop = main->FindOnCanvas("Pop/zhaoChaChallengePop");
    zhaochaResultPop = main->FindOnCanvas("Pop/zhaoChaResultPop");
}

void ZhaoChaManager::DownloadConfig(const std::function<void()>& complete) {
    if (complete) complete();
}

void ZhaoChaManager::DownloadBundle(int32_t /*level*/, const std::function<void()>& complete) {
    if (complete) complete();
}

void ZhaoChaManager::EnterGame(std::function<void()> yes, std::function<void()> /*no*/) {
    // Tested before yes runs, so the game's screen does not open on refused files.
    if (!ready_) {
        engine::Log::Warning("找不同的配置未通过检查，无法开始");
        return;
    }
    if (yes) yes();
    StartGame(currentLevel, false);
}

// The countdown and the wrong-tap cost both change the time here, which keeps the label and
// leveltime in step. Reaching 0 does not end the attempt by itself; UpdateGame notices it.
void ZhaoChaManager::SetTime(int32_t seconds) {
    leveltime = std::max(0, seconds);
    ui::SetLabel(ui::Under(zhaochaPop, "top/time"), TimeManager::FormatTime(leveltime, 2));
}

// Both callers pass currentLevel, which is also what the label shows. A replay goes straight to
// PlayPair, and a new level goes through DownloadBundle first. Spawned objects of an earlier
// attempt are not removed here, so ClearObj has to run before.
void ZhaoChaManager::StartGame(int32_t level, bool isRePlay) {
    if (!ready_) return;
    // One clock: a running attempt's timer stops first.
    StopAllRoutines();
    // 1.
    const int32_t pair = zhaocha::PairOfLevel(level, gameConfig.totalLevel);
    // 2.
    ui::SetLabel(ui::Under(zhaochaPop, "top/level"), std::to_string(currentLevel));
    ui::SetLabel(ui::Under(zhaochaPop, "top/time"), "3:00");
    leveltime = kAttemptSeconds;
    // 3.
    ui::SetShown(ui::Under(zhaochaPop, "grid"), false);
    if (GameObject* wait = ui::Under(zhaochaPop, "wait")) {
        wait->SetActive(true);
        // The spin loops without end, so one left from an earlier start is stopped before another
        // is added to the same object.
        engine::Tween::Kill(wait);
        engine::Tween::LocalRotate(wait, {0, 0, 180}, 3, engine::RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    }
    // 4.
    if (isRePlay)
        PlayPair(pair);
    else
        DownloadBundle(level, [this, pair] { PlayPair(pair); });
}

// Builds the attempt for a pair counted from 1, then starts its clock last, when all is in place.
void ZhaoChaManager::PlayPair(int32_t pair) {
    // Pair 0 would wrap to a huge index, which the next test turns away along with pairs past the
    // end.
    const size_t p = static_cast<size_t>(pair - 1);
    if (p >= pairPoints_.size()) return;
    // 1.
    if (GameObject* wait = ui::Under(zhaochaPop, "wait")) {
        engine::Tween::Kill(wait);
        wait->SetActive(false);
    }
    ui::SetShown(ui::Under(zhaochaPop, "grid"), true);
    // 2.
    for (auto [picture, sprites] :
         {std::pair{topImage.get(), &topSprites}, std::pair{downImage.get(), &downSprites}})
        if (auto* image = picture ? picture->GetComponent<engine::Image>() : nullptr) {
            image->sprite = (*sprites)[p];
            image->SetNativeSize();
        }
    // 3.
    levelConfig.points.clear();
    const std::vector<zhaocha::Point>& points = pairPoints_[p];
    // Also the child index of the next score mark to tick, so it starts again at 0 with the new
    // marks.
    currrentStep = 0;
    // 4.
    GameObject* score = ui::Under(zhaochaPop, "top/score");
    // One mark for each difference. OnCorrect takes the number of children here as the number to
    // find, so a mark left from an earlier attempt would make the attempt unwinnable.
    for (size_t k = 0; k < points.size() && score && scoreTemplate; ++k) {
        GameObject* mark = engine::Instantiate(scoreTemplate.get(), score);
        mark->SetActive(true);
        ui::SetShown(mark->Find("correct"), false);
        ui::SetShown(mark->Find("wrong"), true);
        desPool.push_back(mark);
    }
    // 5. Two hit buttons a difference, one on each picture; either counts it once.
    for (const zhaocha::Point& point : points) {
        if (!hitTemplate || !topImage || !downImage) break;
        GameObject* t = engine::Instantiate(hitTemplate.get(), topImage.get());
        GameObject* d = engine::Instantiate(hitTemplate.get(), downImage.get());
        // The handler keeps these references and not raw pointers, and checks them when tapped, as
        // ClearObj may have destroyed the buttons.
        engine::Ref<GameObject> tRef(t), dRef(d);
        for (GameObject* btn : {t, d}) {
            btn->SetActive(true);
            // The same offset in both pictures, so the two buttons cover the same spot.
            btn->transform().SetAnchoredPosition(
                {static_cast<float>(point.x), static_cast<float>(point.y)});
            ui::Bind(btn, [tRef, dRef] {
                ZhaoChaManager::Instance()->OnCorrect(tRef.get(), dRef.get());
                // Both buttons lose their handler, so tapping the twin afterwards does not count
                // the difference again.
                for (GameObject* found : {tRef.get(), dRef.get()})
                    if (auto* button = found ? found->GetComponent<engine::Button>() : nullptr)
                        button->onClick.RemoveAllListeners();
            });
            desPool.push_back(btn);
        }
    }
    // 6.
    StartRoutine(UpdateGame(), "UpdateGame");
}

// Takes one second off after each wait. A wrong tap may lower leveltime during a wait, and the
// next tick goes on from the lower value.
engine::Routine ZhaoChaManager::UpdateGame() {
    // Game time: the attempt's clock.
    while (true) {
        if (leveltime <= 0) {
            // The label stays at zero for one more second, so an attempt without wrong taps is
            // lost after 181 seconds. A last difference found in that second still wins, because
            // OnResult stops this routine.
            co_await engine::WaitSeconds{1.f};
            OnResult(false);
            co_return;
        }
        co_await engine::WaitSeconds{1.f};
        SetTime(leveltime - 1);
    }
}

void ZhaoChaManager::OnCorrect(GameObject* t_btn, GameObject* d_btn) {
    // 1. The found difference shows, and its buttons take no more taps.
    for (GameObject* btn : {t_btn, d_btn})
        if (auto* image = btn ? btn->GetComponent<engine::Image>() : nullptr) {
            engine::Tween::Fade(image, 1, 0.3f);
            // A later tap on the same spot passes through to the picture, where ZhaoChaImage takes
            // it as a wrong one.
            image->raycastTarget = false;
        }
    // 2.
    GameObject* score = ui::Under(zhaochaPop, "top/score");
    // Marks are ticked in the order of finding, not in the order of the points, so the first find
    // ticks the first mark.
    if (GameObject* mark = score ? score->child(static_cast<size_t>(currrentStep)) : nullptr) {
        ui::SetShown(mark->Find("correct"), true);
        ui::SetShown(mark->Find("wrong"), false);
    }
    // 3.
    AddToCount(currrentStep, 1);
    // Compared after the count went up: with 5 marks, the fifth find makes it 5 and wins.
    if (!score || static_cast<size_t>(currrentStep) >= score->childCount()) OnResult(true);
}

// Shows a mark at the tap, takes off the penalty and flashes the tip. From 100 seconds the clock
// drops to 70, from 20 it stops at 0; the loss then comes from UpdateGame.
void ZhaoChaManager::OnWrong(engine::Vec3 pos) {
    // 1.
    if (wrongTemplate && zhaochaPop) {
        GameObject* mark = engine::Instantiate(wrongTemplate.get(), zhaochaPop.get());
        mark->SetActive(true);
        mark->transform().SetPosition(pos);
        // Pooled in case the attempt ends during the flash. If the flash finishes first, its
        // callback takes the mark out of the pool and destroys it.
        desPool.push_back(mark);
        engine::Ref<GameObject> shown(mark);
        Flash(GraphicOf(mark), [shown] {
            ZhaoChaManager* self = ZhaoChaManager::Instance();
            auto& pool = self->desPool;
            pool.erase(std::remove(pool.begin(), pool.end(), shown), pool.end());
            if (shown) engine::Destroy(shown.get());
        });
    }
    // 2.
    SetTime(leveltime - kWrongTapSeconds);
    // 3.
    if (engine::Graphic* tip = GraphicOf(ui::Under(zhaochaPop, "top/tip"))) {
        // A flash still running from the previous wrong tap is stopped, so two fades do not work
        // on the tip at once.
        engine::Tween::Kill(tip->gameObject());
        Flash(tip, nullptr);
    }
}

// Stops the clock before anything else, so a win cannot be followed by a time-out behind the
// pop-up.
void ZhaoChaManager::OnResult(bool isWin) {
    // 1.
    StopAllRoutines();
    GameObject* pop = zhaochaResultPop.get();
    if (!pop) return;
    // 5. The next attempt starts once per result, and the result pop-up goes with it, so
    // a win's button and then the close button do not skip a level.
    auto done = std::make_shared<bool>(false);
    engine::Ref<GameObject> shown(pop);
    // The pop-up and the buttons each hold a copy of this function, but the copies share one flag
    // through the shared pointer, so whichever runs first wins. The level goes up before StartGame
    // reads it, and ClearObj runs in between to empty the score container.
    auto next = [done, shown, isWin] {
        if (*done) return;
        *done = true;
        if (shown) shown->SetActive(false);
        ZhaoChaManager* self = ZhaoChaManager::Instance();
        if (isWin) AddToCount(self->currentLevel, 1);
        self->ClearObj();
        self->StartGame(self->currentLevel, !isWin);
    };
    // 2.
    CenterManager::Instance()->OpenPop(pop, next, false);
    // 3.
    ui::SetShown(pop->Find("content/win"), isWin);
    ui::SetShown(pop->Find("content/lose"), !isWin);
    // 4.
    for (const char* path : {"content/win/winBtn", "content/lose/loseBtn"})
        ui::Bind(pop->Find(path), [next] {
            AudioManager::Instance()->PlayAudio("按钮点击", false);
            next();
        });
}

void ZhaoChaManager::ClearObj() {
    // At once: the next attempt counts the score marks under "top/score".
    std::vector<engine::Ref<GameObject>> pool;
    // The pool is emptied before the first object goes, so the loop walks a private list that
    // nothing else can change.
    pool.swap(desPool);
    for (const engine::Ref<GameObject>& obj : pool)
        if (obj) {
            // Tweens are stopped while the object still exists, so that none goes on working on a
            // destroyed one.
            engine::Tween::Kill(obj.get());
            engine::DestroyImmediate(obj.get());
        }
}

// Abandons the running attempt without a result: currentLevel stays as it is, so the next
// EnterGame starts the same level afresh.
void ZhaoChaManager::ExitGame() {
    for (GameObject* picture : {topImage.get(), downImage.get()})
        if (auto* image = picture ? picture->GetComponent<engine::Image>() : nullptr)
            image->sprite.clear();
    StopAllRoutines();
    if (GameObject* wait = ui::Under(zhaochaPop, "wait")) engine::Tween::Kill(wait);
    ClearObj();
}

void ZhaoChaImage::OnPointerClick(engine::PointerEvent& e) {
    // A world position is passed because OnWrong puts its mark under the pop-up and not under the
    // tapped picture.
    ZhaoChaManager::Instance()->OnWrong(e.worldPosition);
}

}  // namespace game
