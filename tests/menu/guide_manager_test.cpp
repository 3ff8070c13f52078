// The tutorial's highlight tools, the guide character's bubble and the unlock queue,
// on a canvas built from the paths they look up.
#include "menu/guide_manager.h"
#include "core/tool_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_hole_image.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/npc_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"
#include "tests/menu/manager_test_support.h"

using namespace game;

namespace {

// Builds the object tree that the guide manager looks up by path. The nodes have to exist before
// Init, and the masks start hidden so that a test can tell which one ShowMask turned on.
struct GuideTest : managertest::ManagerTest {
    GuideManager* guide = nullptr;
    engine::GameObject* blocker = nullptr;
    engine::RectHoleImage* hole = nullptr;

    void SetUp() override {
        ManagerTest::SetUp();
        engine::GameObject::Create("Tools")->AddComponent<ToolManager>();
        Node("Guide")->transform().isRect = true;
        blocker = Node("Guide/mask/0");
        Node("Guide/mask/1");
        hole = Node("Guide/mask/2")->AddComponent<engine::RectHoleImage>();
        Node("Guide/fangTrans/mergeTrans");
        for (auto* o : Node("Guide/mask")->children()) o->SetActive(false);
        guide = GuideManager::Instance();
        guide->Init();
    }
    static engine::Button* ButtonAt(const char* path) {
        // Reuses a button already on the node, so asking for the same path twice does not add a
        // second one.
        engine::GameObject* o = Node(path);
        auto* b = o->GetComponent<engine::Button>();
        return b ? b : o->AddComponent<engine::Button>();
    }
    // Runs 60 frames for a second, rounded to the nearest frame: 0.85 s is 51 frames and 0.05 s is
    // 3.
    static void RealSeconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(GuideTest, ALiftedButtonKeepsItsOwnClickAndGoesOnOnceAfterItsFirstClick) {
    engine::Button* refresh = ButtonAt("Battle/freeRollBtn");
    int ownClicks = 0, steps = 0;
    refresh->onClick.AddListener([&] { ++ownClicks; });
    engine::GameObject* target = refresh->gameObject();
    target->transform().isRect = true;
    target->transform().SetAnchoredPosition({100, -700});
    target->transform().SetRectSize({360, 180});
    // The arguments are the index of the mask, the object whose button is waited for, the step to
    // run after its click, and the area the hole surrounds. Here the button is its own area.
    ASSERT_TRUE(guide->ShowMask(
        2, target, [&] { ++steps; }, target));
    EXPECT_TRUE(hole->gameObject()->activeSelf());
    // The target is raised above the mask by a canvas with its own sorting order, and the
    // raycaster comes with it. Both are temporary and must be gone once the step has run.
    auto* lift = target->GetComponent<engine::Canvas>();
    ASSERT_NE(lift, nullptr);
    EXPECT_TRUE(lift->overrideSorting);
    EXPECT_EQ(lift->sortingOrder, 30);
    EXPECT_NE(target->GetComponent<engine::GraphicRaycaster>(), nullptr);
    // The hole closes in from far outside onto the target over 0.5 s of real time.
    engine::Vec2 centre = hole->material.GetVector("_Center");
    EXPECT_NEAR(centre.x, 100, 1e-3);
    EXPECT_NEAR(centre.y, -700, 1e-3);
    EXPECT_FLOAT_EQ(hole->material.GetFloat("_Width"), 1000);
    // With game time stopped, the closing of the hole and the wait before the step can finish only
    // if they run on real time.
    engine::Time::SetTimeScale(0);
    RealSeconds(0.6);
    // The material holds the target's size divided by 1.8: 360 gives 200 and 180 gives 100. The
    // hole() rectangle is back in canvas units, hence 360.
    EXPECT_NEAR(hole->material.GetFloat("_Width"), 200, 1e-3);
    EXPECT_NEAR(hole->material.GetFloat("_Height"), 100, 1e-3);
    EXPECT_NEAR(hole->hole().size().x, 360, 1e-2);
    // Two clicks inside the 0.02 s: the button's own click twice, the script once.
    refresh->onClick.Invoke();
    refresh->onClick.Invoke();
    EXPECT_EQ(ownClicks, 2);
    // No frame has run since the clicks, so the step is still waiting.
    EXPECT_EQ(steps, 0);
    RealSeconds(0.05);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(hole->gameObject()->activeSelf());
    EXPECT_EQ(target->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(target->GetComponent<engine::GraphicRaycaster>(), nullptr);
    // The added listener is gone; the button's own one stays.
    EXPECT_EQ(refresh->onClick.listenerCount(), 1u);
    // A further click reaches only the button's own listener: the step count stays at 1 while the
    // own count goes to 3.
    refresh->onClick.Invoke();
    RealSeconds(0.05);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(ownClicks, 3);
}

TEST_F(GuideTest, AMaskWithNothingToActOnIsNotShown) {
    // Stands for a mask shown earlier. The refused calls below must leave it alone, while the
    // accepted one at the end replaces it.
    blocker->SetActive(true);
    EXPECT_FALSE(guide->ShowMask(2, nullptr, nullptr, nullptr));
    EXPECT_FALSE(guide->ShowMask(0, nullptr, nullptr, nullptr));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "引导目标不存在"));
    // What was shown stays as it was; nothing new blocks the screen.
    EXPECT_TRUE(blocker->activeSelf());
    EXPECT_FALSE(hole->gameObject()->activeSelf());
    // A guide step on a missing button ends that guide with the chat hidden.
    Node("Guide/chat")->SetActive(true);
    NPCManager::Instance()->Init();
    EXPECT_FALSE(guide::MaskOn(nullptr, [] {}));
    EXPECT_FALSE(Node("Guide/chat")->activeSelf());
    // A hole without a button stays until the next mask.
    engine::GameObject* area = guide->GetFangTrans("合成区域");
    EXPECT_TRUE(guide->ShowMask(2, nullptr, nullptr, area));
    EXPECT_FALSE(blocker->activeSelf());
    // Far longer than the 0.5 s the hole takes to close, to show that no timer removes it.
    RealSeconds(2);
    EXPECT_TRUE(hole->gameObject()->activeSelf());
}

// Adds the chat nodes and the role table before the NPC manager's Init. There is one picture node
// for each role name, under exactly that name, because the speaker is found by it.
struct ChatTest : GuideTest {
    engine::Text* label = nullptr;
    engine::GameObject* arrow = nullptr;
    engine::Button* quick = nullptr;
    void SetUp() override {
        GuideTest::SetUp();
        label = Node("Guide/chat/content/content")->AddComponent<engine::Text>();
        for (const char* role : {"行脚客", "冰霜骑士"})
            Node(std::string("Guide/chat/content/roleAnimaUI/") + role);
        arrow = Node("Guide/chat/content/arrow");
        arrow->transform().SetLocalPosition({300, -100, 0});
        quick = ButtonAt("Guide/chat/quickBtn");
        ButtonAt("Guide/chat/skipBtn");
        Node("Guide/chat")->SetActive(false);
        RoleManager::Instance()->roleNameList = {"行脚客", "冰霜骑士"};
        NPCManager::Instance()->Init();
        Frames(10);  // the arrow's resting place
    }
    void TearDown() override {
        // The aspect test changes the static screen size, so it is put back here even when a check
        // in the test fails.
        engine::Screen::SetSize(1080, 2333);
        GuideTest::TearDown();
    }
};

TEST_F(ChatTest, TheBubbleHeightFollowsTheScreensAspect) {
    // The height passed in holds for an aspect of 2.16 and shrinks in proportion on shorter
    // screens: at 1000 x 1780, -700 * 1.78 / 2.16 = -576.85, and at 2.16 itself it stays at -700.
    struct Case {
        int w, h;
        float y;
    } cases[] = {{1000, 1780, -576.85f}, {1000, 2160, -700.f}, {1080, 1920, -576.13f}};
    for (const auto& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        NPCManager::Instance()->ShowChat("刷新商店", {0, -700, 0});
        EXPECT_NEAR(Node("Guide/chat/content")->transform().localPosition().y, c.y, 0.01)
            << c.w << "x" << c.h;
    }
}

TEST_F(ChatTest, ALineTypesOnRealTimeAndTheQuickButtonFinishesIt) {
    NPCManager* npc = NPCManager::Instance();
    RoleManager::Instance()->inUseRole.clear();
    // Stops game time, so the typing and the arrow must move on real time.
    engine::Time::SetTimeScale(0);
    npc->ShowChat("全国大赛通关", {0, 0, 0});
    const std::string line = npc->playerChatList.at("全国大赛通关")[0];
    EXPECT_EQ(label->characterCount(), 43);
    EXPECT_TRUE(Node("Guide/chat")->activeSelf());
    // With no role in use, the first role of the table speaks.
    EXPECT_TRUE(Node("Guide/chat/content/roleAnimaUI/行脚客")->activeSelf());
    EXPECT_FALSE(Node("Guide/chat/content/roleAnimaUI/冰霜骑士")->activeSelf());
    EXPECT_TRUE(quick->gameObject()->activeSelf());
    EXPECT_FALSE(arrow->activeSelf());
    // The line is still typing after 2.1 s and complete by 2.2 s, about 0.05 s for each of its 43
    // characters. The arrow and the quick button swap only when it is complete.
    RealSeconds(2.1);
    EXPECT_LT(label->visibleCharacters(), 43);
    EXPECT_FALSE(arrow->activeSelf());
    RealSeconds(0.1);
    EXPECT_EQ(label->visibleCharacters(), 43);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_FALSE(quick->gameObject()->activeSelf());
    // The arrow bobs 7 down and back.
    RealSeconds(0.45);
    // Down from the resting y of -100 by 7, with a tolerance for the exact moment in the swing.
    EXPECT_NEAR(arrow->transform().localPosition().y, -107, 1);

    // A new line replaces the old; the quick button shows all of it at once.
    RoleManager::Instance()->inUseRole = "冰霜骑士";
    npc->ShowChat("休整", {0, 0, 0});
    EXPECT_TRUE(Node("Guide/chat/content/roleAnimaUI/冰霜骑士")->activeSelf());
    // Long enough for typing to begin but not to end, so the button has something to finish.
    RealSeconds(0.1);
    quick->onClick.Invoke();
    EXPECT_EQ(label->text(), npc->playerChatList.at("休整")[0]);
    // A line that types to its end leaves the count at its length; the quick button leaves -1
    // instead, with the whole text shown.
    EXPECT_EQ(label->visibleCharacters(), -1);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_FALSE(quick->gameObject()->activeSelf());
    // Typing that went on after the button would have time to show itself here by changing the
    // text.
    RealSeconds(2);
    EXPECT_EQ(label->text(), npc->playerChatList.at("休整")[0]);
    RoleManager::Instance()->inUseRole.clear();
}

// An unknown key is reported with its name in the log, and the chat stays hidden as SetUp left it.
TEST_F(ChatTest, AKeyOutsideTheTableShowsNothing) {
    NPCManager::Instance()->ShowChat("不存在", {0, 0, 0});
    EXPECT_FALSE(Node("Guide/chat")->activeSelf());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "不存在"));
}

struct UnlockQueueTest : GuideTest {
    engine::Text* title = nullptr;
    engine::Text* name = nullptr;
    engine::Button* back = nullptr;
    void SetUp() override {
        GuideTest::SetUp();
        title = Node("Pop/newPop/titleBg/title")->AddComponent<engine::Text>();
        name = Node("Pop/newPop/name")->AddComponent<engine::Text>();
        back = ButtonAt("Pop/newPop/backBtn");
        Node("Pop/newPop/lock/lock");
        Node("Pop/newPop/target/glow");
        Node("Pop/newPop")->SetActive(false);
        // The base SetUp ran Init before the pop-up nodes existed, so it is run again now that
        // they can be found.
        guide->Init();
        EquipManager* equip = EquipManager::Instance();
        equip->nameList = {"匕首", "长剑", "弓箭", "手套"};
        // Parallel to the names above: the second and third pieces open with chapter 1 and the
        // fourth with chapter 2. In the next list, the last two slots open with chapters 2 and 4.
        equip->unlockParamList = {0, 1, 1, 2};
        equip->spaceUnlockLevelList = {0, 0, 0, 0, 0, 0, 2, 4};
        RoleManager::Instance()->enterUnlockZhangjie = 3;
        NationMatchManager::Instance()->enterUnlockZhangjie = 5;
    }
    // What the pop-up shows now, then the next one after its back button, and so on.
    std::vector<std::string> Shown() {
        std::vector<std::string> seen;
        engine::GameObject* pop = Node("Pop/newPop");
        // The bound ends the loop if the pop-up never closes. No frames run here, so the texts
        // must be set as soon as a pop-up opens, and the back button must work before its
        // animation is over.
        for (int i = 0; i < 6 && pop->activeSelf(); ++i) {
            seen.push_back(title->text() + ":" + name->text());
            back->onClick.Invoke();
        }
        return seen;
    }
};

TEST_F(UnlockQueueTest, AChapterQueuesItsPiecesThenASlotOrASystem) {
    struct Case {
        const char* what;
        int level;  // the chapter just passed is level - 1
        int roleChapter, nationChapter;
        std::vector<std::string> shown;
    } cases[] = {
        {"pieces only", 2, 3, 5, {"解锁新装备:长剑", "解锁新装备:弓箭"}},
        {"a piece and a slot", 3, 3, 5, {"解锁新装备:手套", "解锁新上阵位置:新槽位"}},
        {"a slot hides the system of its chapter",
         3,
         2,
         5,
         {"解锁新装备:手套", "解锁新上阵位置:新槽位"}},
        {"the role system", 4, 3, 5, {"解锁新系统:角色系统"}},
        {"the national match", 6, 3, 5, {"解锁新系统:全国大赛系统"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The queue looks at the chapter before this level. Level 3 means chapter 2, which brings
        // the fourth piece and a slot; level 4 means chapter 3, which has neither and so shows the
        // role system.
        ZhangjieManager::Instance()->curZhangjieLevel = c.level;
        RoleManager::Instance()->enterUnlockZhangjie = c.roleChapter;
        NationMatchManager::Instance()->enterUnlockZhangjie = c.nationChapter;
        guide->ReturnNewTip();
        EXPECT_EQ(Shown(), c.shown);
        // Confirms that the last back click closed the pop-up, rather than the loop reaching its
        // bound, so the next case starts with an empty queue.
        EXPECT_FALSE(Node("Pop/newPop")->activeSelf());
    }
}

TEST_F(UnlockQueueTest, ThePadlockShakesOnRealTimeBeforeTheTitleAndTheBackButton) {
    engine::Time::SetTimeScale(0);
    // The parts appear in stages: the padlock alone, then the title by 0.85 s, the name by 1.2 s
    // and the back button by 1.55 s. Checking what is still hidden at each stop fixes the order as
    // well as the times.
    guide->ShowNewPop("槽位", "", nullptr);
    EXPECT_TRUE(Node("Pop/newPop/lock")->activeSelf());
    EXPECT_FALSE(Node("Pop/newPop/titleBg")->activeSelf());
    EXPECT_FALSE(back->gameObject()->activeSelf());
    RealSeconds(0.85);
    EXPECT_FALSE(Node("Pop/newPop/lock")->activeSelf());
    EXPECT_TRUE(Node("Pop/newPop/titleBg")->activeSelf());
    EXPECT_FALSE(Node("Pop/newPop/name")->activeSelf());
    RealSeconds(0.35);
    EXPECT_TRUE(Node("Pop/newPop/name")->activeSelf());
    EXPECT_FALSE(back->gameObject()->activeSelf());
    RealSeconds(0.35);
    EXPECT_TRUE(back->gameObject()->activeSelf());
    // By the time the back button appears, the name has settled at its full scale.
    EXPECT_FLOAT_EQ(Node("Pop/newPop/name")->transform().localScale().x, 1.f);
}

}  // namespace
