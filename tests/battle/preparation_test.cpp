// The preparation panel and the go step on the shipped battle view: the refresh
// buttons, the fight cells, the slide to the field, the way back to preparation and
// the role's start kit.
#include <algorithm>
#include <cmath>
#include <set>

#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "battle/enemy_manager.h"
#include "core/number_format.h"
#include "engine/ui/layout.h"
#include "menu/guide_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::BattleEquipShop;
using game::Equip;

// Every test starts in the preparation phase of a freshly entered battle. Tests that need another
// mode or a changed role leave that battle first and enter again.
struct Preparation : BattleSceneTest {
    BattleEquipShop* shop = nullptr;
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        Enter(0);
        shop = BattleEquipShop::Instance();
    }
    // Runs the button's listeners directly, with no pointer involved, so a click here does not
    // prove that the button is visible. Tests that care check Shown as well. The extra frame lets
    // the effects of the click settle.
    void Click(const char* path) {
        View()->Find(path)->GetComponent<engine::Button>()->onClick.Invoke();
        Frames(1);
    }
    // Looks at the whole chain of parents: a button whose panel is hidden counts as not shown even
    // if its own flag is on.
    bool Shown(const char* path) const { return View()->Find(path)->activeInHierarchy(); }
    // The returned pointers serve as identities. Comparing two of these lists tells whether the
    // strip still holds the same objects, not whether the goods look alike.
    std::vector<GameObject*> Goods() const { return Strip()->gameObject()->children(); }
    // Children of the bag without an Equip are passed over. The order is that of the children,
    // which the start kit test relies on to tell the first sword from the second.
    std::vector<Equip*> InBag() const {
        std::vector<Equip*> out;
        for (GameObject* c : battle->equipBag->children())
            if (auto* e = c->GetComponent<Equip>()) out.push_back(e);
        return out;
    }
    GameObject* Grid() const { return battle->battleEquipGrid.get(); }
    // The star trait of the role in use, first slot.
    static void GiveRoleTrait(const std::string& name, std::vector<float> params, size_t slot = 0) {
        // Writes into the shared role tables, so it has to run before the Enter whose start kit
        // should use it. The role in use must be in the index and must already have the given
        // slot, since neither is checked.
        auto* role = game::RoleManager::Instance();
        const auto index = static_cast<size_t>(role->roleIndexDic.find(role->inUseRole)->second);
        role->starSpList[index][slot] = name;
        role->starSpParamList[index][slot] = std::move(params);
    }
};

TEST_F(Preparation, TheFightCellsShrinkWithTheNumberOfFightingPieces) {
    // One-cell pieces on the bag's slots; a money bag beside them never fights.
    const int kinds[] = {4, 5, 9, 17, 18, 20, 4, 5};
    // Nine slots for at most eight fighting pieces: the ninth, slot 23, is kept for the money bag
    // and so never collides with them.
    const int bagSlots[] = {11, 12, 13, 16, 17, 18, 21, 22, 23};
    struct Case {
        size_t n;
        float scale;
    };
    for (Case c : {Case{0, 1.5f}, Case{4, 1.5f}, Case{5, 1.33f}, Case{6, 1.16f}, Case{7, 1.0f},
                   Case{8, 1.0f}}) {
        SCOPED_TRACE(c.n);
        EXPECT_FLOAT_EQ(game::BattleManager::BattleCellScale(c.n), c.scale);
        // Each case needs an untouched battle. The framework's own SetUp and TearDown wrap the
        // loop, so tearing down first and setting up again keeps the calls paired.
        TearDown();
        SetUp();
        // A piece string holds the kind first and its slots last, split by underscores. This one
        // is kind 6, the money bag, on slot 23.
        std::vector<std::string> pieces{"6_1_" + std::to_string(bagSlots[8])};
        for (size_t i = 0; i < c.n; ++i)
            pieces.push_back(std::to_string(kinds[i]) + "_2_" + std::to_string(bagSlots[i]));
        battle->InitBaseEquip(pieces, false);
        ASSERT_EQ(InBag().size(), c.n + 1);
        battle->SetBattleEquip();
        Seconds(0.6);
        // One cell fewer than there are pieces in the bag, because the money bag gets none.
        ASSERT_EQ(Grid()->childCount(), c.n);
        auto* layout = Grid()->GetComponent<engine::GridLayoutGroup>();
        const float s = c.scale;
        // Padding is a whole number and the cast cuts the fraction off. With five pieces the scale
        // is 1.33, so the top is 42 * 1.33 = 55.86, kept as 55, and the bottom is 79.8, kept as
        // 79. Rounding would fail here.
        EXPECT_EQ(layout->padding.top, static_cast<int>(42 * s));
        EXPECT_EQ(layout->padding.bottom, static_cast<int>(60 * s));
        EXPECT_FLOAT_EQ(layout->cellSize.x, 100 * s);
        EXPECT_FLOAT_EQ(layout->spacing.x, 53.35f * s);
        EXPECT_FLOAT_EQ(layout->spacing.y, 56.2f * s);
        for (GameObject* cell : Grid()->children()) {
            EXPECT_NEAR(cell->transform().localScale().x, s, 1e-4f);
            EXPECT_TRUE(cell->Find("equip")->activeSelf());  // shown once the picture flew in
            EXPECT_FALSE(cell->Find("fill")->activeSelf());
        }
        // Every fighting piece knows its cell; the money bag has none.
        for (Equip* piece : InBag())
            EXPECT_EQ(piece->battleCell != nullptr, piece->equipIndex != 6) << piece->equipIndex;
        // The bag and the fight grid trade places: exactly one of them is active after the step.
        EXPECT_FALSE(battle->bagTrans->activeSelf());
        EXPECT_TRUE(battle->battleGrid->activeSelf());
    }
}

TEST_F(Preparation, GoTurnsThePiecesIntoCellsAndSlidesTheViewDownBeforeTheWave) {
    battle->InitBaseEquip({"4_1_11", "6_2_12", "1_3_13-18-23"}, false);
    battle->tempGameSpeed = 1;
    // Cleared by hand so that the check after the click proves that going to battle sets it.
    game::BattleExpManager::Existing()->waveFristBless = false;
    // Taken before the click, since the slide starts from here and the end position is measured
    // against it.
    const Vec3 home = View()->transform().localPosition();
    engine::Log::Clear();
    Click("ReadyGo/normalBtn/battleBtn");
    EXPECT_FALSE(Shown("ReadyGo"));
    // Three pieces were placed, but kind 6 does not fight, which leaves two cells.
    EXPECT_EQ(Grid()->childCount(), 2u);
    EXPECT_TRUE(game::BattleExpManager::Existing()->waveFristBless);
    EXPECT_TRUE(battle->playerTrans->Find("anima")->activeSelf());
    EXPECT_TRUE(battle->doubleSpeedTrans->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(battle->enemyParent->childCount(), 0u);  // no monster before the view is down
    Seconds(0.6);
    // The slide grows with the ratio 2333 / 1080 = 2.1602. That gives r = 0.38019 / 0.38000011,
    // about 1.0005, and a drop of 1469 + 257 * r, about 1726.13. Limiting r to 1 would give 1726,
    // which is outside the tolerance of 0.01.
    const float r = (2333.f / 1080.f - 1.78f) / 0.38000011f;
    EXPECT_NEAR(View()->transform().localPosition().y, home.y - (1469 + 257 * r), 0.01f);
    EXPECT_GE(battle->enemyParent->childCount(), 1u);
    EXPECT_FALSE(battle->CheckInReady());
}

TEST_F(Preparation, GoWithAnEmptyBagOnlySaysSo) {
    // Tips are kept in a shared list, so it is emptied first. Otherwise the last entry could come
    // from an earlier step.
    game::TipPop::ClearShown();
    Click("ReadyGo/normalBtn/battleBtn");
    EXPECT_TRUE(Shown("ReadyGo"));
    EXPECT_EQ(Grid()->childCount(), 0u);
    const auto& tips = game::TipPop::Shown();
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back().text, "带上装备迎战敌人");
}

TEST_F(Preparation, APaidRefreshSpendsThePriceOrNothingAndKeepsTheGoods) {
    // A price of zero could be paid with an empty purse, and the refusal below would not be tested
    // at all.
    const float price = shop->GetRollPrice();
    ASSERT_GT(price, 0);
    auto priceLabel = [&] {
        return View()->Find("ReadyGo/normalBtn/rollBtn/price")->GetComponent<engine::Text>();
    };
    EXPECT_EQ(priceLabel()->text(), game::numfmt::FloatText(price));
    EXPECT_EQ(priceLabel()->color, (engine::Color{1, 0.19215687f, 0.19215687f, 1}));
    const std::vector<GameObject*> before = Goods();
    Click("ReadyGo/normalBtn/rollBtn");
    Seconds(0.1);
    EXPECT_EQ(Goods(), before);
    EXPECT_FLOAT_EQ(shop->goldCount, 0);
    // The refill for an ad is offered instead.
    ASSERT_TRUE(battle->extraSilverPop->activeSelf());
    // Closed by hand so that the offer does not stay open over the second, paid click.
    battle->extraSilverPop->SetActive(false);

    // One more than the price, so the 1 left at the end shows that exactly the price was taken.
    shop->GetGold(price + 1);
    // The label is brought up to date with the new purse before its colour is read: white when the
    // price can be paid, red when it cannot.
    battle->UpdateRollBtn();
    EXPECT_EQ(priceLabel()->color, (engine::Color{1, 1, 1, 1}));
    Click("ReadyGo/normalBtn/rollBtn");
    Seconds(0.1);
    EXPECT_NE(Goods(), before);
    EXPECT_FLOAT_EQ(shop->goldCount, 1);
}

TEST_F(Preparation, TheNationalMatchSaysTheSilverIsShort) {
    battle->ExitBattle({});
    // The way out of the old battle takes time, and entering the next one has to wait for it.
    Seconds(1.2);
    Enter(3);
    game::TipPop::ClearShown();
    Click("ReadyGo/normalBtn/rollBtn");
    ASSERT_FALSE(game::TipPop::Shown().empty());
    EXPECT_EQ(game::TipPop::Shown().back().text, "银币不足");
}

TEST_F(Preparation, TheButtonsWaitWhileAPieceIsHeldButTheAdRewardComesLater) {
    battle->inMoveEquip = true;
    const std::vector<GameObject*> before = Goods();
    Click("ReadyGo/normalBtn/freeBtn");
    Click("ReadyGo/normalBtn/battleBtn");
    // The free refresh was clicked but not used up, and the go button did not leave preparation
    // either.
    EXPECT_EQ(battle->freeRollCount, 1);
    EXPECT_TRUE(Shown("ReadyGo"));
    // The ad refresh has no guard of its own; its reward is dropped while a piece is held.
    Click("ReadyGo/normalBtn/adBtn");
    Seconds(0.1);
    EXPECT_FALSE(battle->isUseAdRoll);
    EXPECT_EQ(Goods(), before);
}

TEST_F(Preparation, TheFreeRefreshUsesOneAndItsButtonsHideAtNone) {
    // The hiding below depends on this being the last free refresh.
    ASSERT_EQ(battle->freeRollCount, 1);
    EXPECT_TRUE(Shown("ReadyGo/normalBtn/freeBtn"));
    const std::vector<GameObject*> before = Goods();
    Click("ReadyGo/normalBtn/freeBtn");
    Seconds(0.1);
    EXPECT_EQ(battle->freeRollCount, 0);
    EXPECT_NE(Goods(), before);
    // The button's own flag is read here. Shown would also be false just because the surrounding
    // panel is hidden, and only one of the two panels is up at a time in these tests.
    EXPECT_FALSE(View()->Find("ReadyGo/normalBtn/freeBtn")->activeSelf());
    EXPECT_FALSE(View()->Find("ReadyGo/guideBtn/freeBtn")->activeSelf());
    EXPECT_EQ(battle->accuBattleShopRefreshCount, 2);  // the phase's first goods and this one
}

TEST_F(Preparation, TheAdRefreshIsOncePerPhaseAndEndsWithALevelTwoPiece) {
    Click("ReadyGo/normalBtn/adBtn");
    Seconds(0.1);
    EXPECT_TRUE(battle->isUseAdRoll);
    EXPECT_EQ(battle->accuBattleSilverAdCount, 1);
    EXPECT_FALSE(Shown("ReadyGo/normalBtn"));
    EXPECT_TRUE(Shown("ReadyGo/guideBtn"));
    // The extra piece is appended, so it is the last on the strip, after the base number of goods.
    auto* last = Goods().back()->GetComponent<Equip>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->equipLevel, 2);
    EXPECT_EQ(Goods().size(), static_cast<size_t>(battle->equipShopGoodsBaseCountParam) + 1);

    // Going to battle with an empty bag is refused, so a piece is needed to get through a fight
    // and into the next phase.
    battle->InitBaseEquip({"4_1_11"}, false);
    // After the ad refresh the normal panel is hidden, so the fight is started from the other
    // panel's button.
    Click("ReadyGo/guideBtn/battleBtn");
    Seconds(0.6);
    battle->EnterReady(true, false);
    Seconds(0.6);
    EXPECT_FALSE(battle->isUseAdRoll);
    EXPECT_TRUE(Shown("ReadyGo/normalBtn"));
    EXPECT_FALSE(Shown("ReadyGo/guideBtn"));
}

TEST_F(Preparation, TheExtraBagButtonGivesABagPieceThreeTimesABattle) {
    auto count = [&] {
        return View()->Find("ReadyGo/extraBagBtn/count")->GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(count(), "(3)");
    for (int i = 1; i <= 3; ++i) {
        // Counted anew on every pass because the earlier bag pieces stay on the strip.
        const size_t goods = Goods().size();
        Click("ReadyGo/extraBagBtn/btn");
        Seconds(0.1);
        ASSERT_EQ(Goods().size(), goods + 1);
        auto* bag = Goods().back()->GetComponent<game::BagMove>();
        ASSERT_NE(bag, nullptr);
        EXPECT_TRUE(bag->bagIndex == 1 || bag->bagIndex == 2) << bag->bagIndex;
        EXPECT_EQ(battle->extraBagAdCount, i);
    }
    // The third use is the last: the whole button goes, not just its count.
    EXPECT_FALSE(Shown("ReadyGo/extraBagBtn"));
}

TEST_F(Preparation, EnterReadyBringsAFreshPhaseAndRefreshesOnceTheViewIsBack) {
    battle->InitBaseEquip({"4_1_11", "9_2_12"}, false);
    // The speed chosen by the player. It drives the time scale in the fight, must not do so in
    // preparation, and must survive the change of phase.
    battle->tempGameSpeed = 1.5f;
    Click("ReadyGo/normalBtn/battleBtn");
    Seconds(0.6);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.5f);
    auto* exp = game::BattleExpManager::Existing();
    exp->curLevel = 3;
    exp->curExp = 12;
    exp->commonBuffDic["贪婪"] = 2.f;
    // An offer left over from the fight, which the new phase has to drop.
    exp->tempBlessResult = std::vector<std::string>{"offer"};
    shop->GetGold(17);
    battle->freeRollCount = 0;
    battle->isUseAdRoll = true;
    const std::vector<GameObject*> fightGoods = Goods();

    // The checks that follow run without any wait, so the flags, the speed and the saved wave
    // values must be in place when this call returns. Only the emptied grid and the new goods may
    // come later.
    battle->EnterReady(true, false);
    EXPECT_TRUE(battle->CheckInReady());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(battle->gameNormalSpeed, 1);
    // Time runs at 1 again, but the chosen 1.5 is kept apart from it.
    EXPECT_FLOAT_EQ(battle->tempGameSpeed, 1.5f);
    EXPECT_FALSE(battle->isUseAdRoll);
    EXPECT_FALSE(exp->tempBlessResult.has_value());
    EXPECT_EQ(exp->waveLevel, 3);
    EXPECT_FLOAT_EQ(exp->waveExp, 12);
    EXPECT_FLOAT_EQ(exp->waveBuffDic.at("贪婪"), 2.f);
    EXPECT_FLOAT_EQ(shop->waveGoldCount, 17);
    // The copies are the phase's own: later gains do not reach them.
    exp->commonBuffDic["贪婪"] = 5.f;
    EXPECT_FLOAT_EQ(exp->waveBuffDic.at("贪婪"), 2.f);
    EXPECT_TRUE(battle->bagTrans->activeSelf());
    EXPECT_FALSE(battle->battleGrid->activeSelf());
    EXPECT_FALSE(battle->playerTrans->Find("anima")->activeSelf());
    // The fight cells may take until the next frame to leave the grid, so their number is read
    // only after one.
    Frames(1);
    EXPECT_EQ(Grid()->childCount(), 0u);
    // The fight's goods stay until the view is back.
    Seconds(0.3);
    // Halfway through the 0.6 seconds the old goods must still be the same objects. The refresh
    // belongs to the end of the slide.
    EXPECT_EQ(Goods(), fightGoods);
    Seconds(0.3);
    EXPECT_EQ(View()->transform().localPosition(), battle->curBattleTransInitPos);
    EXPECT_NE(Goods(), fightGoods);
    EXPECT_EQ(Goods().size(), static_cast<size_t>(battle->equipShopGoodsBaseCountParam));
}

TEST_F(Preparation, AReviveAddsABagPieceAndALevelThreePieceOfAKindInTheBag) {
    // With a single piece in the bag the kind of the bonus piece is certain, so it can be checked
    // as 9.
    battle->InitBaseEquip({"9_1_11"}, false);
    Click("ReadyGo/normalBtn/battleBtn");
    Seconds(0.6);
    // A false first argument makes this the return by revive, which adds bonus goods. The ordinary
    // return, with true, leaves just the base number.
    battle->EnterReady(false, false);
    Seconds(0.7);
    const std::vector<GameObject*> goods = Goods();
    const auto base = static_cast<size_t>(battle->equipShopGoodsBaseCountParam);
    ASSERT_EQ(goods.size(), base + 2);
    int bags = 0, levelThree = 0;
    // The bonus goods come after the base ones, so the scan starts there. It counts by type and
    // does not depend on which of the two comes first.
    for (size_t i = base; i < goods.size(); ++i) {
        if (auto* bag = goods[i]->GetComponent<game::BagMove>()) {
            ++bags;
            // Bags from a revive are 3 to 8, a range apart from the 1 and 2 that the extra bag
            // button gives.
            EXPECT_GE(bag->bagIndex, 3);
            EXPECT_LE(bag->bagIndex, 8);
        }
        if (auto* e = goods[i]->GetComponent<Equip>()) {
            ++levelThree;
            EXPECT_EQ(e->equipIndex, 9);
            EXPECT_EQ(e->equipLevel, 3);
            EXPECT_TRUE(e->IsAdLocked());
        }
    }
    EXPECT_EQ(bags, 1);
    EXPECT_EQ(levelThree, 1);
}

TEST_F(Preparation, AReviveWithAnEmptyBagAddsOnlyTheBagPiece) {
    battle->EnterReady(false, false);
    Seconds(0.7);
    const auto base = static_cast<size_t>(battle->equipShopGoodsBaseCountParam);
    // With nothing in the bag there is no kind to copy, so the level three piece is left out
    // instead of being picked at random.
    ASSERT_EQ(Goods().size(), base + 1);
    EXPECT_NE(Goods().back()->GetComponent<game::BagMove>(), nullptr);
}

TEST_F(Preparation, TheStartKitLeavesOutAPieceOverATakenSlot) {
    // SetUp has already entered a battle, and the kit is laid out on entry. The battle is left
    // first so that the traits given below are in place for the next one.
    battle->ExitBattle({});
    Seconds(1.2);
    GiveRoleTrait("开局携带长剑", {2, 2}, 0);
    GiveRoleTrait("开局携带匕首", {5, 1}, 1);
    auto* role = game::RoleManager::Instance();
    (*role->roleStarDic)[role->inUseRole] = 5;
    engine::Log::Clear();
    Enter(0);
    // Two swords down columns 11 and 12; every dagger (11-12, 16-17, 21-22) lands on
    // them and is left out, each with its warning.
    std::vector<std::string> info = battle->GetCurAllEquipInfo();
    // Name and outside level are read from the manager, so the expected text follows the tables
    // instead of repeating them.
    const std::string sword = game::EquipManager::Instance()->GetEquipName(1);
    const std::string level = std::to_string(game::EquipManager::Instance()->GetEquipLevel(sword));
    EXPECT_EQ(info, (std::vector<std::string>{sword + "_合成等级Lv2_局外等级Lv" + level,
                                              sword + "_合成等级Lv2_局外等级Lv" + level}));
    int warnings = 0;
    for (const auto& line : engine::Log::Lines())
        if (line.text.find("开局装备的格子已被占用") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 3);
    for (Equip* piece : InBag()) {
        // A sword covers three slots down one column, and a step down adds 5: the first lies on
        // 11, 16 and 21, the second on 12, 17 and 22.
        EXPECT_EQ(piece->childCubeArr.size(), 3u);
        EXPECT_EQ(piece->transform().localEulerAngles().z, 0);
        // The link must hold both ways: the piece's cube points to a bag cell, and that cell
        // points back to the same cube.
        for (auto& cube : piece->childCubeArr) EXPECT_EQ(cube->curBagCube->equipCube, cube.get());
    }
    EXPECT_EQ(Slot(11)->curBagCube->equipCube->Owner(), InBag()[0]);
    EXPECT_EQ(Slot(21)->curBagCube->equipCube->Owner(), InBag()[0]);
    EXPECT_EQ(Slot(12)->curBagCube->equipCube->Owner(), InBag()[1]);
    // The slot right of the swords stays free, so a dagger that was left out does not leave part
    // of itself behind.
    EXPECT_EQ(Slot(13)->curBagCube->equipCube, nullptr);
}

TEST_F(Preparation, BadPieceStringsAreLeftOutWithAWarning) {
    engine::Log::Clear();
    // Each string breaks in its own way: a kind that is no number, a middle number of 9, slot 40,
    // kind 99, two slots for a one-cell piece, and no slots at all.
    battle->InitBaseEquip({"x_1_11", "4_9_11", "4_1_40", "99_1_11", "4_1_11-12", "4_1"}, false);
    EXPECT_TRUE(InBag().empty());
    int warnings = 0;
    for (const auto& line : engine::Log::Lines())
        if (line.text.find("开局装备") != std::string::npos) ++warnings;
    // One warning for each string, so a bad entry neither stops the rest from being read nor is
    // reported twice.
    EXPECT_EQ(warnings, 6);
}

}  // namespace
}  // namespace battletest
