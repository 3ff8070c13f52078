// Equipment pieces on the shipped battle view: merges onto a strip twin and onto bag
// twins, the cap, the second-form hand-off, ad-locked goods, the push-out guard and
// the bag edit lock.
#include <algorithm>

#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "engine/physics/physics.h"
#include "menu/guide_manager.h"
#include "progression/equip_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::BagCube;
using game::Equip;

struct Pieces : BattleSceneTest {
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        Enter(0);
    }
    // A good of the strip, as the shop makes it.
    Equip* AddEquip(int index, int level, int maxMerge = 4) {
        Equip* equip = AddEquipToStrip(index, level);
        equip->maxMergeLevel = maxMerge;
        return equip;
    }
    // The main bag's cell numbered in reading order (3 x 3 from the top left).
    BagCube* BagCell(int i) const { return MainCells()[static_cast<size_t>(i)]; }
    static Vec2 FirstCellScreen(Equip* piece) {
        return ScreenOf(piece->childCubeArr[0]->gameObject());
    }
    // Picks the piece up by its first cell and lets it go with that cell over world.
    static void Drop(Equip* piece, Vec3 world) {
        Vec2 from = FirstCellScreen(piece);
        Press(from);
        Vec2 to =
            from + (ScreenOf(world) - ScreenOf(piece->childCubeArr[0]->transform().position()));
        MoveTo(from, to);
        Release(to);
        Seconds(0.4);
    }
    // Drops the piece on a twin in the strip, once the strip has closed up behind it.
    static void DropOn(Equip* piece, Equip* target) {
        Vec2 from = FirstCellScreen(piece);
        Press(from);
        Seconds(0.35);
        Vec2 to = from + (ScreenOf(target->transform().position()) -
                          ScreenOf(piece->childCubeArr[0]->transform().position()));
        MoveTo(from, to);
        Release(to);
        Seconds(0.4);
    }
    // Held by a reference: a drop that merges destroys the piece.
    engine::Ref<Equip> Place(int index, int level, int cell, int maxMerge = 4) {
        engine::Ref<Equip> piece(AddEquip(index, level, maxMerge));
        Drop(piece.get(), BagCell(cell)->transform().position() + Vec3{0.05f, -0.05f, 0});
        return piece;
    }
    bool InStrip(Equip* piece) const {
        return piece->gameObject()->parent() == Strip()->gameObject();
    }
    bool AdPopOpen() const { return engine::Find("Canvas/BattleUI/Pop/adEquipPop")->activeSelf(); }
    void PressAdPop(const char* button) {
        engine::Find("Canvas/BattleUI/Pop/adEquipPop/content/" + std::string(button))
            ->GetComponent<engine::Button>()
            ->onClick.Invoke();
        Frames(1);
    }
};

TEST_F(Pieces, TheTemplatesHaveTheSheetsShapesWithTheOriginOnTheFirstCell) {
    const int cellsOf[] = {1, 2, 2, 3, 3, 4};  // shapes 1 to 6
    const int shapes[] = {2, 4, 3, 3, 1, 1, 1, 4, 3, 1, 2, 6, 5, 6, 6, 4, 2, 1, 1, 3, 1};
    for (int i = 0; i < 21; ++i) {
        Equip* piece = AddEquip(i, 1);
        ASSERT_EQ(piece->childCubeArr.size(), static_cast<size_t>(cellsOf[shapes[i] - 1])) << i;
        Vec3 origin = piece->transform().position();
        Vec3 first = piece->childCubeArr[0]->transform().position();
        EXPECT_NEAR((origin - first).Length(), 0, 1e-4f) << i;
        for (const char* child : {"image", "cube", "movePos", "adGo/ad", "arrow/forOther",
                                  "arrow/forSelf", "turnArrow"})
            EXPECT_NE(piece->gameObject()->Find(child), nullptr) << i << " " << child;
        engine::Destroy(piece->gameObject());
        Frames(1);
    }
}

TEST_F(Pieces, ReleasesMergeOntoTheRightTwinOrPlaceOrReturn) {
    // A strip twin: the dragged piece goes, the target rises.
    {
        Equip* target = AddEquip(0, 2);
        engine::Ref<Equip> dragged(AddEquip(0, 2));
        DropOn(dragged.get(), target);
        EXPECT_FALSE(dragged);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->equipLevel, 3);
        EXPECT_TRUE(InStrip(target));
    }
    // A bag twin under the first cell: it rises, nothing else is placed.
    {
        engine::Ref<Equip> placed = Place(0, 1, 0);
        ASSERT_TRUE(placed->CheckIsInBag());
        engine::Ref<Equip> dragged = Place(0, 1, 0);
        EXPECT_FALSE(dragged);
        EXPECT_EQ(placed->equipLevel, 2);
        EXPECT_TRUE(placed->CheckIsInBag());
        EXPECT_EQ(BagCell(0)->equipCube.get(), placed->childCubeArr[0].get());
    }
    // At the cap the twin is pushed out to the strip once and the piece placed.
    {
        engine::Ref<Equip> placed = Place(4, 4, 8);
        engine::Ref<Equip> dragged = Place(4, 4, 8);
        ASSERT_TRUE(dragged && placed);
        EXPECT_EQ(dragged->equipLevel, 4);
        EXPECT_EQ(placed->equipLevel, 4);
        EXPECT_TRUE(dragged->CheckIsInBag());
        EXPECT_TRUE(InStrip(placed.get()));
        EXPECT_EQ(BagCell(8)->equipCube.get(), dragged->childCubeArr[0].get());
    }
    // Off the bag and off any twin: back to the strip.
    {
        Equip* piece = AddEquip(9, 1);
        Drop(piece, SlotPoint(0));
        EXPECT_TRUE(InStrip(piece));
        EXPECT_EQ(piece->childCubeArr[0]->curBagCube.get(), nullptr);
    }
}

TEST_F(Pieces, ALevelFourMergeWaitsForTheSecondFormUntilOneIsChosen) {
    auto& forms = *battle->doubleEquipStateDic;
    game::EquipManager* equips = game::EquipManager::Instance();
    const std::string name = equips->GetEquipName(4);
    forms.erase(name);
    Equip* target = AddEquip(4, 4, 5);
    engine::Ref<Equip> dragged(AddEquip(4, 4, 5));
    DropOn(dragged.get(), target);
    // The choice: nothing merges until a form is picked, and the piece waits, locked.
    GameObject* pop = battle->doubleEquipPop.get();
    ASSERT_TRUE(pop->activeSelf());
    ASSERT_TRUE(dragged);
    EXPECT_EQ(target->equipLevel, 4);
    EXPECT_TRUE(InStrip(dragged.get()));
    EXPECT_FALSE(dragged->enabled());
    Seconds(1);
    EXPECT_TRUE(pop->activeSelf());
    const std::string base = equips->GetDoubleSpName(4, 2);
    EXPECT_EQ(pop->Find("content/cell2/nameBg/name")->GetComponent<engine::Text>()->text(), base);
    // The second form: recorded, the merge done, its trait taken.
    pop->Find("content/cell2/btn")->GetComponent<engine::Button>()->onClick.Invoke();
    Seconds(0.4);
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_EQ(forms.find(name)->second, 2);
    EXPECT_FALSE(dragged);
    EXPECT_EQ(target->equipLevel, 5);
    EXPECT_EQ(target->gameObject()->Find("image")->GetComponent<engine::Image>()->sprite,
              equips->GetEquipSprite(4, 5, 2));
    const auto& taken = game::BattleExpManager::Existing()->selectName;
    EXPECT_NE(std::find(taken.begin(), taken.end(), base), taken.end());
    // With the form recorded the next merge of the kind happens at once.
    Equip* second = AddEquip(4, 4, 5);
    engine::Ref<Equip> other(AddEquip(4, 4, 5));
    DropOn(other.get(), second);
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_FALSE(other);
    EXPECT_EQ(second->equipLevel, 5);
}

TEST_F(Pieces, AnAdLockedPieceMergesOnlyAfterItsAdAndIsNeverATarget) {
    // A locked twin in the strip is no target: the drop finds no place and returns.
    engine::Ref<Equip> locked(AddEquip(9, 3));
    locked->gameObject()->Find("adGo")->SetActive(true);
    Equip* free = AddEquip(9, 3);
    EXPECT_EQ(free->transform().position().x == locked->transform().position().x, false);
    free->transform().SetPosition(locked->transform().position());
    EXPECT_EQ(free->CheckCouldMergeTemp(), nullptr);
    Strip()->SortTempBag();
    Seconds(0.4);
    // The locked piece dropped on its free twin offers the ad once; closing it sends
    // the piece back to the strip, outside "tempMove".
    DropOn(locked.get(), free);
    ASSERT_TRUE(AdPopOpen());
    PressAdPop("closeBtn");
    Seconds(0.4);
    EXPECT_TRUE(InStrip(locked.get()));
    EXPECT_EQ(free->equipLevel, 3);
    // Watching the ad unlocks and merges.
    DropOn(locked.get(), free);
    ASSERT_TRUE(AdPopOpen());
    PressAdPop("btn");
    Seconds(0.4);
    EXPECT_FALSE(locked);
    EXPECT_EQ(free->equipLevel, 4);
}

TEST_F(Pieces, ATapOnALockedPieceOffersItsAdAndOnAFreeOneItsInformation) {
    Equip* locked = AddEquip(9, 3);
    locked->gameObject()->Find("adGo")->SetActive(true);
    Vec2 at = FirstCellScreen(locked);
    Press(at);
    Release(at);
    EXPECT_TRUE(AdPopOpen());
    PressAdPop("btn");
    Seconds(0.4);
    EXPECT_EQ(locked->gameObject()->Find("adGo"), nullptr);
    EXPECT_TRUE(InStrip(locked));
    at = FirstCellScreen(locked);
    Press(at);
    Release(at);
    GameObject* info = battle->equipInfoPop.get();
    ASSERT_TRUE(info->activeSelf());
    auto text = [info](const char* path) {
        return info->Find(path)->GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(text("content/title"), game::EquipManager::Instance()->GetEquipName(9));
    EXPECT_EQ(text("content/level"), "合成Lv.3");
    info->Find("content/btn")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(info->activeSelf());
}

TEST_F(Pieces, ASecondPushOutWithinTheGuardDoesNothing) {
    engine::Ref<Equip> placed = Place(0, 1, 0);
    ASSERT_TRUE(placed->CheckIsInBag());
    placed->UnUseEquip();
    EXPECT_FALSE(placed->unuseCd);
    EXPECT_EQ(BagCell(0)->equipCube.get(), nullptr);
    // Put back by hand within the guard, a second push leaves it where it is.
    BagCell(0)->equipCube = placed->childCubeArr[0].get();
    placed->childCubeArr[0]->curBagCube = BagCell(0);
    placed->UnUseEquip();
    EXPECT_EQ(BagCell(0)->equipCube.get(), placed->childCubeArr[0].get());
    Seconds(0.15);
    EXPECT_TRUE(placed->unuseCd);
}

TEST_F(Pieces, BagEditDimsAndLocksEveryPieceUntilItEnds) {
    engine::Ref<Equip> placed = Place(0, 1, 0);
    Equip* waiting = AddEquip(4, 1);
    battle->AutoEnterEdit();
    Seconds(0.3);
    for (Equip* piece : {placed.get(), waiting}) {
        EXPECT_FALSE(piece->enabled());
        EXPECT_NEAR(piece->gameObject()->Find("image")->GetComponent<engine::Image>()->color.a,
                    0.5f, 1e-3f);
    }
    battle->bagExitBtn->GetComponent<engine::Button>()->onClick.Invoke();
    Seconds(0.3);
    for (Equip* piece : {placed.get(), waiting}) {
        EXPECT_TRUE(piece->enabled());
        EXPECT_NEAR(piece->gameObject()->Find("image")->GetComponent<engine::Image>()->color.a, 1.f,
                    1e-3f);
    }
}

}  // namespace
}  // namespace battletest
