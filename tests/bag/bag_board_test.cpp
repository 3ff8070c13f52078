// The board, the bag pieces and the strip on the shipped battle view: what the rays
// find, how the strip lays pieces out, and how pieces are picked up, dropped, sent
// back, unlocked and joined.
#include <algorithm>

#include "core/tool_manager.h"
#include "engine/physics/collider.h"
#include "menu/guide_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::BagCube;
using game::BagCubeKong;
using game::BagMove;
namespace rays = game::bagrays;

struct Board : BattleSceneTest {
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        Enter(0);
        // The shop's first goods are not this board's business.
        game::ToolManager::ClearChildImmediate(Strip()->gameObject());
    }
    // Bag edit on, with the board shown.
    void Edit() {
        battle->AutoEnterEdit();
        Seconds(0.3);
    }
    GameObject* Waiting() const { return battle->tempAddParent.get(); }
    static BagCube* Cell(BagMove* piece, size_t k) {
        return piece->gameObject()->GetComponentsInChildren<BagCube>(true)[k];
    }
    // The piece's middle in the strip's units.
    static float StripX(BagMove* piece) {
        GameObject* o = piece->gameObject();
        return o->transform().localPosition().x + o->Find("cube")->transform().localPosition().x;
    }
    // Puts a strip piece down with its first cell on the slot, by a real drag.
    BagMove* PlaceOn(int templateIndex, int slot) {
        BagMove* piece = AddToStrip(templateIndex);
        DragCellTo(piece, SlotPoint(slot) + Vec3{0.05f, -0.05f, 0});
        Seconds(0.3);
        return piece;
    }
    bool AdPopOpen() const { return engine::Find("Canvas/BattleUI/Pop/adBagPop")->activeSelf(); }
    void PressAdPop(const char* button) {
        engine::Find("Canvas/BattleUI/Pop/adBagPop/content/" + std::string(button))
            ->GetComponent<engine::Button>()
            ->onClick.Invoke();
        Frames(1);
    }
};

TEST_F(Board, RaysFindTheSlotBelowEachPointAndNothingElse) {
    Edit();
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(rays::Under<BagCubeKong>(SlotPoint(i), rays::kSlotMask), Slot(i)) << i;
    // One pitch away in x or y is the neighbour; beyond the board's edge, nothing.
    Vec3 mid = SlotPoint(17);
    EXPECT_EQ(rays::Under<BagCubeKong>(mid + Vec3{rays::kPitch, 0, 0}, rays::kSlotMask), Slot(18));
    EXPECT_EQ(rays::Under<BagCubeKong>(mid + Vec3{-rays::kPitch, 0, 0}, rays::kSlotMask), Slot(16));
    EXPECT_EQ(rays::Under<BagCubeKong>(mid + Vec3{0, rays::kPitch, 0}, rays::kSlotMask), Slot(12));
    EXPECT_EQ(rays::Under<BagCubeKong>(mid + Vec3{0, -rays::kPitch, 0}, rays::kSlotMask), Slot(22));
    EXPECT_EQ(rays::HitUnder(SlotPoint(4) + Vec3{rays::kPitch, 0, 0}, rays::kSlotMask), nullptr);
    EXPECT_EQ(rays::HitUnder(SlotPoint(30) + Vec3{0, -rays::kPitch, 0}, rays::kSlotMask), nullptr);
    // The bag cells answer on their own layer.
    EXPECT_NE(rays::Under<BagCube>(SlotPoint(17), rays::kBagCellMask), nullptr);
    EXPECT_EQ(rays::HitUnder(SlotPoint(0), rays::kBagCellMask), nullptr);
    // A closed slot takes no ray.
    battle->InitMaxBag(battle->bagTrans.get(), {3});
    EXPECT_EQ(rays::HitUnder(SlotPoint(2), rays::kSlotMask), nullptr);
    EXPECT_EQ(rays::Under<BagCubeKong>(SlotPoint(3), rays::kSlotMask), Slot(3));
    // An extension piece in the strip is neither on the board nor a bag cell yet.
    BagMove* piece = AddToStrip(6);
    for (BagCube* cell : piece->gameObject()->GetComponentsInChildren<BagCube>(true)) {
        EXPECT_EQ(rays::HitUnder(cell->transform().position(), rays::kBagCellMask), nullptr);
        EXPECT_EQ(rays::HitUnder(cell->transform().position(), rays::kSlotMask), nullptr);
    }
}

TEST_F(Board, TheStripPacksCentresAndOverlapsItsPieces) {
    struct Case {
        const char* what;
        float width;
        std::vector<int> pieces;  // templates
        std::vector<float> middles;
    } cases[] = {
        {"one piece", 1000, {3}, {500}},
        {"one piece, narrow strip", 700, {0}, {500}},
        // 5 x 150 in 1600: gaps of 100, 225 to spare on each side.
        {"five narrow", 1600, {0, 0, 0, 0, 0}, {300, 550, 800, 1050, 1300}},
        // 3 x 484 in 1000: 452 too wide, so each overlaps the next by 226 from x = 0.
        {"overflow", 1000, {3, 3, 3}, {242, 500, 758}},
    };
    GameObject* strip = Strip()->gameObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::ToolManager::ClearChildImmediate(strip);
        strip->transform().SetRectSize({c.width, 260});
        std::vector<BagMove*> pieces;
        for (int t : c.pieces) pieces.push_back(AddToStrip(t));
        ASSERT_EQ(pieces.size(), c.middles.size());
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_NEAR(StripX(pieces[i]), c.middles[i], 0.5f);
    }
}

TEST_F(Board, ADropSnapsOntoFreeSlotsAndWaitsBesideTheBag) {
    BagMove* piece = PlaceOn(1, 6);  // two across, on slots 6 and 7
    EXPECT_EQ(piece->gameObject()->parent(), Waiting());
    EXPECT_LT((piece->transform().position() - SlotPoint(6)).Length(), 1e-4f);
    EXPECT_EQ(Slot(6)->curBagCube.get(), Cell(piece, 0));
    EXPECT_EQ(Slot(7)->curBagCube.get(), Cell(piece, 1));
    EXPECT_FALSE(battle->inMoveEquip);
    EXPECT_TRUE(battle->bagExitBtn->activeSelf());  // the press entered bag edit
    for (int i : {6, 7}) EXPECT_EQ(TintOf(Slot(i)), Slot(i)->color_kong);
}

TEST_F(Board, ADropOverATakenSlotGoesBackToTheSlotsItCameFrom) {
    BagMove* piece = PlaceOn(1, 6);
    DragCellTo(piece, SlotPoint(12));  // its second cell would lie on the bag's 13
    Seconds(0.3);
    EXPECT_EQ(piece->gameObject()->parent(), Waiting());
    EXPECT_LT((piece->transform().position() - SlotPoint(6)).Length(), 1e-4f);
    EXPECT_EQ(Slot(6)->curBagCube.get(), Cell(piece, 0));
    EXPECT_EQ(Slot(7)->curBagCube.get(), Cell(piece, 1));
    EXPECT_EQ(Cell(piece, 0)->bagCubeKong.get(), Slot(6));
    for (int i : {12, 13}) EXPECT_EQ(TintOf(Slot(i)), Slot(i)->color_kong);
    EXPECT_EQ(Occupied(), (std::vector<int>{6, 7, 11, 12, 13, 16, 17, 18, 21, 22, 23}));
}

TEST_F(Board, ADropOffTheBoardGoesIntoTheStripWhereItsXFalls) {
    // The piece itself stays in the strip while dragged: it must not count among the
    // pieces it lands between.
    BagMove* p = AddToStrip(0);  // the left one of three
    BagMove* a = AddToStrip(0);
    BagMove* b = AddToStrip(0);
    ASSERT_EQ(p->gameObject()->siblingIndex(), 0);
    Vec3 between = (Cell(a, 0)->transform().position() + Cell(b, 0)->transform().position()) * 0.5f;
    DragCellTo(p, between + Vec3{0, 0.2f, 0});
    Seconds(0.4);
    EXPECT_EQ(p->gameObject()->parent(), Strip()->gameObject());
    EXPECT_EQ(p->gameObject()->siblingIndex(), 1);
    EXPECT_LT(StripX(a), StripX(p));
    EXPECT_LT(StripX(p), StripX(b));
    float tilt = p->transform().localEulerAngles().z;
    if (tilt > 180) tilt -= 360;
    EXPECT_LE(std::fabs(tilt), 20.001f);
    EXPECT_EQ(Occupied(), (std::vector<int>{11, 12, 13, 16, 17, 18, 21, 22, 23}));
}

TEST_F(Board, SlotsUnderADraggedPieceShowHowItFits) {
    BagMove* piece = AddToStrip(2);  // two down
    Edit();
    Vec2 from = ScreenOf(Cell(piece, 0)->gameObject());
    Press(from);
    auto over = [&](int slot) {
        Vec2 to =
            from + (ScreenOf(SlotPoint(slot)) - ScreenOf(Cell(piece, 0)->transform().position()));
        MoveTo(from, to, 4);
        from = to;
        Frames(1);  // each cell looks once a frame, in turn: the last to move tints last
    };
    over(0);  // slots 0 and 5, both free
    EXPECT_EQ(TintOf(Slot(0)), Slot(0)->color_green);
    EXPECT_EQ(TintOf(Slot(5)), Slot(5)->color_green);
    over(6);  // 6 free, 11 the bag's
    EXPECT_EQ(TintOf(Slot(6)), Slot(6)->color_yellow);
    EXPECT_EQ(TintOf(Slot(11)), Slot(11)->color_red);
    EXPECT_EQ(TintOf(Slot(0)), Slot(0)->color_kong);
    EXPECT_EQ(TintOf(Slot(5)), Slot(5)->color_kong);
    over(1);  // on again: 1 and 6 free
    EXPECT_EQ(TintOf(Slot(6)), Slot(6)->color_green);
    EXPECT_EQ(TintOf(Slot(11)), Slot(11)->color_kong);
    // Let go off the board: it goes back to the strip and every tint is idle.
    Vec2 off = ScreenOf(Strip()->transform().position()) + Vec2{300, 0};
    MoveTo(from, off, 4);
    Release(off);
    for (int i = 0; i < 35; ++i) EXPECT_EQ(TintOf(Slot(i)), Slot(i)->color_kong) << i;
    EXPECT_EQ(piece->gameObject()->parent(), Strip()->gameObject());
}

TEST_F(Board, ATapIsAShortCloseRelease) {
    BagMove* piece = AddToStrip(3);  // ad-locked
    struct Case {
        float moved;  // world units
        double frameSeconds;
        int dragEvents;
        bool tap;
    } cases[] = {
        {0.149f, 0.025, 2, true},
        {0.151f, 0.025, 2, false},
        {0, 0.025, 2, true},      // 0.05 s of drag
        {0, 1.0 / 60, 4, false},  // 0.067 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        SCOPED_TRACE(c.dragEvents);
        engine::PointerEvent e;
        Vec3 down = rays::PointerWorld(ScreenOf(Cell(piece, 0)->gameObject()));
        e.position = ScreenOf(down);
        piece->OnPointerDown(e);
        e.position = ScreenOf(down + Vec3{c.moved, 0, 0});
        Frames(1, c.frameSeconds);
        for (int i = 0; i < c.dragEvents; ++i) piece->OnDrag(e);
        piece->OnPointerUp(e);
        EXPECT_EQ(AdPopOpen(), c.tap);
        EXPECT_FALSE(battle->inMoveEquip);
        engine::Find("Canvas/BattleUI/Pop/adBagPop")->SetActive(false);
        Seconds(0.4);
    }
    // The tap's ad only lifts the lock: the piece stays in the strip.
    engine::PointerEvent e;
    e.position = ScreenOf(Cell(piece, 0)->gameObject());
    piece->OnPointerDown(e);
    piece->OnPointerUp(e);
    ASSERT_TRUE(AdPopOpen());
    PressAdPop("btn");
    EXPECT_FALSE(AdPopOpen());
    EXPECT_EQ(piece->gameObject()->Find("adGo"), nullptr);
    EXPECT_EQ(piece->gameObject()->parent(), Strip()->gameObject());
}

TEST_F(Board, APressWhileAnotherPieceIsHeldDoesNothing) {
    BagMove* held = AddToStrip(0);
    BagMove* other = AddToStrip(1);
    Press(ScreenOf(Cell(held, 0)->gameObject()));
    ASSERT_TRUE(held->inDown);
    ASSERT_TRUE(battle->inMoveEquip);
    Vec3 before = other->transform().position();
    engine::PointerEvent e;
    e.position = ScreenOf(Cell(other, 0)->gameObject()) + Vec2{5, 5};
    other->OnPointerDown(e);
    e.position = e.position + Vec2{200, 200};
    other->OnDrag(e);
    other->OnPointerUp(e);
    EXPECT_FALSE(other->inDown);
    EXPECT_EQ(other->transform().position(), before);
    EXPECT_TRUE(held->inDown);
    EXPECT_TRUE(battle->inMoveEquip);
    Release(ScreenOf(Cell(held, 0)->gameObject()));
    EXPECT_FALSE(battle->inMoveEquip);
}

TEST_F(Board, AnAdLockedPieceIsPutDownOnlyAfterItsAd) {
    BagMove* piece = AddToStrip(3);  // three across, ad-locked
    DragCellTo(piece, SlotPoint(0));
    ASSERT_TRUE(AdPopOpen());
    EXPECT_EQ(Occupied().front(), 11);  // nothing put down yet
    // The picture in the offer takes no presses and shows no ad mark.
    GameObject* picture = engine::Find("Canvas/BattleUI/Pop/adBagPop/content/bag")->child(0);
    EXPECT_EQ(picture->GetComponent<BagMove>(), nullptr);
    EXPECT_FALSE(picture->Find("adGo/ad")->activeSelf());
    // Closing the offer sends the piece to the strip and leaves the slots free.
    PressAdPop("closeBtn");
    Seconds(0.4);
    EXPECT_EQ(piece->gameObject()->parent(), Strip()->gameObject());
    EXPECT_EQ(Occupied().front(), 11);
    EXPECT_FALSE(piece->initKongList.has_value());
    // Watching the ad puts it down.
    DragCellTo(piece, SlotPoint(0));
    PressAdPop("btn");
    Seconds(0.3);
    EXPECT_EQ(piece->gameObject()->Find("adGo"), nullptr);
    EXPECT_EQ(piece->gameObject()->parent(), Waiting());
    EXPECT_EQ(Occupied().front(), 0);
    EXPECT_EQ(Slot(2)->curBagCube.get(), Cell(piece, 2));
}

// A locked piece let go over free slots without moving offers the ad once; closing
// that offer still sends it back.
TEST_F(Board, AStillReleaseOverFreeSlotsOffersTheAdOnce) {
    BagMove* piece = AddToStrip(3);
    Edit();
    piece->transform().SetPosition(SlotPoint(0));
    engine::PointerEvent e;
    e.position = ScreenOf(Cell(piece, 0)->gameObject());
    piece->OnPointerDown(e);
    piece->OnPointerUp(e);
    ASSERT_TRUE(AdPopOpen());
    PressAdPop("closeBtn");
    Seconds(0.4);
    EXPECT_FALSE(piece->initKongList.has_value());
    EXPECT_NEAR(StripX(piece), 500, 0.5f);  // laid out in the strip, not left over the board
    EXPECT_EQ(Occupied().front(), 11);
}

TEST_F(Board, LeavingBagEditJoinsPiecesTouchingTheBagByAnEdge) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> placed;  // template, slot, in put-down order
        std::vector<bool> joined;
    } cases[] = {
        {"edge", {{0, 10}}, {true}},
        {"corner", {{0, 5}}, {false}},
        // 14 touches the bag's 13; 9 touches only 14.
        {"chain, inner first", {{0, 14}, {0, 9}}, {true, true}},
        {"chain, outer first", {{0, 9}, {0, 14}}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::vector<BagMove*> pieces;
        std::vector<engine::Ref<BagCube>> cells;
        for (auto [t, slot] : c.placed) {
            pieces.push_back(PlaceOn(t, slot));
            cells.emplace_back(Cell(pieces.back(), 0));
        }
        engine::Ref<GameObject> first(pieces[0]->gameObject());
        battle->bagExitBtn->GetComponent<engine::Button>()->onClick.Invoke();
        Seconds(0.4);
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            int slot = c.placed[i].second;
            if (c.joined[i]) {
                EXPECT_EQ(cells[i]->gameObject()->parent(), battle->bagGrid.get());
                EXPECT_TRUE(cells[i]->CheckIsMain());
                EXPECT_EQ(Slot(slot)->curBagCube.get(), cells[i].get());
                EXPECT_TRUE(cells[i]->gameObject()->GetComponent<engine::BoxCollider>()->enabled());
            } else {
                EXPECT_EQ(cells[i]->gameObject()->parent()->parent()->parent(),
                          Strip()->gameObject());
                EXPECT_EQ(Slot(slot)->curBagCube.get(), nullptr);
                EXPECT_EQ(cells[i]->bagCubeKong.get(), nullptr);
            }
        }
        EXPECT_EQ(first.get() == nullptr, c.joined[0]);  // a joined piece's own object goes
        TearDown();
    }
}

}  // namespace
}  // namespace battletest
