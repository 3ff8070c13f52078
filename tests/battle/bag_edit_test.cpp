// Bag edit on the shipped battle view: the panel grows to the board and the bag may be
// moved; leaving fits the panel to the cells and centres them.
#include "economy/dungeon_manager.h"
#include "menu/guide_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

struct BagEdit : BattleSceneTest {
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        Enter(0);
    }
    void Leave() {
        battle->bagExitBtn->GetComponent<engine::Button>()->onClick.Invoke();
        Seconds(0.3);
    }
    Vec2 Panel() const { return battle->bagTrans->transform().rectSize(); }
    bool Shown(const engine::Ref<GameObject>& node) const { return node->activeSelf(); }
};

TEST_F(BagEdit, EnteringShowsTheBoardAndHidesTheShopButtons) {
    battle->AutoEnterEdit();
    EXPECT_TRUE(Shown(battle->bagExitBtn));
    EXPECT_FALSE(battle->bagExitBtn->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(battle->equipBag->parent(), battle->bagGrid.get());
    for (auto* b : {&battle->rollBtn, &battle->freeRollBtn, &battle->battleBtn, &battle->rollBtn2,
                    &battle->freeRollBtn2, &battle->battleBtn2, &battle->adRollBtn2})
        EXPECT_FALSE(Shown(*b)) << (*b)->name;
    Seconds(0.05);
    EXPECT_FALSE(Shown(battle->bagGridBg));
    Seconds(0.2);
    EXPECT_TRUE(Shown(battle->bagGridBg));
    EXPECT_TRUE(battle->bagExitBtn->GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(battle->bagGrid->GetComponent<game::BagMove>()->enabled());
    EXPECT_NEAR(Panel().x, 885, 0.5f);
    EXPECT_NEAR(Panel().y, 1202, 0.5f);
    // Already on, a second press starts nothing again.
    battle->AutoEnterEdit();
    EXPECT_TRUE(battle->bagExitBtn->GetComponent<engine::Button>()->interactable);
}

TEST_F(BagEdit, LeavingFitsThePanelAndShowsTheButtonsBack) {
    struct Case {
        int freeRolls;
    } cases[] = {{0}, {2}};
    for (const Case& c : cases) {
        battle->freeRollCount = c.freeRolls;
        battle->AutoEnterEdit();
        Seconds(0.3);
        Leave();
        EXPECT_FALSE(Shown(battle->bagExitBtn));
        EXPECT_FALSE(Shown(battle->bagGridBg));
        EXPECT_FALSE(battle->bagGrid->GetComponent<game::BagMove>()->enabled());
        EXPECT_EQ(battle->equipBag->parent(), battle->bagTrans.get());
        for (auto* b : {&battle->rollBtn, &battle->battleBtn, &battle->rollBtn2,
                        &battle->battleBtn2, &battle->adRollBtn2})
            EXPECT_TRUE(Shown(*b)) << (*b)->name;
        EXPECT_EQ(Shown(battle->freeRollBtn), c.freeRolls > 0);
        EXPECT_EQ(Shown(battle->freeRollBtn2), c.freeRolls > 0);
        EXPECT_NEAR(Panel().x, 585, 0.5f);
        EXPECT_NEAR(Panel().y, 602, 0.5f);
    }
}

// The panel grows by 150 a column and a row; spans between whole pitches round half
// to even.
TEST_F(BagEdit, ThePanelSpansTheCellsRoundedHalfToEven) {
    struct Case {
        float spanX, spanY;
        float width, height;
    } cases[] = {
        {334, 334, 585, 602},     // 3 x 3
        {250.5f, 0, 585, 302},    // 1.5 pitches: 2
        {417.5f, 167, 585, 452},  // 2.5 pitches: 2
        {501, 501, 735, 752},     // 4 x 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spanX);
        battle->AutoEnterEdit();
        Seconds(0.3);
        auto cells = MainCells();
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i]->transform().SetLocalPosition(
                {i == 0 ? 0.f : c.spanX, i == 0 ? 0.f : -c.spanY, 0});
        // Only bag cells count: the pieces' layer hangs under the grid in bag edit.
        battle->equipBag->transform().SetLocalPosition({900, -900, 0});
        Leave();
        EXPECT_NEAR(Panel().x, c.width, 0.5f);
        EXPECT_NEAR(Panel().y, c.height, 0.5f);
        Vec3 grid = battle->bagGrid->transform().localPosition();
        EXPECT_NEAR(grid.x, -c.spanX / 2, 0.01f);
        EXPECT_NEAR(grid.y, c.spanY / 2, 0.01f);
    }
}

TEST_F(BagEdit, TheWholeBagMovesOntoFreeSlots) {
    battle->AutoEnterEdit();
    Seconds(0.3);
    std::vector<game::BagCube*> cells = MainCells();
    Vec2 from = ScreenOf(cells[0]->gameObject());
    Press(from);
    Vec2 to = from + (ScreenOf(SlotPoint(0)) - ScreenOf(cells[0]->transform().position()));
    MoveTo(from, to);
    Release(to);
    Seconds(0.3);
    EXPECT_EQ(Occupied(), (std::vector<int>{0, 1, 2, 5, 6, 7, 10, 11, 12}));
    EXPECT_EQ(cells[8]->bagCubeKong.get(), Slot(12));
    Leave();
    // Fitted and centred, the bag keeps its slots.
    EXPECT_NEAR(Panel().x, 585, 0.5f);
    EXPECT_EQ(Occupied(), (std::vector<int>{0, 1, 2, 5, 6, 7, 10, 11, 12}));
    EXPECT_LT((battle->bagGridInitPos - SlotPoint(0)).Length(), 1e-4f);
}

TEST_F(BagEdit, TheBagIsFullWhenItCoversEveryUsableSlot) {
    GameObject* grid = battle->bagGrid.get();
    while (MainCells().size() < 34) engine::Instantiate(grid->child(0), grid);
    // In bag edit the pieces' layer hangs under the grid too; it is no cell.
    battle->AutoEnterEdit();
    ASSERT_EQ(battle->equipBag->parent(), grid);
    EXPECT_FALSE(battle->CheckBagKongIsFull());
    engine::Instantiate(grid->child(0), grid);
    EXPECT_TRUE(battle->CheckBagKongIsFull());
    battle->ExitBattle(nullptr);
    Seconds(1.2);
    // A daily bag with three closed slots is full at 32 cells.
    auto* dungeon = game::DungeonManager::Instance();
    dungeon->dcDownBuffIndexList = {10};
    dungeon->dcDownBuffValueList = {{2}};
    dungeon->maxBagNoIndexDic = {{2, {1, 5, 35}}};
    dungeon->tempDebuffIndex = 0;
    Enter(1);
    grid = battle->bagGrid.get();
    while (MainCells().size() < 31) engine::Instantiate(grid->child(0), grid);
    EXPECT_FALSE(battle->CheckBagKongIsFull());
    engine::Instantiate(grid->child(0), grid);
    EXPECT_TRUE(battle->CheckBagKongIsFull());
}

}  // namespace
}  // namespace battletest
