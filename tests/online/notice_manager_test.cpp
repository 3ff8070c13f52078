/*
 * Drives the notice board through a hand-built pop-up with folding items. A stored mark tells a
 * first launch, which leaves the board closed and sets the mark, from later ones, which open it.
 * Tests therefore set the mark and build the items before the first frame, when the manager starts
 * and reads both. After that they press the buttons and look at the objects' flags and scales.
 */
#include "online/notice_manager.h"

#include <gtest/gtest.h>

#include "engine/io/preferences.h"
#include "engine/ui/widgets.h"
#include "tests/menu/manager_test_support.h"

using engine::GameObject;
using game::NoticeManager;

namespace {

struct NoticeTest : managertest::ManagerTest {
    GameObject* list = nullptr;

    void SetUp() override {
        ManagerTest::SetUp();
        // The mark is stored outside the scene and would carry over from another test, so it is
        // removed both here and in TearDown.
        engine::Preferences::DeleteKey("firstNotice");
        Node("NoticePop")->SetActive(false);
        Node("NoticePop/mask")->AddComponent<engine::Button>();
        Node("NoticePop/content/closeBtn")->AddComponent<engine::Button>();
        list = Node("NoticePop/content/grid/Viewport/Content");
    }
    void TearDown() override {
        engine::Preferences::DeleteKey("firstNotice");
        ManagerTest::TearDown();
    }
    // Makes the parts of one item by path and returns the item itself. The number must follow on
    // from the items before it.
    GameObject* Item(int k) {
        std::string at = "NoticePop/content/grid/Viewport/Content/item" + std::to_string(k);
        Node(at + "/titleBg/btn")->AddComponent<engine::Button>();
        Node(at + "/titleBg/arrowOpen");
        Node(at + "/titleBg/arrowClose");
        Node(at + "/bg/content");
        return Node(at);
    }
    static bool Open(GameObject* item) { return item->Find("bg")->activeSelf(); }
    static void Press(GameObject* button) {
        button->GetComponent<engine::Button>()->onClick.Invoke();
    }
};

}  // namespace

TEST_F(NoticeTest, TheFirstLaunchOnlyMarksTheBoardAndABadMarkCountsAsNone) {
    // A word where a number is expected reads as no mark, so this counts as a first launch.
    engine::Preferences::SetString("firstNotice", "yes");
    Item(0);
    NoticeManager* notice = NoticeManager::Instance();
    Frames(1);  // the scene starts
    EXPECT_FALSE(notice->CheckInNotice());
    EXPECT_EQ(engine::Preferences::GetInt("firstNotice", 0), 1);
    notice->Start();  // the next launch
    EXPECT_TRUE(notice->CheckInNotice());
}

TEST_F(NoticeTest, TitlesFoldAtOnceAndUnfoldGrowingIn) {
    engine::Preferences::SetInt("firstNotice", 1);
    GameObject* items[] = {Item(0), Item(1), Item(2)};
    int closed = 0;
    NoticeManager* notice = NoticeManager::Instance();
    notice->SetCloseAction([&] { ++closed; });
    Frames(1);
    // Of three items the first two start open and the rest folded.
    EXPECT_TRUE(Open(items[0]));
    EXPECT_TRUE(Open(items[1]));
    EXPECT_FALSE(Open(items[2]));
    EXPECT_TRUE(items[2]->Find("titleBg/arrowClose")->activeSelf());

    Press(items[0]->Find("titleBg/btn"));
    EXPECT_FALSE(Open(items[0]));
    Press(items[2]->Find("titleBg/btn"));
    GameObject* bg = items[2]->Find("bg");
    EXPECT_TRUE(Open(items[2]));
    // Unfolding shows the body at once but grows its height from 0, while the width stays at 1.
    // Folding needs no frames.
    EXPECT_FLOAT_EQ(bg->transform().localScale().y, 0);
    EXPECT_FLOAT_EQ(bg->transform().localScale().x, 1);
    Frames(10);
    float mid = bg->transform().localScale().y;
    EXPECT_GT(mid, 0);
    Frames(15);  // 0.35 s in all
    EXPECT_FLOAT_EQ(bg->transform().localScale().y, 1);
    EXPECT_TRUE(Open(items[2]));
    EXPECT_FALSE(Open(items[0]));

    Press(Node("NoticePop/content/closeBtn"));
    EXPECT_FALSE(notice->CheckInNotice());
    notice->OpenNoticePop();
    Press(Node("NoticePop/mask"));
    EXPECT_FALSE(notice->CheckInNotice());
    // The close button and the mask each ran the close action once.
    EXPECT_EQ(closed, 2);
}

TEST_F(NoticeTest, ABoardOfOneItemOpensThatOne) {
    engine::Preferences::SetInt("firstNotice", 1);
    GameObject* only = Item(0);
    NoticeManager::Instance();
    Frames(1);
    EXPECT_TRUE(Open(only));
}
