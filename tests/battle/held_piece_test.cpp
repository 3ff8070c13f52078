// A piece held on the pointer when it goes (the shop's refresh at the end of the slide
// back to preparation replaces the strip's goods) leaves the preparation buttons free.
#include "menu/guide_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

struct HeldPiece : BattleSceneTest {
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        Enter(0);
    }
};

TEST_F(HeldPiece, AGoneEquipmentPieceFreesTheButtons) {
    game::Equip* piece = AddEquipToStrip(4, 1);
    Press(ScreenOf(piece->gameObject()));
    ASSERT_TRUE(battle->inMoveEquip);
    engine::Destroy(piece->gameObject());
    Frames(1);
    EXPECT_FALSE(battle->inMoveEquip);
    Release(ScreenOf(battle->bagGrid.get()));
}

TEST_F(HeldPiece, AGoneBagPieceFreesTheButtons) {
    game::BagMove* piece = AddToStrip(0);
    Press(ScreenOf(
        piece->gameObject()->GetComponentsInChildren<game::BagCube>(true)[0]->gameObject()));
    ASSERT_TRUE(battle->inMoveEquip);
    engine::Destroy(piece->gameObject());
    Frames(1);
    EXPECT_FALSE(battle->inMoveEquip);
    Release(ScreenOf(battle->bagGrid.get()));
}

}  // namespace
}  // namespace battletest
