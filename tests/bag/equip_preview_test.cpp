// The neighbour-buff preview of a dragged piece on the shipped battle view: which bag
// cells it outlines, which placed pieces get an arrow, the effect on release, and the
// national buff arrow.
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "bag/nation_buff.h"
#include "core/tool_manager.h"
#include "menu/guide_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::BagCube;
using game::Equip;

struct Preview : BattleSceneTest {
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;
        Enter(0);
        game::ToolManager::ClearChildImmediate(Strip()->gameObject());
    }
    static void Choose(std::initializer_list<const char*> traits) {
        auto& names = game::BattleExpManager::Existing()->selectName;
        for (const char* t : traits) names.push_back(t);
    }
    // A placed piece, as a start kit puts it.
    Equip* Place(int index, int slot) {
        battle->InitBaseEquip({std::to_string(index) + "_1_" + std::to_string(slot)}, false);
        return Slot(slot)->curBagCube->equipCube->Owner();
    }
    // Holds the piece with its first cell over the slot.
    Vec2 HoldOver(Equip* piece, int slot) {
        Vec2 from = ScreenOf(piece->childCubeArr[0]->gameObject());
        Press(from);
        Vec2 to = from + (ScreenOf(SlotPoint(slot) + Vec3{0.05f, -0.05f, 0}) -
                          ScreenOf(piece->childCubeArr[0]->transform().position()));
        MoveTo(from, to);
        Settle(to);
        return to;
    }
    // The cells look for the bag once a frame, and the preview reads what they found
    // at the next drag event: one more small move once they have looked.
    static void Settle(Vec2 at) {
        Frames(1);
        MoveTo(at, at + Vec2{1, 0}, 1);
        MoveTo(at + Vec2{1, 0}, at, 1);
    }
    std::vector<int> Outlined() const {
        std::vector<int> out;
        for (int i = 0; i < 35; ++i)
            if (BagCube* cell = Slot(i)->curBagCube.get())
                if (cell->gameObject()->Find("outline")->activeSelf()) out.push_back(i);
        return out;
    }
    static bool Shows(Equip* piece, const char* path) {
        return piece->gameObject()->Find(path)->activeInHierarchy();
    }
    // The buff effect (template 10) plays under the piece.
    static bool Buffed(Equip* piece) { return piece->gameObject()->Find("10") != nullptr; }
};

TEST_F(Preview, TheMagicHatsReachFollowsItsTraits) {
    Equip* hat = AddEquipToStrip(4, 1);
    struct Case {
        std::vector<const char*> chosen;
        int type;
    };
    const Case cases[] = {
        {{}, 0},
        {{"魔法帽强化魔攻"}, 0},
        {{"魔法帽群体强化魔攻", "地之魔法帽范围强化"}, 2},
        {{"地之魔法帽"}, 1},
        {{"地之魔法帽范围强化"}, 3},
        {{"地之魔法帽", "地之魔法帽范围强化"}, 3},
    };
    for (const Case& c : cases) {
        auto& names = game::BattleExpManager::Existing()->selectName;
        names.clear();
        for (const char* t : c.chosen) names.push_back(t);
        EXPECT_EQ(hat->GetMofamaoRandomType(), c.type) << c.chosen.size();
    }
}

TEST_F(Preview, AnEarthHatReachesItsLeftAndRightOnlyAndArmourGetsTheArrow) {
    Equip* poison = Place(9, 16);  // magic weapon, left
    Equip* glove = Place(5, 18);   // armour, right
    Equip* ball = Place(17, 12);   // physical weapon, above
    Choose({"地之魔法帽"});
    Equip* hat = AddEquipToStrip(4, 5);
    ASSERT_TRUE(hat->CheckCouldRandomBuff());
    Vec2 at = HoldOver(hat, 17);
    Frames(1);
    EXPECT_EQ(Outlined(), (std::vector<int>{16, 18}));
    EXPECT_TRUE(Shows(glove, "arrow/forOther"));
    EXPECT_FALSE(Shows(glove, "arrow/forSelf"));
    EXPECT_FALSE(Shows(poison, "arrow"));
    EXPECT_FALSE(Shows(ball, "arrow"));
    // Partly off the bag the last marks stay.
    MoveTo(at, at + Vec2{0, -900}, 1);
    Settle(at + Vec2{0, -900});
    EXPECT_EQ(Outlined(), (std::vector<int>{16, 18}));
    MoveTo(at + Vec2{0, -900}, at);
    Release(at);
    Seconds(0.3);
    EXPECT_TRUE(Outlined().empty());
    EXPECT_FALSE(Shows(glove, "arrow"));
    EXPECT_TRUE(Buffed(glove));
    EXPECT_FALSE(Buffed(poison));
    EXPECT_FALSE(Buffed(hat));
    EXPECT_TRUE(hat->CheckIsInBag());
    Seconds(2.1);
    EXPECT_FALSE(Buffed(glove));  // the effect lasts 2 s
}

TEST_F(Preview, ARingForTheWholeBagOutlinesEveryCellItDoesNotCover) {
    Equip* poison = Place(9, 16);
    Equip* glove = Place(5, 11);
    Choose({"戒指四周暴击", "戒指全体暴击"});
    Equip* ring = AddEquipToStrip(18, 1);
    ASSERT_EQ(ring->GetRingRandomType(), 5);
    Vec2 at = HoldOver(ring, 17);
    Frames(1);
    EXPECT_EQ(Outlined(), (std::vector<int>{11, 12, 13, 16, 18, 21, 22, 23}));
    EXPECT_TRUE(Shows(poison, "arrow/forOther"));
    EXPECT_FALSE(Shows(glove, "arrow"));  // armour gains no crit
    Release(at);
    Seconds(0.1);
    EXPECT_TRUE(Buffed(poison));
    EXPECT_FALSE(Buffed(glove));
}

TEST_F(Preview, TheAxesArrowsPointBackAndItsReleaseEffectPlaysOnTheAxe) {
    Equip* glove = Place(5, 13);
    Choose({"地之斧被辅助叠盾强化"});
    Equip* axe = AddEquipToStrip(8, 5);  // two down
    ASSERT_TRUE(axe->CheckCouldRandomBuff());
    Vec2 at = HoldOver(axe, 12);
    Frames(1);
    EXPECT_EQ(Outlined(), (std::vector<int>{11, 13, 16, 18, 22}));
    EXPECT_TRUE(Shows(axe, "arrow/forOther"));
    EXPECT_TRUE(Shows(glove, "arrow/forSelf"));
    EXPECT_FALSE(Shows(glove, "arrow/forOther"));
    // The glove's arrow turns towards the axe's, which lies to its left.
    const float turn = glove->gameObject()->Find("arrow/forSelf")->transform().eulerAngles().z;
    EXPECT_GT(turn, 45);
    EXPECT_LT(turn, 135);
    Release(at);
    Seconds(0.1);
    EXPECT_TRUE(Buffed(axe));
    EXPECT_FALSE(Buffed(glove));
    EXPECT_FALSE(Shows(axe, "arrow"));
}

TEST_F(Preview, APieceWithoutTheTraitsShowsNothing) {
    Place(5, 16);
    Equip* hat = AddEquipToStrip(4, 1);
    EXPECT_FALSE(hat->CheckCouldRandomBuff());
    Vec2 at = HoldOver(hat, 17);
    Frames(1);
    EXPECT_TRUE(Outlined().empty());
    Release(at);
}

TEST_F(Preview, TheTurnArrowShowsOverANationalBuffCell) {
    battle->ExitBattle({});
    Seconds(1.2);
    Enter(3);
    game::ToolManager::ClearChildImmediate(Strip()->gameObject());
    const std::vector<int> bag = Occupied();
    ASSERT_GE(bag.size(), 2u);
    GameObject* mark = GameObject::Create("buff", Slot(bag[0])->curBagCube->gameObject());
    mark->AddComponent<game::NationBuff>()->buffName = "攻击格子";
    Equip* piece = AddEquipToStrip(9, 1);
    Vec2 at = HoldOver(piece, bag[1]);
    EXPECT_FALSE(Shows(piece, "turnArrow"));
    Vec2 over = at + (ScreenOf(SlotPoint(bag[0])) - ScreenOf(SlotPoint(bag[1])));
    MoveTo(at, over);
    Settle(over);
    EXPECT_TRUE(Shows(piece, "turnArrow"));
    Release(over);
    Seconds(0.1);
    EXPECT_FALSE(Shows(piece, "turnArrow"));
    EXPECT_TRUE(Buffed(piece));
}

}  // namespace
}  // namespace battletest
