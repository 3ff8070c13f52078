/*
 * Checks the shared helpers of ToolManager: delayed calls, the queue of return actions, saving
 * when the game goes to the background, sorting, and the fades and pop-up animations. Most tests
 * set the time scale to 0, which tells work that runs on real time from work that waits for game
 * time. Time moves only through Frames and RunFor, so the state can be read at a chosen moment in
 * the middle of a wait or a tween. The fixture puts the component on a new object for each test,
 * after the base fixture has set up the services.
 */
#include "core/tool_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save_local_manager.h"
#include "core/time_manager.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "tests/core/core_services_fixture.h"
#include "tests/support/today_rolled_over.h"

using engine::GameObject;
using game::ToolManager;

namespace {

struct ToolManagerTest : coretest::CoreServicesTest {
    ToolManager* tools = nullptr;
    void SetUp() override {
        CoreServicesTest::SetUp();
        tools = GameObject::Create("Managers")->AddComponent<ToolManager>();
    }
    engine::Image* FullScreen(const char* name) {
        GameObject* node = GameObject::Create(name, canvas);
        node->SetActive(false);
        return node->AddComponent<engine::Image>();
    }
};

}  // namespace

TEST_F(ToolManagerTest, DelaysWaitOnGameTimeOrRealTime) {
    int game = 0, real = 0, next = 0;
    tools->Delay(0, [&] { ++next; });
    EXPECT_EQ(next, 0);  // never inside the call
    Frames(1);
    EXPECT_EQ(next, 1);

    engine::Time::SetTimeScale(0);
    tools->Delay(1, [&] { ++game; });
    tools->DelayReal(1, [&] { ++real; });
    // Both delays are one second long, but at time scale 0 only the real one can count down.
    RunFor(1.05);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    RunFor(5);
    EXPECT_EQ(game, 0);

    // At three times the speed the held second passes in 1/3 s, and two seconds of game
    // time in about 0.67 s.
    int fast = 0;
    // The expected counts fit frames of 1/60 s: 19 frames at triple speed give 0.95 s of game time
    // and 21 give 1.05 s. For the two-second delay, 38 frames give 1.9 s and 41 give 2.05 s.
    engine::Time::SetTimeScale(3);
    tools->Delay(2, [&] { ++fast; });
    Frames(19);
    EXPECT_EQ(game, 0);
    Frames(2);
    EXPECT_EQ(game, 1);
    Frames(17);
    EXPECT_EQ(fast, 0);
    Frames(3);
    EXPECT_EQ(fast, 1);
    EXPECT_EQ(real, 1);
}

TEST_F(ToolManagerTest, DelaysEndWithTheirScene) {
    int ran = 0;
    tools->Delay(0.5f, [&] { ++ran; });
    // The second scene exists before the first one unloads. The run that follows lasts twice the
    // delay, so a callback that outlived its scene would show up in the count.
    engine::SceneManager::CreateScene("Other");
    engine::SceneManager::UnloadScene("MainScene");
    RunFor(1);
    EXPECT_EQ(ran, 0);
}

TEST_F(ToolManagerTest, ReturnQueueRunsEachEntryOnceUnderReEntry) {
    std::vector<std::string> shown;
    // Each pop-up closes at once, running the queue again from inside its own entry.
    auto popUp = [&](std::string name) {
        return [&, name] {
            shown.push_back(name);
            tools->ReturnMainAction();
        };
    };
    // One outer call shows all three, because each entry calls the queue again while it is still
    // running. An entry therefore has to leave the list before it runs; if it were still in front,
    // "a" would start itself again without end.
    tools->returnMainActionList = {popUp("a"), popUp("b"), popUp("c")};
    tools->ReturnMainAction();
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(tools->returnMainActionList.empty());

    // Pop-ups that wait for their close show one at a time, in queue order.
    shown.clear();
    auto waiting = [&](std::string name) { return [&, name] { shown.push_back(name); }; };
    tools->returnMainActionList = {waiting("x"), waiting("y"), waiting("z")};
    tools->ReturnMainAction();
    EXPECT_EQ(shown, std::vector<std::string>{"x"});
    tools->ReturnMainAction();
    tools->ReturnMainAction();
    tools->ReturnMainAction();  // empty: nothing
    EXPECT_EQ(shown, (std::vector<std::string>{"x", "y", "z"}));

    // An entry that refills the queue keeps every new entry.
    shown.clear();
    // The running entry assigns a new list over the one it came from, so the queue must hold the
    // callable outside the list while it runs. Removing the entry only after the run would drop
    // one of the new ones instead. Here the inner call shows n1, and n2 stays for the next call.
    tools->returnMainActionList = {[&] {
        tools->returnMainActionList = {waiting("n1"), waiting("n2")};
        tools->ReturnMainAction();
    }};
    tools->ReturnMainAction();
    EXPECT_EQ(shown, std::vector<std::string>{"n1"});
    ASSERT_EQ(tools->returnMainActionList.size(), 1u);
    tools->ReturnMainAction();
    EXPECT_EQ(shown, (std::vector<std::string>{"n1", "n2"}));
}

TEST_F(ToolManagerTest, BackgroundSavesAndTheReturnCatchesUpOnceAfterGameTime) {
    auto* saves = game::SaveLocalManager::Instance();
    saves->InitSaveData();
    // Today rolled over already: the return's day check pushes nothing of its own.
    testsupport::MarkTodayRolledOver();
    // Counted after the setup above, so the checks below see only the pushes made by pausing and
    // quitting.
    int pushes = saves->pushCount();
    engine::Time::SetTimeScale(0);  // a trait offer holds the battle
    engine::Engine::SetPaused(true);
    EXPECT_EQ(saves->pushCount(), pushes + 1);
    EXPECT_TRUE(tools->hasOffline);
    EXPECT_NE(game::TimeManager::Instance()->offlineTimeStr, "0");

    engine::Engine::SetPaused(false);
    EXPECT_FALSE(tools->hasOffline);
    // Two real seconds bring no catch-up, since its wait counts game time and the scale is still
    // 0.
    RunFor(2);
    EXPECT_FALSE(Logged(engine::LogLevel::Log, "游戏回到前台"));
    // With frames of 1/60 s, five frames are about 0.083 s and seven about 0.117 s, so the
    // catch-up falls between those two points once game time runs.
    engine::Time::SetTimeScale(1);
    Frames(5);
    EXPECT_FALSE(Logged(engine::LogLevel::Log, "游戏回到前台"));
    Frames(2);
    EXPECT_TRUE(Logged(engine::LogLevel::Log, "游戏回到前台"));

    // A second return without a background event does nothing.
    engine::Log::Clear();
    engine::Engine::SetPaused(false);
    // Calling the handler directly makes sure it runs with hasOffline already false, whatever the
    // engine does when its paused state does not change.
    tools->OnApplicationPause(false);
    RunFor(1);
    EXPECT_FALSE(Logged(engine::LogLevel::Log, "游戏回到前台"));

    engine::Engine::Quit();
    // One push came from the pause and one from quitting; the returns in between added none.
    EXPECT_EQ(saves->pushCount(), pushes + 2);
}

TEST_F(ToolManagerTest, SortsKeepOrderOfEqualValues) {
    // SortList orders the values from high to low and moves the keys along with them. Keys 20 and
    // 30 share the value 3 and keep their order, which gives 20, 30, 40, 10.
    std::vector<int> keys{10, 20, 30, 40}, values{1, 3, 3, 2};
    ToolManager::SortList(keys, values);
    EXPECT_EQ(values, (std::vector<int>{3, 3, 2, 1}));
    EXPECT_EQ(keys, (std::vector<int>{20, 30, 40, 10}));

    std::vector<int> shortKeys{1}, twoValues{1, 2};
    ToolManager::SortList(shortKeys, twoValues);  // refused, not overrun
    EXPECT_EQ(twoValues, (std::vector<int>{1, 2}));

    // The flag true sorts upwards by value and false downwards. The result is a separate map, so
    // damage itself still reads abc afterwards.
    engine::OrderedMap<std::string, float> damage{{"a", 5}, {"b", 9}, {"c", 1}};
    auto order = [](const engine::OrderedMap<std::string, float>& m) {
        std::string s;
        for (auto& [k, v] : m) s += k;
        return s;
    };
    EXPECT_EQ(order(ToolManager::SortDic(damage, false)), "bac");
    EXPECT_EQ(order(ToolManager::SortDic(damage, true)), "cab");
    EXPECT_EQ(order(damage), "abc");
}

TEST_F(ToolManagerTest, ClearChildImmediateLeavesNone) {
    GameObject* list = GameObject::Create("list", canvas);
    for (int i = 0; i < 3; ++i) GameObject::Create("cell", list);
    ToolManager::ClearChildImmediate(list);
    // No frame passes between the call and this check, so the children must be gone when the call
    // returns.
    EXPECT_EQ(list->childCount(), 0u);
}

TEST_F(ToolManagerTest, BlackFadeRunsOnRealTime) {
    // No pointer to this node is handed to tools, so keep its name and its place under the canvas.
    engine::Image* mask = FullScreen("mask");
    engine::Time::SetTimeScale(0);
    int shown = 0, hidden = 0;
    tools->ShowBlack([&] { ++shown; }, 0.5f);
    EXPECT_TRUE(mask->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(mask->color.a, 0);
    RunFor(0.6);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(mask->color.a, 1);
    // ShowBlack leaves the mask on at full alpha to cover the screen; it is HideBlack that
    // switches the node off when its fade ends.
    EXPECT_TRUE(mask->gameObject()->activeSelf());

    tools->HideBlack([&] { ++hidden; }, 0.5f);
    RunFor(0.6);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(mask->gameObject()->activeSelf());
}

TEST_F(ToolManagerTest, OpenAnimPutsTheDimmerBehindThePopUpWhileItOpens) {
    engine::Image* dimmer = FullScreen("TempMask");
    GameObject* pops = GameObject::Create("Pop", canvas);
    // This sibling keeps the pop-up off index 0, so the test shows the dimmer going directly in
    // front of the pop-up in the child order and not simply to the start.
    GameObject::Create("other", pops);
    GameObject* pop = GameObject::Create("SettlePop", pops);
    auto* shade = pop->AddComponent<engine::Image>();
    engine::Time::SetTimeScale(0);
    tools->OpenAnim(pop);
    EXPECT_EQ(dimmer->gameObject()->parent(), pops);
    EXPECT_EQ(dimmer->gameObject()->siblingIndex() + 1, pop->siblingIndex());
    EXPECT_TRUE(dimmer->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(shade->color.a, 0);
    // Once open, the pop-up is at full scale and its own image has faded in to 200/255, about
    // 0.78, while the dimmer goes back to the canvas, inactive and ready for the next pop-up.
    RunFor(0.4);
    EXPECT_NEAR(pop->transform().localScale().x, 1, 1e-4);
    EXPECT_NEAR(shade->color.a, 200 / 255.f, 1e-4);
    EXPECT_EQ(dimmer->gameObject()->parent(), canvas);
    EXPECT_FALSE(dimmer->gameObject()->activeSelf());
}

TEST_F(ToolManagerTest, FadesAndBounces) {
    GameObject* panel = GameObject::Create("panel", canvas);
    auto* image = panel->AddComponent<engine::Image>();
    image->color.a = 0.8f;
    GameObject* hidden = GameObject::Create("hidden", panel);
    hidden->SetActive(false);
    auto* skipped = hidden->AddComponent<engine::Image>();
    skipped->color.a = 0.5f;

    engine::Time::SetTimeScale(0);
    // The fade in starts from 0 and ends at the alpha the image had before the call, 0.8 and not
    // 1. It completes although the time scale is 0.
    ToolManager::ShowHideUi(panel, true, 0.2f, true);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_FLOAT_EQ(skipped->color.a, 0.5f);  // inactive at the call: untouched
    RunFor(0.3);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);

    ToolManager::ShowHideUi(panel, false, 0.2f, true);
    RunFor(0.2);
    EXPECT_LT(image->color.a, 0.1f);
    RunFor(0.1);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);  // back to its alpha once faded out

    engine::Time::SetTimeScale(1);
    // Starting at 2 shows that the bounce is relative to the current scale: it dips to 0.9 of it,
    // 1.8, by 0.1 s and is back at 2 by 0.25 s, with no tween left on the panel.
    panel->transform().SetLocalScale({2, 2, 2});
    ToolManager::ScaleTransOnClick(panel);
    RunFor(0.1);
    EXPECT_NEAR(panel->transform().localScale().x, 1.8f, 0.02f);
    RunFor(0.15);
    EXPECT_NEAR(panel->transform().localScale().x, 2.f, 1e-4);
    EXPECT_FALSE(engine::Tween::IsTweening(panel));
}
