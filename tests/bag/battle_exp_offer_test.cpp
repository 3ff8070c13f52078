// Battle experience and the draw of a level-up offer over the small catalogue, and
// the saved first offer read back.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "bag/battle_exp_manager.h"
#include "battle/battle_manager.h"
#include "engine/base/random.h"
#include "engine/ui/text.h"
#include "tests/bag/trait_catalogue.h"

using namespace game;

namespace {

struct OfferTest : traittest::TraitCatalogueTest {
    BattleExpManager* b = nullptr;
    void SetUp() override {
        TraitCatalogueTest::SetUp();
        BattleManager& battle = *BattleManager::Instance();
        battle.expList = {10, 20};
        battle.tianfuRateWeightList = {55, 33, 12};
        battle.equipExtraWeightParam = 1;
        b = AddBattle();
        engine::Engine::RunFrame(1.0 / 60);
        engine::Random::Seed(3);
    }
    // Only the named equipment traits keep their catalogue weight.
    void PoolOf(std::initializer_list<const char*> names) {
        std::fill(b->curEquipSpPool.begin(), b->curEquipSpPool.end(), 0.f);
        const SpecificManager* traits = SpecificManager::Instance();
        for (const char* n : names)
            b->curEquipSpPool.at(static_cast<size_t>(traits->GetSpecificIndex(n))) =
                traits->GetSpecificWeight(n);
    }
    // Every common trait needs a battle level above 0.
    void NoCommonTraits() { b->curLevel = 0; }
};

}  // namespace

// No battle runs here, so level-ups open no offer; the level and the surplus move.
TEST_F(OfferTest, ExperienceRaisesOneLevelACallAndTheLastStepRepeats) {
    b->GetExp(25);  // twice the first step and more: one level
    EXPECT_EQ(b->curLevel, 2);
    EXPECT_FLOAT_EQ(b->curExp, 15);
    b->GetExp(5);  // the second step is 20
    EXPECT_EQ(b->curLevel, 3);
    EXPECT_FLOAT_EQ(b->curExp, 0);
    b->GetExp(19.5f);  // beyond the list the last step applies
    EXPECT_EQ(b->curLevel, 3);
    b->GetExp(0.5f);
    EXPECT_EQ(b->curLevel, 4);
    // "聪慧" adds its share of every gain.
    b->AddCommonBuff("聪慧", 0.25f);
    b->GetExp(8);
    EXPECT_FLOAT_EQ(b->curExp, 10);
}

TEST_F(OfferTest, TheGoldChallengeGivesNoExperience) {
    BattleManager::Instance()->inGoldBattle = true;
    b->GetExp(100);
    EXPECT_EQ(b->curLevel, 1);
    EXPECT_EQ(b->curExp, 0);
}

TEST_F(OfferTest, CardZeroIsTheEquipmentTraitWheneverOneStandsAtTheRate) {
    // Only the rate-1 belt trait is in the pool, and every card draws rate 1: card 0
    // always takes the belt trait.
    PoolOf({"腰带急救"});
    b->tianfuRateWeightList = {1, 0, 0};
    for (int round = 0; round < 20; ++round) {
        const std::vector<TianfuEntry> offer = b->DrawOffer({"腰带"});
        ASSERT_EQ(offer.size(), 3u);
        EXPECT_EQ(offer[0].type, 0);
        EXPECT_EQ(offer[0].name, "腰带急救");
        EXPECT_EQ(offer[0].rate, 1);
        EXPECT_EQ(offer[0].params, (std::vector<float>{0.3f, 0.2f, 2}));
        // The equipment trait stands on one card only.
        for (size_t k = 1; k < 3; ++k) EXPECT_EQ(offer[k].type, 1) << offer[k].name;
    }
}

TEST_F(OfferTest, ARateWithNothingFallsBackAndAnEmptyPoolLeavesCardsOut) {
    NoCommonTraits();
    // Rate 3 and rate 2 hold nothing: every card falls back to rate 1, where the two
    // traits stand; the third card has nothing left and is left out.
    PoolOf({"腰带急救", "盾牌近战减伤"});
    b->tianfuRateWeightList = {0, 0, 1};
    const std::vector<TianfuEntry> offer = b->DrawOffer({});
    ASSERT_EQ(offer.size(), 2u);
    EXPECT_EQ(offer[0].rate, 1);
    EXPECT_EQ(offer[1].rate, 1);
    EXPECT_NE(offer[0].name, offer[1].name);
    PoolOf({});
    EXPECT_TRUE(b->DrawOffer({}).empty());
}

// A pool restored from a saved battle may be of any length and hold any number.
TEST_F(OfferTest, ASavedPoolOfTheWrongLengthOrWithBadWeightsDrawsSafely) {
    NoCommonTraits();
    b->tianfuRateWeightList = {1, 0, 0};
    b->curEquipSpPool.assign(40, std::numeric_limits<float>::quiet_NaN());
    b->curEquipSpPool[0] = -5;
    EXPECT_TRUE(b->DrawOffer({}).empty());
    b->curEquipSpPool.assign(2, 0.f);
    b->curEquipSpPool[1] = 10;  // 盾牌近战减伤, rate 1
    const std::vector<TianfuEntry> offer = b->DrawOffer({});
    ASSERT_EQ(offer.size(), 1u);
    EXPECT_EQ(offer[0].name, "盾牌近战减伤");
}

TEST_F(OfferTest, ACommonTraitStandsOnceARateAndMayShowAtTwoRates) {
    PoolOf({});
    b->tianfuRateWeightList = {1, 1, 1};
    bool twoRates = false;
    for (int round = 0; round < 60; ++round) {
        const std::vector<TianfuEntry> offer = b->DrawOffer({});
        std::set<std::pair<std::string, int32_t>> seen;
        std::set<std::string> names;
        for (const TianfuEntry& e : offer) {
            EXPECT_EQ(e.type, 1);
            EXPECT_TRUE(seen.insert({e.name, e.rate}).second) << e.name << " " << e.rate;
            EXPECT_FALSE(e.params.empty()) << e.name;
            twoRates |= !names.insert(e.name).second;
        }
    }
    EXPECT_TRUE(twoRates);
}

TEST_F(OfferTest, TheSavedOfferReadsBackEntryForEntry) {
    b->SetBlessResult({0, 1, 1}, {"腰带急救", "锋利", "聪慧"}, {1, 2, 3},
                      {"腰带急救[1]/[2]", "攻击[1]", "经验[1]"}, {{2, 1}, {2}, {}},
                      {{0.3f, 0.2f, 2}, {0.15f}, {}});
    ASSERT_TRUE(b->tempBlessResult);
    EXPECT_EQ(b->tempBlessResult->at(0), "0__腰带急救__1__腰带急救[1]/[2]__2+1__0.3+0.2+2");
    EXPECT_EQ(b->tempBlessResult->at(2), "1__聪慧__3__经验[1]____");
    const auto offer = BattleExpManager::ParseBlessResult(*b->tempBlessResult);
    ASSERT_TRUE(offer);
    ASSERT_EQ(offer->size(), 3u);
    EXPECT_EQ((*offer)[0].params, (std::vector<float>{0.3f, 0.2f, 2}));
    EXPECT_EQ((*offer)[0].paramTypes, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ((*offer)[1].name, "锋利");
    EXPECT_EQ((*offer)[1].rate, 2);
    EXPECT_TRUE((*offer)[2].params.empty());
}

TEST_F(OfferTest, ABadSavedOfferIsDrawnAfresh) {
    const std::string good = "1__锋利__1__攻击[1]__2__0.08";
    const struct {
        const char* why;
        std::string bad;
    } cases[] = {
        {"five fields", "1__锋利__1__攻击[1]__2"},
        {"seven fields", good + "__x"},
        {"no such common trait", "1__腰带急救__1__x__2__0.1"},
        {"no such equipment trait", "0__锋利__1__x__2__0.1"},
        {"a rate of 0", "1__锋利__0__攻击[1]__2__0.08"},
        {"a rate of 4", "1__锋利__4__攻击[1]__2__0.08"},
        {"a type of 2", "2__锋利__1__攻击[1]__2__0.08"},
        {"a number that does not parse", "1__锋利__1__攻击[1]__2__0.0x8"},
        {"a display type that does not parse", "1__锋利__1__攻击[1]__a__0.08"},
        {"an infinite number", "1__锋利__1__攻击[1]__2__1e99"},
    };
    for (const auto& c : cases) {
        engine::Log::Clear();
        EXPECT_FALSE(BattleExpManager::ParseBlessResult({good, good, c.bad})) << c.why;
        bool warned = false;
        for (const auto& line : engine::Log::Lines())
            warned |= line.level == engine::LogLevel::Warning &&
                      line.text.find("第 3 条无效") != std::string::npos;
        EXPECT_TRUE(warned) << c.why;
    }
    // Fewer than three strings are not replayed.
    EXPECT_FALSE(BattleExpManager::ParseBlessResult({good, good}));
    EXPECT_TRUE(BattleExpManager::ParseBlessResult({good, good, good}));
}
