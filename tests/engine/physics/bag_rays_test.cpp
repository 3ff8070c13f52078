// Occupancy rays as the bag casts them: slots, bag cells and equipment cells on a
// world-space canvas, tested by rays from 1 unit in front along +z, 100 long.
#include "physics_test_support.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

constexpr float kPitch = 0.685f;
constexpr int kSlots = 64, kEquipCells = 128, kBagCells = 256;

struct BagBoard : PhysicsTest {
    GameObject* canvas = nullptr;
    GameObject* equip = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        // Canvas units are 1/100 of a world unit; the board is 5 wide and 7 high.
        canvas = GameObject::Create("Canvas");
        canvas->transform().isRect = true;
        canvas->transform().sizeDelta = {1080, 2333};
        canvas->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        canvas->transform().SetLocalPosition({0, -4, 0});
        auto* grid = GameObject::Create("gridBg", canvas);
        auto* bag = GameObject::Create("bagGrid", canvas);
        for (int i = 0; i < 35; ++i) {
            Vec2 at{(i % 5 - 2) * 68.5f, (3 - i / 5) * 68.5f};
            Place(GameObject::Create(std::to_string(i), grid), at, 6);
            if (i % 5 >= 1 && i % 5 <= 3 && i / 5 >= 2 && i / 5 <= 4)  // a 3 × 3 bag
                Place(GameObject::Create("cell" + std::to_string(i), bag), at, 8);
        }
        // A two-cell piece lying on slots 12 and 13.
        equip = GameObject::Create("sword", canvas);
        equip->transform().SetAnchoredPosition(SlotAnchor(12));
        Place(GameObject::Create("c0", equip), {0, 0}, 7);
        Place(GameObject::Create("c1", equip), {68.5f, 0}, 7);
    }

    static Vec2 SlotAnchor(int i) { return {(i % 5 - 2) * 68.5f, (3 - i / 5) * 68.5f}; }
    static void Place(GameObject* o, Vec2 at, int layer) {
        o->layer = layer;
        o->transform().SetAnchoredPosition(at);
        o->AddComponent<BoxCollider>()->SetSize({68, 68, 10});  // 0.1 deep in the world
    }
    Vec3 SlotPoint(int i) const {
        return Find("Canvas/gridBg/" + std::to_string(i))->transform().position();
    }

    static std::string Under(Vec3 point, int mask) {
        return HitName(point + Vec3{0, 0, -1}, {0, 0, 1}, 100, mask);
    }
};

}  // namespace

TEST_F(BagBoard, EachLayerAnswersItsOwnQuestion) {
    for (int i = 0; i < 35; ++i) {
        SCOPED_TRACE(i);
        Vec3 p = SlotPoint(i);
        EXPECT_EQ(Under(p, kSlots), std::to_string(i));
        bool inBag = i % 5 >= 1 && i % 5 <= 3 && i / 5 >= 2 && i / 5 <= 4;
        EXPECT_EQ(Under(p, kBagCells), inBag ? "cell" + std::to_string(i) : "");
        EXPECT_EQ(Under(p, kEquipCells), i == 12 ? "c0" : (i == 13 ? "c1" : ""));
    }
}

TEST_F(BagBoard, NeighboursOnePitchAwayAndNothingOffTheBoard) {
    Vec3 centre = SlotPoint(17);  // row 3, column 2
    EXPECT_EQ(Under(centre + Vec3{kPitch, 0, 0}, kSlots), "18");
    EXPECT_EQ(Under(centre + Vec3{-kPitch, 0, 0}, kSlots), "16");
    EXPECT_EQ(Under(centre + Vec3{0, kPitch, 0}, kSlots), "12");
    EXPECT_EQ(Under(centre + Vec3{0, -kPitch, 0}, kSlots), "22");
    EXPECT_EQ(Under(SlotPoint(4) + Vec3{kPitch, 0, 0}, kSlots), "");
    EXPECT_EQ(Under(SlotPoint(30) + Vec3{0, -kPitch, 0}, kSlots), "");
}

TEST_F(BagBoard, DraggedPieceFindsWhatLiesBelowItsCells) {
    // Dragged half a pitch right, the first cell is over slot 13 as soon as it passes
    // the middle; dropped a pitch right, it lies on bag cell 13.
    equip->transform().SetAnchoredPosition(SlotAnchor(12) + Vec2{34.25f, 0});
    Vec3 first = Find("Canvas/sword/c0")->transform().position();
    EXPECT_EQ(Under(first + Vec3{0.01f, 0, 0}, kSlots), "13");
    equip->transform().SetAnchoredPosition(SlotAnchor(13));
    first = Find("Canvas/sword/c0")->transform().position();
    EXPECT_EQ(Under(first, kBagCells), "cell13");
    // The merge test takes every equipment cell on a ray from 10 units in front,
    // with the dragged piece's own root collider switched off meanwhile.
    auto* root = equip->AddComponent<BoxCollider>();
    root->SetSize({137, 68, 10});
    root->SetCenter({34.25f, 0, 0});
    equip->layer = 7;
    auto hits = Physics::RaycastAll(first + Vec3{0, 0, -10}, {0, 0, 1}, 100, kEquipCells);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject()->name, "c0");  // same depth: made first
    EXPECT_EQ(hits[1].gameObject()->name, "sword");
    root->SetEnabled(false);
    hits = Physics::RaycastAll(first + Vec3{0, 0, -10}, {0, 0, 1}, 100, kEquipCells);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 9.95f, 1e-4f);
    root->SetEnabled(true);
    // The strip lays pieces out by their root collider's world half-width.
    EXPECT_NEAR(root->bounds().extents.x, 0.685f, 1e-5f);
}
