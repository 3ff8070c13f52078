// The snowman's seal: the size it aims at, its information widget, and the snowballs
// that seal the fight cells of the pieces of that size.
#include "battle/enemy_seal.h"
#include "bag/equip.h"
#include "enemy_scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "tests/bag/fight_scene.h"

namespace battletest {
namespace {

using game::Enemy;
using game::Equip;

constexpr int kSnowman = 38;
constexpr int kDagger = 0, kBow = 2, kHat = 4, kMoneyBag = 6;  // sizes 2, 2, 1, 1

// Starts each test with an empty bag, because the size a seal aims at depends on the pieces in it:
// whatever the battle began with would add weight to some size and make the draw unpredictable.
struct EnemySeal : EnemySceneTest {
    void SetUp() override {
        EnemySceneTest::SetUp();
        for (GameObject* piece : battle->equipBag->children()) engine::DestroyImmediate(piece);
    }
    // A piece in the bag with a fight cell of its own on the battle screen.
    Equip* Placed(int index, Vec3 cellAt = {0, 0, 0}) {
        // The template is found by the index in its name, so kBow reads "equip2". The same index
        // then goes to Init, which keeps the look and the piece's data in step.
        GameObject* tmpl =
            engine::Find("Canvas/BattleUI/templates/equipPieces/equip" + std::to_string(index));
        GameObject* piece = engine::Instantiate(tmpl, battle->equipBag.get());
        piece->SetActive(true);
        auto* equip = piece->GetComponent<Equip>();
        equip->Init(index, 1);
        GameObject* cell =
            engine::Instantiate(battle->battleEquipCell.get(), battle->battleUI.get());
        cell->SetActive(true);
        cell->transform().SetPosition(cellAt);
        // Sealed() reads the seal's mark from this cell, so a piece needs a live cell before that
        // check may be used on it.
        equip->battleCell = cell;
        return equip;
    }
    // A snowman whose seal strikes with the chance given.
    Enemy* Snowman(float chance) {
        game::EnemyInit init;
        init.enemyName = "拳击雪人";
        init.spList = {"装备随机封禁"};
        // The three numbers are the smallest size, the largest size and the chance that a snowball
        // seals, in the order of the shipped 1_4_0.5.
        init.spParamList = {{1, 4, chance}};
        return Spawn(kSnowman, Hero() + Vec3{0, 5, 0}, init);
    }
    size_t Named(GameObject* under, const std::string& name) const {
        size_t n = 0;
        for (GameObject* child : under->children()) n += child->name == name;
        return n;
    }
    size_t Snowballs() const { return Named(battle->battleUI.get(), "ps10"); }
    static bool Sealed(const Equip* piece) { return piece->battleCell->Find("ps11") != nullptr; }
    GameObject* Widget() const { return battle->bulletParent->Find("ps14"); }
};

TEST_F(EnemySeal, EachSizeWeighsTheCellsItsPiecesCoverAndMoneyBagsNothing) {
    EXPECT_EQ(game::SealSizeWeights(), (std::vector<float>{0, 0, 0, 0}));
    Placed(kDagger);
    Placed(kBow);
    Placed(kHat);
    Placed(kMoneyBag);
    // Dagger and bow cover two cells each, so size 2 weighs 2 + 2 = 4. The hat gives size 1 its 1;
    // the money bag is also of size 1 and would make it 2 if it counted.
    EXPECT_EQ(game::SealSizeWeights(), (std::vector<float>{1, 4, 0, 0}));
}

TEST_F(EnemySeal, TheWidgetTellsTheNumbersAndTheSizeInForceAndItsButtonTogglesThePop) {
    Placed(kHat);                                                   // size 1 is the only choice
    // Goes through SpawnEnemy rather than the Snowman helper, so the text is built from the
    // shipped parameters: 0.5 has to appear as 50%.
    waves->SpawnEnemy(kSnowman, 1, Hero() + Vec3{0, 5, 0}, false);  // the shipped 1_4_0.5
    GameObject* widget = Widget();
    ASSERT_NE(widget, nullptr);
    const Vec3 button = battle->doubleSpeedTrans->transform().position();
    EXPECT_NEAR(Vec3::Distance(widget->transform().position(), button + Vec3{-0.3f, -0.6f, 0}), 0,
                1e-4);
    EXPECT_EQ(widget->Find("target")->GetComponent<engine::Image>()->sprite, "xueren_skill_1");
    const std::string pink = "<color=#F036C4>";
    EXPECT_EQ(widget->Find("infoPop/content")->GetComponent<engine::Text>()->text(),
              "雪人向占" + pink + "1</color>~" + pink +
                  "4</color>格中同一种大小的装备投掷雪球，每个雪球有" + pink +
                  "50%</color>概率使装备本波停止攻击(当前生效:" + pink + "1格</color>)");

    GameObject* pop = widget->Find("infoPop");
    auto* btn = widget->Find("btn")->GetComponent<engine::Button>();
    const int clicks = Plays("按钮点击");
    btn->onClick.Invoke();
    EXPECT_TRUE(pop->activeSelf());
    // The pop is active at once but grows to full size, so its scale is read after a wait. Closing
    // needs no wait: it is inactive right after the second click.
    Seconds(0.4);
    EXPECT_NEAR(pop->transform().localScale().x, 1, 1e-4);
    btn->onClick.Invoke();
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_EQ(Plays("按钮点击"), clicks + 2);
}

TEST_F(EnemySeal, SnowballsLeaveAt4Point6LandAt6Point4AndSealTheCellsOfThatSize) {
    // Both pieces are of size 2, so the weights are 0, 4, 0, 0 and the draw can fall on no other
    // size.
    Equip* dagger = Placed(kDagger, Hero() + Vec3{-1, -1, 0});
    Equip* bow = Placed(kBow, Hero() + Vec3{1, -1, 0});
    // With a chance of 1 no draw can miss, so each landed snowball must seal its cell.
    Snowman(1);
    Seconds(4.55);
    EXPECT_EQ(Snowballs(), 0u);
    // Now 4.65 s in, just past the throw at 4.6 s. There is one snowball for each piece of the
    // size, and the flight lasts 1.8 s.
    Seconds(0.1);
    EXPECT_EQ(Snowballs(), 2u);
    Seconds(1.7);  // 6.35 s
    EXPECT_EQ(Snowballs(), 2u);
    EXPECT_FALSE(Sealed(dagger));
    Seconds(0.1);
    EXPECT_EQ(Snowballs(), 0u);
    EXPECT_EQ(Named(battle->battleUI.get(), "ps13"), 2u);  // the splashes
    EXPECT_TRUE(Sealed(dagger));
    EXPECT_TRUE(Sealed(bow));
    Seconds(2);
    EXPECT_EQ(Named(battle->battleUI.get(), "ps13"), 0u);
}

TEST_F(EnemySeal, ACellGoneInFlightAPieceOfAnotherSizeAndAMissedDrawStayUnsealed) {
    Equip* gone = Placed(kDagger);
    Equip* kept = Placed(kBow);
    Snowman(1);  // only size 2 weighs anything
    // The size is settled when the snowman is set up, so a hat placed afterwards cannot become the
    // target.
    Equip* hat = Placed(kHat);
    Seconds(5);
    // At 5 s the snowballs are between throw and landing. The one bound for this cell must cope
    // with its target being gone when it arrives at 6.4 s.
    engine::Destroy(gone->battleCell.get());
    Seconds(1.5);
    // The reference reads as empty once the cell is destroyed. Sealed() would go through it, so it
    // is not used for this piece.
    EXPECT_FALSE(gone->battleCell);
    EXPECT_TRUE(Sealed(kept));
    EXPECT_FALSE(Sealed(hat));

    Equip* missed = Placed(kHat);
    // Leaves the new hat as the sole piece, so the second snowman must aim at size 1 and throws
    // exactly one snowball.
    for (GameObject* piece : {kept->gameObject(), gone->gameObject(), hat->gameObject()})
        engine::DestroyImmediate(piece);
    // A chance of 0 does not prevent the throw: the snowball still flies and vanishes on landing,
    // but leaves no seal.
    Snowman(0);
    Seconds(4.7);
    EXPECT_EQ(Snowballs(), 1u);
    Seconds(1.8);
    EXPECT_EQ(Snowballs(), 0u);
    EXPECT_FALSE(Sealed(missed));
}

TEST_F(EnemySeal, WithoutPiecesTheSealAimsAtSizeOneAndThrowsNothing) {
    Snowman(1);
    EXPECT_EQ(Widget()->Find("target")->GetComponent<engine::Image>()->sprite, "xueren_skill_1");
    // Past the throw at 4.6 s, so a count of 0 means nothing was thrown, not that it is too early.
    Seconds(4.7);
    EXPECT_EQ(Snowballs(), 0u);
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

// Works with the cells of a running fight instead of hand-made copies, so that a seal's effect on
// their attack cycle can be seen.
struct EnemySealInFight : FightSceneTest {};

TEST_F(EnemySealInFight, ASealedCellStaysStoppedForTheWaveAndTheOthersFightOn) {
    std::vector<game::BattleEquipCell*> cells = Fight({"0_1_11-12", "4_1_13"});
    ASSERT_EQ(cells.size(), 2u);
    game::BattleEquipCell* dagger = cells[0];
    game::BattleEquipCell* hat = cells[1];
    ASSERT_EQ(dagger->equipIndex, kDagger);
    // The dagger covers two cells, the hat one: draw until the seal aims at size 2.
    game::EnemyInit init;
    init.enemyName = "拳击雪人";
    init.spList = {"装备随机封禁"};
    init.spParamList = {{1, 4, 1}};
    Enemy* snowman = nullptr;
    for (int tries = 0; tries < 40; ++tries) {
        snowman = Spawn(kSnowman, Hero() + Vec3{0, 5, 0}, init);
        GameObject* widget = battle->bulletParent->Find("ps14");
        if (widget->Find("target")->GetComponent<engine::Image>()->sprite == "xueren_skill_2")
            break;
        // Both must go at once. The widget is looked up by name, so an old one could be found
        // again on the next try, and a leftover snowman would throw at size 1 and stop the hat
        // too.
        engine::DestroyImmediate(widget);
        engine::DestroyImmediate(snowman->gameObject());
        snowman = nullptr;
    }
    // Forty draws without size 2 end the test here instead of going on with a null snowman.
    ASSERT_NE(snowman, nullptr);
    Seconds(6.5);
    EXPECT_NE(dagger->gameObject()->Find("ps11"), nullptr);
    EXPECT_FALSE(dagger->IsCycling());
    EXPECT_TRUE(hat->IsCycling());
    // Long enough for a seal with a short time limit to wear off; the cell must still be stopped.
    Seconds(10);
    EXPECT_FALSE(dagger->IsCycling());
}

}  // namespace
}  // namespace battletest
