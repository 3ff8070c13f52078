// The trait catalogue's tables: names and indices from the two trait sheets, rates,
// parameters and owners taken from the equipment catalogue by its overwrite rules.
#include "bag/specific_manager.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "progression/equip_manager.h"

using namespace game;

namespace {

struct SpecificCatalogue : ::testing::Test {
    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Log::Clear();
        engine::SceneManager::CreateScene("MainScene");
        // Two pieces. Piece 0 lists "甲" in slot 0 (rate 1) and "丙" as its base trait;
        // piece 1 lists "甲" again in slot 1 (rate 2) and "丙" in slot 0; its second forms
        // "丁" and "戊" take the rate of its slot 4.
        EquipManager& e = *EquipManager::Instance();
        e.nameList = {"剑", "弓"};
        e.baseSpecificList = {{"丙"}, {"无"}};
        e.baseSpecificParamList = {{{9}}, {{0}}};
        e.specificList = {{"甲", "无", "无", "无", "无"}, {"丙", "甲", "乙", "无", "弓双形态"}};
        e.specificParamList = {{{1}, {0}, {0}, {0}, {0}}, {{5}, {2, 3}, {4}, {0}, {0}}};
        e.specificRateList = {{1, 1, 1, 1, 1}, {1, 2, 3, 1, 3}};
        e.doubleEquipNameList = {{"无", "无"}, {"丁", "戊"}};
        e.doubleEquipParamList = {{{0}, {0}}, {{7}, {8, 0.5f}}};
    }
    void TearDown() override { engine::Engine::Shutdown(); }

    static bool Load(std::vector<std::string> equipNames) {
        const size_t n = equipNames.size();
        EquipTraitTable equipTraits{std::move(equipNames), std::vector<std::string>(n, "描述[1]"),
                                    std::vector<std::vector<int32_t>>(n, {2}),
                                    std::vector<float>(n, 10)};
        CommonTraitTable commonTraits{{"锋利", "坚固"},
                                      {"攻击[1]", "生命[1]"},
                                      {{1, 2, 3}, {2}},
                                      {{0.1f, 0.2f, 0.3f}, {0.5f}},
                                      {{10, 10, 10}, {5}},
                                      {1, 2},
                                      {2, 2},
                                      {0, 0.6f},
                                      {{0, 0, 0}, {3}}};
        return SpecificManager::Instance()->InitData(std::move(equipTraits),
                                                     std::move(commonTraits));
    }
};

TEST_F(SpecificCatalogue, RatesParametersAndOwnersFollowTheCatalogueOrder) {
    ASSERT_TRUE(Load({"甲", "乙", "丙", "丁", "戊", "弓双形态", "己"}));
    const SpecificManager& s = *SpecificManager::Instance();
    EXPECT_EQ(s.GetSpecificIndex("丙"), 2);
    EXPECT_EQ(s.GetSpecificIndex_common("坚固"), 1);
    // A later piece's slot overwrites the rate and the parameters of an earlier one.
    EXPECT_EQ(s.GetSpecificRate("甲"), 2);
    EXPECT_EQ(s.GetSpecificParam("甲"), (std::vector<float>{2, 3}));
    // Base-trait parameters win over slot parameters; the slot still gives the rate.
    EXPECT_EQ(s.GetSpecificParam("丙"), (std::vector<float>{9}));
    EXPECT_EQ(s.GetSpecificRate("丙"), 1);
    // Second forms: the rate of slot 4, their own parameters.
    EXPECT_EQ(s.GetSpecificRate("丁"), 3);
    EXPECT_EQ(s.GetSpecificParam("戊"), (std::vector<float>{8, 0.5f}));
    // Listed nowhere: rate 0, no parameters, no owner.
    EXPECT_EQ(s.GetSpecificRate("己"), 0);
    EXPECT_TRUE(s.GetSpecificParam("己").empty());
    EXPECT_EQ(s.GetEquipNameBySpecific("己"), "");
    // The first piece that lists a slot trait owns it; base traits have no owner entry.
    EXPECT_EQ(s.GetEquipNameBySpecific("甲"), "剑");
    EXPECT_EQ(s.GetEquipNameBySpecific("丙"), "弓");
    EXPECT_EQ(s.GetEquipNameBySpecific("戊"), "弓");
    EXPECT_EQ(s.equipSpRateList.size(), 7u);
}

TEST_F(SpecificCatalogue, ARepeatedTraitNameKeepsNothing) {
    EXPECT_FALSE(Load({"甲", "乙", "甲"}));
    const SpecificManager& s = *SpecificManager::Instance();
    EXPECT_TRUE(s.equipSpNameList.empty());
    EXPECT_TRUE(s.equipSpNameIndexDic.empty());
    EXPECT_TRUE(s.commonSpNameList.empty());
}

// A name the trait sheet lacks has no index to write at: it is passed over, not
// written out of bounds (the loader stops the start-up on it before this point).
TEST_F(SpecificCatalogue, ANameOutsideTheTraitSheetIsPassedOver) {
    ASSERT_TRUE(Load({"甲", "丙"}));
    const SpecificManager& s = *SpecificManager::Instance();
    EXPECT_EQ(s.equipSpRateList, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(s.GetSpecificIndex("乙"), -1);
}

}  // namespace
