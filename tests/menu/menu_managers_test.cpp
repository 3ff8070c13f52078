/*
 * Checks the guide, chat, settings, tab, cheat and pop-up managers one at a time. A typical test
 * builds the node paths a manager looks up, calls its Init or Start, and then reads public fields
 * or the nodes' active state. Nodes and source values must be in place before that call. Several
 * tests set the time scale to 0 to tell work that runs on game time from work that runs on real
 * time.
 */
#include "economy/dungeon_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/cheat_manager.h"
#include "menu/guide_manager.h"
#include "menu/npc_manager.h"
#include "menu/setting_manager.h"
#include "tests/menu/manager_test_support.h"

using namespace game;

namespace {
struct MenuManagersTest : managertest::ManagerTest {};
}  // namespace

TEST_F(MenuManagersTest, TheTrialGuideNeedsAnEarlyStepAFirstChapterAndNoEarlierRun) {
    struct Case {
        int step;
        bool finished;
        int chapter;
        // Each refused row breaks a single condition: step 6 is one past the last allowed step,
        // the next row has already finished the trial, and the last is in chapter 2.
        bool could;
    } cases[] = {
        {5, false, 1, true}, {6, false, 1, false}, {1, true, 1, false}, {5, false, 2, false}};
    GuideManager* guide = GuideManager::Instance();
    for (const auto& c : cases) {
        guide->guideStep = c.step;
        guide->tryDoulbeGuideFinish = c.finished;
        ZhangjieManager::Instance()->curZhangjieLevel = c.chapter;
        EXPECT_EQ(guide->CheckCouldDoubleGuide(), c.could) << c.step << c.finished << c.chapter;
    }
}

TEST_F(MenuManagersTest, GuideFindsItsAreasAndHidesEveryMask) {
    engine::GameObject* area = Node("Guide/fangTrans");
    engine::GameObject* merge = Node("Guide/fangTrans/mergeTrans");
    // The mask gets only children 0 and 2, so Init and HideMask must cope with the gap. HideMask
    // has to switch off both.
    engine::GameObject* blocker = Node("Guide/mask/0");
    engine::GameObject* hole = Node("Guide/mask/2");
    GuideManager* guide = GuideManager::Instance();
    guide->Init();
    EXPECT_EQ(guide->GetFangTrans("合成区域"), merge);
    EXPECT_EQ(guide->GetFangTrans(""), area);
    guide->HideMask();
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_FALSE(hole->activeSelf());
}

TEST_F(MenuManagersTest, ChatTableHoldsOneLinePerKeyAndTheArrowRestIsTakenOnGameTime) {
    // Placed before Init so that there is a position to pick up; 120 is the value expected at the
    // end.
    Node("Guide/chat/content/arrow")->transform().SetLocalPosition({0, 120, 0});
    NPCManager* npc = NPCManager::Instance();
    npc->Init();
    ASSERT_EQ(npc->playerChatList.size(), 25u);
    for (const auto& [key, lines] : npc->playerChatList) EXPECT_EQ(lines.size(), 1u) << key;
    EXPECT_EQ(npc->playerChatList.at("休整")[0], "击败了一波敌人，我们来休整一下");
    engine::Time::SetTimeScale(0);
    // The rest position is read after a short delay on game time. Thirty frames at scale 0 leave
    // it at 0, while ten frames at scale 1, a sixth of a second, are enough for 120 to arrive.
    Frames(30);
    EXPECT_EQ(npc->arrowInitPos.y, 0.f);
    engine::Time::SetTimeScale(1);
    Frames(10);
    EXPECT_EQ(npc->arrowInitPos.y, 120.f);
}

TEST_F(MenuManagersTest, SettingsStartFromTheSaveDefaultsAndTheGoldChallengeTable) {
    SettingManager* settings = SettingManager::Instance();
    EXPECT_EQ(settings->audioSliderValue, 1.f);
    EXPECT_EQ(settings->musicSliderValue, 1.f);
    EXPECT_TRUE(settings->equipLimit);
    // Init copies these two values from DungeonManager, so they are set first.
    DungeonManager::Instance()->goldInitSilverCount = 7000;
    DungeonManager::Instance()->goldClgMaxTime = 600;
    // Moved away from its default so that the check below can show Init setting it back to true.
    settings->equipLimit = false;
    settings->Init();
    EXPECT_TRUE(settings->equipLimit);
    EXPECT_EQ(settings->goldInitSilverCount, 7000);  // the panel's bounds apply to its buttons only
    EXPECT_EQ(settings->goldInitMaxTime, 600);
}

TEST_F(MenuManagersTest, CenterStartsOnTheChapterTabAndFindsTheTabScreens) {
    engine::GameObject* shop = Node("MainTab/ShopTab");
    Node("Down/grid");
    CenterManager* center = CenterManager::Instance();
    EXPECT_EQ(center->curTabIndex, 2);
    center->Init();
    EXPECT_EQ(center->shopTab.get(), shop);
    EXPECT_TRUE(center->downGrid);
    // No role tab was built. Init leaves its field empty and still fills in the others.
    EXPECT_FALSE(center->roleTab);
}

TEST_F(MenuManagersTest, TheDeveloperSwitchShowsTheChapterButtonsAndLimitedModeHidesItems) {
    engine::GameObject* cheatBtn = Node("MainTab/ZhangjieTab/cheatBtn");
    engine::GameObject* nextBtn = Node("MainTab/ZhangjieTab/nextZjBtn");
    engine::GameObject* grid = Node("MainTab/ZhangjieTab/topLeftGrid");
    engine::GameObject* clearSave = Node("Pop/configPop/content/grid/其他/clearSave");
    CheatManager* cheat = engine::GameObject::Create("cheat")->AddComponent<CheatManager>();
    // The first frame runs Start while isCheat is still false, which hides both buttons.
    Frames(1);
    EXPECT_FALSE(cheatBtn->activeSelf());
    EXPECT_FALSE(nextBtn->activeSelf());
    cheat->isCheat = true;
    // Start is called by hand because the flag is only acted on there; changing isCheat alone
    // would leave the buttons hidden.
    cheat->Start();
    EXPECT_TRUE(cheatBtn->activeSelf());
    cheat->DarenLimit();
    EXPECT_FALSE(clearSave->activeSelf());
    EXPECT_TRUE(grid->activeSelf());
    // Limited mode hides clearSave at once but topLeftGrid only after a delay, which six frames, a
    // tenth of a second, are enough to cover.
    Frames(6);
    EXPECT_FALSE(grid->activeSelf());
}

TEST_F(MenuManagersTest, OpenPopScalesTheContentInAndItsCloseButtonRunsTheLatestAction) {
    engine::GameObject* pop = Node("Pop/rewardPop");
    pop->SetActive(false);
    engine::GameObject* content = Node("Pop/rewardPop/content");
    auto* close = Node("Pop/rewardPop/content/closeBtn")->AddComponent<engine::Button>();
    int first = 0, second = 0;
    CenterManager* center = CenterManager::Instance();
    engine::Time::SetTimeScale(0);
    center->OpenPop(
        pop, [&] { ++first; }, false);
    EXPECT_TRUE(pop->activeSelf());
    Frames(30);
    EXPECT_EQ(content->transform().localScale().x, 0.f);  // game time stands still
    // Passing true moves the animation to real time, so the second opening reaches full size
    // although the time scale is still 0. It also takes over from the first opening, whose
    // animation was stuck at the start, and replaces its close action.
    center->OpenPop(
        pop, [&] { ++second; }, true);
    Frames(30);
    EXPECT_FLOAT_EQ(content->transform().localScale().x, 1.f);
    close->onClick.Invoke();
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(MenuManagersTest, CanvasLiftsComeAndGo) {
    engine::GameObject* card = Node("MainTab/EquipTab/card");
    GuideManager* guide = GuideManager::Instance();
    // Must be harmless on an object that never had a canvas, so callers need not check first.
    guide->RemoveCanvas(card);  // nothing to remove
    guide->AddCanvas(card, 30);
    auto* canvas = card->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 30);
    EXPECT_NE(card->GetComponent<engine::GraphicRaycaster>(), nullptr);
    // Removal takes the raycaster away along with the canvas; both were added by the one AddCanvas
    // call.
    guide->RemoveCanvas(card);
    EXPECT_EQ(card->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(card->GetComponent<engine::GraphicRaycaster>(), nullptr);
}

TEST_F(MenuManagersTest, TheDragFingerLoopsOnRealTimeUntilHidden) {
    engine::GameObject* finger = Node("Guide/finger");
    GuideManager* guide = GuideManager::Instance();
    guide->Init();
    engine::Time::SetTimeScale(0);
    guide->ShowDragFinger({0, 0, 0}, {100, 0, 0});
    // Halfway through the move only the bounds are checked, so the test does not depend on the
    // easing curve.
    Frames(45);  // 0.75 s of the 1.5-s move
    float x = finger->transform().position().x;
    EXPECT_GT(x, 0.f);
    EXPECT_LT(x, 100.f);
    guide->HideFinger();
    // By now 75 frames, or 1.25 s, have passed, still within the 1.5-s move. A move that
    // HideFinger had failed to stop would therefore have changed x, which is why the exact
    // comparison below is meaningful.
    Frames(30);
    EXPECT_FALSE(finger->activeSelf());
    EXPECT_EQ(finger->transform().position().x, x);
}
