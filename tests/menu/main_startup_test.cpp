/*
 * Starts the game's managers in a nearly empty scene and checks that the startup steps run once
 * and in a fixed order, then checks how CenterManager opens and closes pop-ups. Each test begins
 * with a shut-down engine, an empty log and a fixed clock. The startup order is read from two
 * places, the log lines that StartupLog filters and the calls that StartupTrace collected, and
 * both must equal one expected list.
 */
#include <gtest/gtest.h>

#include "core/save_local_manager.h"
#include "core/startup_trace.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/io/clock.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"

using namespace game;

namespace {

struct MainStartupTest : ::testing::Test {
    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Log::Clear();
        // The zone, 8 * 60 minutes ahead of UTC, is fixed before the clock because the start time
        // is given as local time and would otherwise depend on the machine.
        engine::TimeZone::SetLocal(engine::TimeZone::Fixed(8 * 60));
        engine::Clock::UseSteppedClock(
            engine::DateTime::Of(2026, 1, 5, 10, 0, 0, engine::DateKind::Local));
        engine::SceneManager::CreateScene("Main");
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Clock::Reset();
    }
};

// Keeps the lines that begin with the startup prefix, in log order, and strips it. Both the match
// at position 0 and the cut work in bytes, so the multi-byte characters need no special care.
std::vector<std::string> StartupLog() {
    std::vector<std::string> out;
    for (auto& l : engine::Log::Lines())
        if (l.text.rfind("启动: ", 0) == 0)
            out.push_back(l.text.substr(std::string("启动: ").size()));
    return out;
}

}  // namespace

TEST_F(MainStartupTest, StepsRunOnceInTheFixedOrder) {
    // The canvas is created before MainManager, which must have found it by the end of the test.
    engine::GameObject::Create("Canvas");
    engine::GameObject::Create("Managers")->AddComponent<MainManager>();
    engine::Engine::RunFrame(1.0 / 60);
    // The second frame guards against repeats: a step that ran again would lengthen the list and
    // break the comparison.
    engine::Engine::RunFrame(1.0 / 60);
    // This list fixes both the order and the number of steps, so adding, dropping or moving a
    // startup step means changing it here as well.
    const std::vector<std::string> expected = {
        "SaveLocalManager.InitSaveData",
        "GameDataManager.Init",
        "MainManager.Init",
        "MainManager.InitUi",
        "CenterManager.Init",
        "SettingManager.Init",
        "ZhangjieManager.Init",
        "BattleManager.Init",
        "MoneyManager.Init",
        "EquipManager.Init",
        "ShopManager.Init",
        "TiliManager.Init",
        "TimeManager.Init",
        "RoleManager.Init",
        "NationMatchManager.Init",
        "GuideManager.Init",
        "NPCManager.Init",
        "AudioManager.Init",
        "OfflineManager.Init",
        "DungeonManager.Init",
        "TAManager.Init",
        "PushManager.Init",
        "InviteManager.Init",
        "NewcomerManager.Init",
        "HeadManager.Init",
        "RankManager.Init",
        "ZhaoChaManager.Init",
        "MainManager.CreateCheatPanel",
        "TopGridManager.UpdateTopGrid",
        "HeadManager.UpdateRed",
    };
    EXPECT_EQ(StartupLog(), expected);
    // What each step called, as the called functions noted it.
    EXPECT_EQ(StartupTrace::Calls(), expected);
    EXPECT_NE(MainManager::Instance()->Canvas(), nullptr);
    EXPECT_TRUE(SaveLocalManager::Instance()->hasSave());
}

// Opening again replaces the close action instead of adding to it, so one click runs only the
// second. The click comes without a frame in between: the button works as soon as OpenPop returns,
// before the opening animation has played.
TEST_F(MainStartupTest, OpeningAPopUpTwiceBindsOnlyTheLatestCloseAction) {
    auto* pop = engine::GameObject::Create("SomePop");
    pop->SetActive(false);
    auto* content = engine::GameObject::Create("content", pop);
    auto* close = engine::GameObject::Create("closeBtn", content);
    auto* button = close->AddComponent<engine::Button>();
    int first = 0, second = 0;
    auto* center = CenterManager::Instance();
    center->OpenPop(
        pop, [&] { ++first; }, false);
    center->OpenPop(
        pop, [&] { ++second; }, true);
    EXPECT_TRUE(pop->activeSelf());
    button->onClick.Invoke();
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(MainStartupTest, APopUpOpenedOnGameTimeStaysHiddenWhileTimeStandsStill) {
    auto* pop = engine::GameObject::Create("SomePop");
    auto* content = engine::GameObject::Create("content", pop);
    engine::Time::SetTimeScale(0);
    // With false as the last argument the animation follows game time. Thirty frames are half a
    // second, yet at time scale 0 the content stays at scale 0; the same thirty frames at scale 1
    // bring it to full size. A null close action is accepted.
    CenterManager::Instance()->OpenPop(pop, nullptr, false);
    for (int i = 0; i < 30; ++i) engine::Engine::RunFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(content->transform().localScale().x, 0);
    engine::Time::SetTimeScale(1);
    for (int i = 0; i < 30; ++i) engine::Engine::RunFrame(1.0 / 60);
    EXPECT_NEAR(content->transform().localScale().x, 1, 1e-3);
}
