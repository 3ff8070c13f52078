// The newcomer event: its window from the creating day's midnight, the cells' three
// states on the shipped prefab, and the scroll position that shows the first unclaimed
// cell.
#include <string>

#include "core/save_local_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/motion/motion_components.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/widgets.h"
#include "tests/menu/manager_test_support.h"

using namespace game;

namespace {

struct NewcomerTest : managertest::ManagerTest {
    NewcomerManager* newcomer = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        newcomer = NewcomerManager::Instance();
        newcomer->keepTime = 7;
    }
    // A new account made at that local time (the tests' zone is UTC).
    void NewAccountAt(const char* iso) {
        SetClock(iso);
        SaveLocalManager::Instance()->isNewUser = true;
        newcomer->CheakUser();
    }
};

TEST_F(NewcomerTest, TheWindowRunsFromTheCreatingDaysMidnight) {
    // The codes are of date-times without a zone: 2026-01-05 00:00 is this one.
    NewAccountAt("2026-01-05T10:00:00Z");
    EXPECT_EQ(newcomer->startTime, "639031680000000000");
    EXPECT_EQ(newcomer->endTime, "639037728000000000");  // seven days later

    // Made a minute before midnight: six days and a minute.
    NewAccountAt("2026-01-05T23:59:00Z");
    EXPECT_EQ(newcomer->startTime, "639031680000000000");
    SetClock("2026-01-12T00:00:00Z");
    EXPECT_TRUE(newcomer->InActivity());
    SetClock("2026-01-12T00:00:01Z");
    EXPECT_FALSE(newcomer->InActivity());

    // With no days the window closes at the start of the creating day.
    newcomer->keepTime = 0;
    NewAccountAt("2026-01-05T00:00:00Z");
    EXPECT_TRUE(newcomer->InActivity());
    SetClock("2026-01-05T00:00:01Z");
    EXPECT_FALSE(newcomer->InActivity());

    // A login that did not make the account sets nothing.
    newcomer->startTime = newcomer->endTime = "";
    SaveLocalManager::Instance()->isNewUser = false;
    newcomer->CheakUser();
    EXPECT_EQ(newcomer->startTime, "");
    EXPECT_FALSE(newcomer->InActivity());
}

TEST_F(NewcomerTest, TheScrollShowsTheFirstUnclaimedCellWhereThereIsRoom) {
    struct Case {
        int32_t k, n;
        float at;  // -1: left alone
    } cases[] = {{1, 6, -1}, {4, 6, -1}, {0, 8, -1}, {1, 8, 0},     {2, 8, 0.5f},
                 {3, 8, 1},  {8, 8, 1},  {1, 12, 0}, {4, 12, 0.5f}, {12, 12, 1}};
    for (const Case& c : cases) {
        const auto at = NewcomerManager::ScrollPosition(c.k, c.n);
        if (c.at < 0)
            EXPECT_FALSE(at) << c.k << " of " << c.n;
        else
            EXPECT_FLOAT_EQ(at.value_or(-1), c.at) << c.k << " of " << c.n;
    }
}

struct NewcomerCellsTest : NewcomerTest {
    void SetUp() override {
        NewcomerTest::SetUp();
        engine::RegisterUiComponents();
        engine::RegisterMotionComponents();
        ASSERT_EQ(AddShippedScene(R"([{"name": "Canvas", "size": [1080, 2333], "children": [
                     {"name": "Pop", "anchor": [0, 0, 1, 1], "size": [0, 0],
                      "children": [{"include": "main/newcomer_pop.json"}]}]}])",
                                  "newcomer_test.json"),
                  "");
        newcomer->newComerPop = engine::Find("Canvas/Pop/newComerPop");
        newcomer->cellTemplate = engine::Find("Canvas/Pop/newComerPop/templates/cell");
        newcomer->enterTemplate =
            engine::Find("Canvas/Pop/newComerPop/templates/newComerEnterTemplate");
        newcomer->cellbgsprites = {"bg0", "bg1", "bg2"};
        newcomer->cellrewardbgsprites = {"frame0", "frame1", "frame2"};
        newcomer->cellpointsprites = {"point0", "point1", "point2"};
        newcomer->rewardData = {{1, "钻石_100"}, {2, "普通随机碎片_10"}, {3, "免广告券_3"}};
        newcomer->startTime = "639031680000000000";
        newcomer->endTime = "639037728000000000";
        SetClock("2026-01-06T12:00:00Z");
        // A fake entry under the canvas, so the pop can be opened by its button.
        newcomer->enterBtn =
            engine::Instantiate(newcomer->enterTemplate.get(), engine::Find("Canvas"));
        newcomer->enterBtn->SetActive(true);
        newcomer->SetView();
    }
    static engine::GameObject* Cell(int key) {
        // The last configured key is the first cell.
        return engine::Find("Canvas/Pop/newComerPop/content/scroll/Viewport/Content")
            ->child(static_cast<size_t>(3 - key));
    }
    static bool Shown(int key, const char* node) { return Cell(key)->Find(node)->activeSelf(); }
    static std::string Sprite(int key, const char* node) {
        return Cell(key)->Find(node)->GetComponent<engine::Image>()->sprite;
    }
};

TEST_F(NewcomerCellsTest, EachCellShowsItsState) {
    ZhangjieManager::Instance()->curZhangjieLevel = 3;  // chapters 1 and 2 passed
    newcomer->recordRewardData.Reset({1});
    ASSERT_TRUE(newcomer->enterBtn);
    ASSERT_NE(newcomer->enterBtn->GetComponent<engine::Button>(), nullptr);
    newcomer->enterBtn->GetComponent<engine::Button>()->onClick.Invoke();
    ASSERT_EQ(engine::Find("Canvas/Pop/newComerPop/content/scroll/Viewport/Content")->childCount(),
              3u);
    struct Case {
        int key;
        const char* status;
        const char* bg;
        bool press, pressbg, outline, light;
        float alpha;
    } cases[] = {
        // Claimed, but the smallest key: no marks of the path before it.
        {1, "staus_completed", "bg0", false, false, false, false, 0.5f},
        {2, "staus_red", "bg1", true, true, true, true, 1},
        {3, "staus_lock", "bg2", false, true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (const char* status : {"staus_lock", "staus_red", "staus_completed"})
            EXPECT_EQ(Shown(c.key, status), std::string(status) == c.status) << status;
        EXPECT_EQ(Sprite(c.key, "bg"), c.bg);
        EXPECT_EQ(Shown(c.key, "press"), c.press);
        EXPECT_EQ(Shown(c.key, "pressbg"), c.pressbg);
        EXPECT_EQ(Shown(c.key, "info_outline"), c.outline);
        EXPECT_EQ(Shown(c.key, "info"), !c.outline);
        EXPECT_EQ(Shown(c.key, "light"), c.light);
        EXPECT_FLOAT_EQ(Cell(c.key)->Find("target")->GetComponent<engine::Image>()->color.a,
                        c.alpha);
    }
    EXPECT_EQ(Cell(2)->Find("count")->GetComponent<engine::Text>()->text(), "10");
    EXPECT_EQ(Cell(3)->Find("info")->GetComponent<engine::Text>()->text(), "通关第 3 章");
    // Only the claimable cell's reward takes a claim.
    Cell(3)->Find("reward")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(*newcomer->recordRewardData, std::vector<int32_t>{1});
    Cell(2)->Find("reward")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(*newcomer->recordRewardData, (std::vector<int32_t>{1, 2}));
    // A key no longer configured is ignored.
    newcomer->recordRewardData->push_back(99);
    EXPECT_FALSE(newcomer->IsCanReceive());
}

}  // namespace
