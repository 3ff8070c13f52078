// The trait catalogue's lookups, descriptions and offer pools over a small catalogue.
#include <gtest/gtest.h>

#include <functional>

#include "bag/specific_describe.h"
#include "economy/dungeon_manager.h"
#include "online/nation_match_manager.h"
#include "tests/bag/trait_catalogue.h"

using namespace game;

namespace {

using SpecificLookups = traittest::TraitCatalogueTest;

// Checks the answers of SpecificManager against values worked out by hand from the fixture's
// tables, apart from the first test, which fills description texts with no catalogue at all.
// Before each of the others the fixture fills EquipManager and then SpecificManager in a new
// scene, so a test body can ask at once; the two pool tests load the catalogue again to change the
// loadout or to drop battle state. Expected pools are indexed like the trait names. The log is
// shared by the lookups, so an error count depends on when it was last cleared.
std::string Green(const std::string& value) {
    return "<color=#3CFF00>" + value + "</color>";
}

}  // namespace

// Single precision gives 0.15 x 100 = 15.000001 and 0.3 x 100 = 30.000002: seven
// significant digits write them as 15 and 30.
TEST(SpecificDescribe, FillsEachPlaceholderWithItsValue) {
    // Display type 2 shows the parameter times 100 and type 1 shows it as it stands; the percent
    // sign comes from the text. Placeholders count from 1, and one without a parameter stays in
    // the text: two parameters leave the "[3]" of "[1][2][3]" alone.
    struct Case {
        const char* describe;
        std::vector<int32_t> types;
        std::vector<float> params;
        std::string expected;
    } cases[] = {
        {"[1]%", {2}, {0.15f}, "<color=#FFAA00>15</color>%"},
        {"[1]", {1}, {0.15f}, "<color=#FFAA00>0.15</color>"},
        {"[1]%", {2}, {0.3f}, "<color=#FFAA00>30</color>%"},
        {"[1]", {1}, {2.25f}, "<color=#FFAA00>2.25</color>"},
        {"[1]", {1}, {1.f / 3}, "<color=#FFAA00>0.3333333</color>"},
        {"[1]和[1]", {1}, {5}, "<color=#FFAA00>5</color>和<color=#FFAA00>5</color>"},
        {"[1][2][3]", {1, 1}, {1, 2}, "<color=#FFAA00>1</color><color=#FFAA00>2</color>[3]"},
        // Display types shorter than the parameters: the rest show as they are.
        {"[1] [2]", {2}, {0.5f, 0.5f}, "<color=#FFAA00>50</color> <color=#FFAA00>0.5</color>"},
        {"[0][x][1", {1}, {7}, "[0][x][1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillSpecificDescribe(c.describe, c.types, c.params, "#FFAA00"), c.expected)
            << c.describe;
}

TEST_F(SpecificLookups, DescriptionsOfBothKindsFillFromTheCatalogue) {
    const SpecificManager& s = *SpecificManager::Instance();
    EXPECT_EQ(s.GetSpecificDescribeWithParam("盾牌近战减伤", "#3CFF00"),
              "盾牌近战减伤" + Green("30") + "/" + Green("0.5"));
    EXPECT_EQ(s.GetSpecificDescribeWithParam_common("锋利", 2, "#3CFF00"), "攻击" + Green("15"));
    // The rate is searched for among the trait's rates, not used as a position. 强化 lists the rates
    // {2, 3} with the values {1, 2}, so rate 3 is the second entry and shows 2.
    EXPECT_EQ(s.GetSpecificDescribeWithParam_common("强化", 3, "#3CFF00"),
              "升级" + Green("2") + "件");
}

// Types 2 and 5 answer with the cap in the sheet, type 3 with 1, types 1 and 4 with 0. The fixture
// gives 锋利, 储蓄 and 强化 the caps 0.9, 0.6 and 0.8, so passing the sheet's number through would fail
// here.
TEST_F(SpecificLookups, TheCapFollowsTheStackingType) {
    const std::pair<const char*, float> cases[] = {
        {"锋利", 0}, {"聪慧", 0.3f}, {"储蓄", 1}, {"强化", 0}, {"掠夺", 0.7f}};
    for (const auto& [name, cap] : cases)
        EXPECT_EQ(SpecificManager::Instance()->GetSpecificMax(name), cap) << name;
}

TEST_F(SpecificLookups, ANameOutsideTheCatalogueAnswersAsNoTraitWithOneErrorEach) {
    const SpecificManager& s = *SpecificManager::Instance();
    // The lookups are wrapped so that each runs in the loop below, after the log was cleared. Some
    // of these answers also belong to listed traits (圆盾双形态 has weight 0, 锋利 has cap 0), so the
    // error line is what tells an unknown name apart.
    const std::pair<const char*, std::function<bool()>> lookups[] = {
        {"index", [&] { return s.GetSpecificIndex("无名") == -1; }},
        {"rate", [&] { return s.GetSpecificRate("无名") == 0; }},
        {"sprite", [&] { return s.GetSpecificSprite("无名").empty(); }},
        {"black sprite", [&] { return s.GetSpecificBlackSprite("无名").empty(); }},
        {"describe", [&] { return s.GetSpecificDescribe("无名").empty(); }},
        {"param types", [&] { return s.GetSpecificParamType("无名").empty(); }},
        {"weight", [&] { return s.GetSpecificWeight("无名") == 0; }},
        {"params", [&] { return s.GetSpecificParam("无名").empty(); }},
        {"follow-ups", [&] { return !s.GetSpecificPostSp("无名").has_value(); }},
        {"filled", [&] { return s.GetSpecificDescribeWithParam("无名", "#3CFF00").empty(); }},
        {"common index", [&] { return s.GetSpecificIndex_common("无名") == -1; }},
        {"common describe", [&] { return s.GetSpecificDescribe_common("无名").empty(); }},
        {"common types", [&] { return s.GetSpecificParamType_common("无名").empty(); }},
        {"common value", [&] { return s.GetSpecificParam_common("无名", 1).empty(); }},
        {"common sprite", [&] { return s.GetSpecificSprite_common("无名").empty(); }},
        {"stacking type", [&] { return s.GetSpecificDiejiaType_common("无名") == 0; }},
        {"cap", [&] { return s.GetSpecificMax("无名") == 0; }},
        // A listed name at a rate it lacks.
        {"unlisted rate", [&] { return s.GetSpecificParam_common("聪慧", 2).empty(); }},
    };
    for (const auto& [what, answersNone] : lookups) {
        engine::Log::Clear();
        EXPECT_TRUE(answersNone()) << what;
        EXPECT_EQ(ErrorLines(), 1) << what;
    }
}

TEST_F(SpecificLookups, ListedNamesAnswerFromTheirIndex) {
    SpecificManager& s = *SpecificManager::Instance();
    // The arrays are shorter than the trait lists on purpose, so that both a filled index and one
    // past the end are asked for.
    s.specificSprite = {"icon_shield_hp", "icon_melee"};
    s.specificBlackSprite = {"grey_shield_hp"};
    s.specificSprite_common = {"icon_sharp"};
    EXPECT_EQ(s.GetSpecificRate(2), 2);
    EXPECT_EQ(s.GetSpecificWeight("光之盾强化"), 7);
    EXPECT_EQ(s.GetSpecificParamType("盾牌反击"), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(s.GetSpecificParamType_common("强化"), (std::vector<int32_t>{1}));
    EXPECT_EQ(s.GetSpecificParam_common("聪慧", 3), (std::vector<float>{0.3f}));
    // The follow-up entry {2, 3} counts slots from 1, so it names the traits of slots 1 and 2. An
    // entry of {0} means none and answers with no value.
    EXPECT_EQ(s.GetSpecificPostSp("盾牌近战减伤"),
              (std::vector<std::string>{"盾牌远程减伤", "盾牌反击"}));
    EXPECT_FALSE(s.GetSpecificPostSp("盾牌远程减伤").has_value());
    // Past the end of the scene's arrays: a placeholder named after the trait.
    EXPECT_EQ(s.GetSpecificSprite("盾牌近战减伤"), "icon_melee");
    EXPECT_EQ(s.GetSpecificSprite("腰带急救"), "sp_腰带急救");
    EXPECT_EQ(s.GetSpecificBlackSprite("盾牌生命"), "grey_shield_hp");
    EXPECT_EQ(s.GetSpecificBlackSprite("盾牌近战减伤"), "sp_black_盾牌近战减伤");
    EXPECT_EQ(s.GetSpecificSprite_common("锋利"), "icon_sharp");
    EXPECT_EQ(s.GetSpecificSprite_common("聪慧"), "sp_common_聪慧");
    // Neither a placeholder sprite nor a missing follow-up counts as an error.
    EXPECT_EQ(ErrorLines(), 0);
}

// Base traits of the loadout's owned pieces and its unlocked starting slot traits get
// their catalogue weight; everything else starts at 0.
TEST_F(SpecificLookups, TheStartingPoolHoldsWhatTheLoadoutOpens) {
    // One entry for each of the 14 equipment traits. Index 0 and 10 are the two base traits and 11
    // is the belt's starting trait; the shield's slot 0 trait at index 1 is no starting trait and
    // stays 0.
    std::vector<float> pool(14, 0);
    pool[0] = pool[10] = pool[11] = 10;
    EXPECT_EQ(SpecificManager::Instance()->GetEquipSpWeightPool(), pool);

    LoadCatalogue(0);  // the shield not owned: its base trait is not in the pool
    pool[0] = 0;
    EXPECT_EQ(SpecificManager::Instance()->GetEquipSpWeightPool(), pool);
}

TEST_F(SpecificLookups, TheCommonPoolLeavesOutWhatCannotBeOffered) {
    // An offered trait reads its weight at the asked rate, a barred one 0. The need level must be
    // passed, not just reached, and offerNames and offerRates are read in pairs, so the same name
    // at another rate stays open.
    struct Case {
        const char* what;
        const char* name;
        int32_t rate, level;
        std::function<void(BattleExpManager&)> before;
        std::vector<std::string> offerNames;
        std::vector<int32_t> offerRates;
        float weight;
    } cases[] = {
        {"a rate the trait lacks", "聪慧", 2, 1, {}, {}, {}, 0},
        {"the trait's second rate", "聪慧", 3, 1, {}, {}, {}, 9},
        {"need level 5 at battle level 5", "强化", 2, 5, {}, {}, {}, 0},
        {"need level 5 at battle level 6", "强化", 2, 6, {}, {}, {}, 5},
        {"type 2 at its cap",
         "迟缓",
         1,
         1,
         [](BattleExpManager& b) { b.AddCommonBuff("迟缓", 0.3f); },
         {},
         {},
         0},
        {"type 2 below its cap",
         "迟缓",
         1,
         1,
         [](BattleExpManager& b) { b.AddCommonBuff("迟缓", 0.2f); },
         {},
         {},
         4},
        {"type 3 taken at rate 1, asked at 1",
         "储蓄",
         1,
         1,
         [](BattleExpManager& b) { b.GetCommonSp("储蓄", 1); },
         {},
         {},
         0},
        {"type 3 taken at rate 1, asked at 2",
         "储蓄",
         2,
         1,
         [](BattleExpManager& b) { b.GetCommonSp("储蓄", 1); },
         {},
         {},
         6},
        {"type 1 taken at rate 1, asked at 1",
         "锋利",
         1,
         1,
         [](BattleExpManager& b) { b.GetCommonSp("锋利", 1); },
         {},
         {},
         10},
        {"already in the offer at this rate", "锋利", 1, 1, {}, {"聪慧", "锋利"}, {1, 1}, 0},
        {"in the offer at another rate", "锋利", 2, 1, {}, {"锋利"}, {1}, 11},
        {"on the daily exclusion list",
         "锋利",
         1,
         1,
         [](BattleExpManager&) { BattleManager::Instance()->inDcBattle = true; },
         {},
         {},
         0},
        {"on the national exclusion list",
         "锋利",
         1,
         1,
         [](BattleExpManager&) { BattleManager::Instance()->inNationBattle = true; },
         {},
         {},
         0},
        {"on the lists outside their modes", "锋利", 1, 1, {}, {}, {}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new scene, since the cases leave state behind: inDcBattle set by one
        // would bar 锋利 in the later ones.
        engine::Engine::Shutdown();
        engine::SceneManager::CreateScene("MainScene");
        LoadCatalogue(kShieldLevel);
        DungeonManager::Instance()->dcNoSpList = {"掠夺", "锋利"};
        NationMatchManager::Instance()->nationNoSpList = {"锋利"};
        BattleExpManager* battle = AddBattle();
        // Cases without a preparation hold an empty function, and calling that would throw.
        if (c.before) c.before(*battle);
        const SpecificManager& s = *SpecificManager::Instance();
        const std::vector<float> pool =
            s.GetCommonSpWeightPool(c.rate, c.level, c.offerNames, c.offerRates);
        // The size is asserted first because the next line indexes the pool; a failure here ends
        // the whole test, not just this case.
        ASSERT_EQ(pool.size(), 6u);
        EXPECT_EQ(pool.at(static_cast<size_t>(s.GetSpecificIndex_common(c.name))), c.weight);
    }
}
