// The battle's shop on the shipped battle view: level weights, the first-refresh
// rule, pity, a full board, the ad slot, saved goods, interest and money bags.
#include <cmath>

#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "battle/enemy_manager.h"
#include "menu/guide_manager.h"
#include "progression/equip_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::BattleEquipShop;
using game::Equip;

// Plays the shop inside a full battle scene. Tests set counts, weights or gold straight on the
// battle and shop objects, call the shop, let the engine run and then read the goods as the
// children of the strip. AsEquip gives null for a bag piece, which is how the tests tell the two
// sorts of goods apart.
struct Shop : BattleSceneTest {
    BattleEquipShop* shop = nullptr;
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;
        Enter(0);
        shop = BattleEquipShop::Instance();
        shop->Init(nullptr);
    }
    std::vector<GameObject*> Goods() const { return Strip()->gameObject()->children(); }
    static Equip* AsEquip(GameObject* good) { return good->GetComponent<Equip>(); }
    void Refresh(bool isFree = false, bool extra = false) {
        shop->RefreshEquip(isFree, extra);
        Frames(2);
        Seconds(0.1);
    }
};

TEST_F(Shop, LevelWeightsRiseWithTheWaves) {
    // Each triple is a base, a number of waves and a rise. Level 2 weighs a[0] + (wave - 1) / a[1]
    // * a[2] + 100 * luck and level 3 b[0] + (wave - 1) / b[1] * b[2], with the division kept
    // fractional; level 1 gets what is left of 100, but not below 0. Wave 5 gives 20 + 4 / 2 * 10
    // = 40, 5 + 4 / 3 * 5 = 11.67 and 48.33.
    const std::vector<float> a{20, 2, 10}, b{5, 3, 5};
    struct Case {
        int wave;
        float luck;
        std::vector<float> want;
    } cases[] = {
        {1, 0, {75, 20, 5}},
        {5, 0, {100 - 40 - 5 - 20.f / 3, 40, 5 + 20.f / 3}},
        {1, 0.1f, {65, 30, 5}},
        {40, 0, {0, 215, 5 + 39.f / 3 * 5}},  // level 1 is never offered then
    };
    for (const Case& c : cases) {
        auto got = BattleEquipShop::LevelWeightsAt(c.wave, a, b, c.luck);
        ASSERT_EQ(got.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-3f) << c.wave << " " << i;
    }
}

TEST_F(Shop, TheFirstRefreshGivesAnAttackingPieceFirstAndHoldsOverAShortRefresh) {
    battle->equipShopGoodsBaseCountParam = 2;
    Refresh();
    ASSERT_EQ(Goods().size(), 2u);
    Equip* first = AsEquip(Goods()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(game::EquipManager::Instance()->baseAtkList[first->equipIndex][0], 0);
    EXPECT_TRUE(shop->firstRefresh);  // no third slot yet
    battle->equipShopGoodsBaseCountParam = 3;
    Refresh();
    EXPECT_EQ(Goods().size(), 3u);
    EXPECT_FALSE(shop->firstRefresh);
}

TEST_F(Shop, PityPutsABagPieceInTheFirstThreeSlotsAndRestartsTheCount) {
    // The fourth refresh in a row without a bag piece is the one that must bring it; the three
    // before it only raise rollCount.
    battle->baodiBagParam = 4;
    battle->equipShopGoodsBaseCountParam = 3;
    shop->firstRefresh = false;
    shop->typeWeightList.assign(1, {1, 0, 0});  // by weight, never a bag piece
    for (int i = 1; i <= 3; ++i) {
        Refresh();
        EXPECT_EQ(shop->rollCount, i);
        for (GameObject* good : Goods()) EXPECT_NE(AsEquip(good), nullptr);
    }
    Refresh();
    int bags = 0;
    for (GameObject* good : Goods()) bags += good->GetComponent<game::BagMove>() ? 1 : 0;
    EXPECT_EQ(bags, 1);
    EXPECT_EQ(shop->rollCount, 0);
}

TEST_F(Shop, AFullBoardOffersNoBagPieceAndTheAdSlotEndsWithALevelTwoPiece) {
    shop->firstRefresh = false;
    shop->typeWeightList.assign(1, {0, 0, 1});  // only bag pieces by weight
    battle->equipShopGoodsBaseCountParam = 3;
    battle->baodiBagParam = 0;
    // Opens all 35 cells, 0 to 34, so that there is no room left for a bag piece.
    battle->InitBaseBag(battle->bagTrans.get(), [] {
        std::vector<int32_t> all;
        for (int i = 0; i < 35; ++i) all.push_back(i);
        return all;
    }());
    ASSERT_TRUE(battle->CheckBagKongIsFull());
    Refresh(false, true);
    ASSERT_EQ(Goods().size(), 4u);
    for (size_t i = 0; i + 1 < Goods().size(); ++i)
        EXPECT_EQ(Goods()[i]->GetComponent<game::BagMove>(), nullptr) << i;
    Equip* ad = AsEquip(Goods().back());
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->equipLevel, 2);
    EXPECT_EQ(shop->typeWeightList[0][2], 1);  // the configured list is kept
}

TEST_F(Shop, SavedGoodsAreRebuiltAndBadOnesSkippedWithAWarning) {
    engine::Log::Clear();
    // Nine entries, two of them good. The others have an unknown type, a kind that is no number,
    // numbers out of range, levels 0 and 6 outside the valid range, and a missing level.
    shop->RefreshEquipOffline({"装备_2_3", "格子_1", "宝石_1", "装备_x_1", "装备_99_1", "格子_99",
                               "装备_1_0", "装备_1_6", "装备_1"});
    Frames(2);
    ASSERT_EQ(Goods().size(), 2u);
    Equip* piece = AsEquip(Goods()[0]);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->equipLevel, 3);
    EXPECT_TRUE(piece->IsAdLocked());  // level 3 comes locked
    EXPECT_NE(Goods()[1]->GetComponent<game::BagMove>(), nullptr);
    int warnings = 0;
    for (const auto& line : engine::Log::Lines())
        if (line.text.find("bad saved good") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 7);
}

TEST_F(Shop, InterestIsCappedAndTruncatedAndSpendingNeedsEnough) {
    // Interest is gold times 0.1, cut to whole coins and capped at 30: 99 gives 9.9 and so 9, 450
    // gives 45 and so 30.
    game::BattleExpManager::Existing()->AddCommonBuff("储蓄", 0.1f);
    struct Case {
        float gold, lixi;
    } cases[] = {{5, 0}, {99, 9}, {450, 30}};
    for (const Case& c : cases) {
        shop->goldCount = c.gold;
        EXPECT_EQ(shop->GetWaveRewardLixi(), c.lixi) << c.gold;
    }
    shop->goldCount = 10;
    EXPECT_FALSE(shop->UseGold(11));
    // NaN compares false with everything, so a check for gold below the price alone would let it
    // pass.
    EXPECT_FALSE(shop->UseGold(std::nanf("")));
    EXPECT_EQ(shop->goldCount, 10);
    EXPECT_TRUE(shop->UseGold(10));
    EXPECT_EQ(shop->goldCount, 0);
    // A loss needs no cover: it stops at zero instead of going negative.
    shop->LoseGold(5);
    EXPECT_EQ(shop->goldCount, 0);
}

TEST_F(Shop, MoneyBagsInTheBagPayTheirTotalOnceAndAnEmptyBagHasNoKind) {
    EXPECT_EQ(shop->GetInBagEquip(), -1);
    GameObject* good = shop->AddExtraGoods("装备", "6_2");
    ASSERT_NE(good, nullptr);
    Seconds(0.4);
    Equip* bag = AsEquip(good);
    // Straight onto the bag's first cell.
    game::BagCube* cell = MainCells()[0];
    // Piece and cell point at each other, so both links are set before InitPosOffline places the
    // piece.
    bag->childCubeArr[0]->curBagCube = cell;
    cell->equipCube = bag->childCubeArr[0].get();
    bag->InitPosOffline();
    EXPECT_EQ(shop->GetInBagEquip(), 6);
    const float want = game::EquipManager::Instance()->GetGoldRevive(6, 2);
    shop->goldCount = 0;
    shop->QiandaiAnima();
    // The payout falls between 0.5 and 1 s after the call; the two further seconds show that it is
    // not repeated.
    Seconds(0.5);
    EXPECT_EQ(shop->goldCount, 0);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(shop->goldCount, want);
    Seconds(2);
    EXPECT_FLOAT_EQ(shop->goldCount, want);
    EXPECT_TRUE(good->Find("image")->activeSelf());
}

}  // namespace
}  // namespace battletest
