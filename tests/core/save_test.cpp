#include "core/save.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/clock.h"

using game::Save;

namespace {

struct SaveTest : ::testing::Test {
    void SetUp() override {
        engine::TimeZone::SetLocal(engine::TimeZone::Fixed(8 * 60));
        engine::Clock::UseSteppedClock(engine::DateTime::Of(2026, 1, 5, 10, 0, 0, engine::DateKind::Local));
    }
    void TearDown() override { engine::Clock::Reset(); }
};

}  // namespace

TEST_F(SaveTest, KeysComeInTheArchivesOrder) {
    std::ifstream in(GAME_TEST_DATA "/save_keys.txt");
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) expected.push_back(line);
    ASSERT_EQ(expected.size(), 133u);
    auto j = engine::RecordToJson(Save{});
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, expected);
}

TEST_F(SaveTest, NewRecordRoundTripsEveryField) {
    Save fresh;
    std::string text = fresh.ToJson();
    auto back = Save::FromJson(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value().ToJson(), text);
    EXPECT_EQ(*back.value().claimDcRewardState, std::vector<bool>(4, false));
    EXPECT_TRUE(back.value().inSpaceEquipList.isNone());
    auto j = engine::RecordToJson(fresh);
    EXPECT_TRUE(j["inSpaceEquipList"].is_null());
    EXPECT_EQ(j["nationEnterBattleTime"], "2026-01-05T10:00:00+08:00");
}

TEST_F(SaveTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    auto r = Save::FromJson(R"({"goldCount": 5, "notAField": [1, 2], "equipLevelDic": null})");
    ASSERT_TRUE(r) << r.error();
    const Save& s = r.value();
    EXPECT_FLOAT_EQ(s.goldCount, 5);
    EXPECT_EQ(s.tiliCount, 30);
    EXPECT_EQ(s.userName, "行脚老客");
    EXPECT_EQ(s.currentHeadIndex, "默认");
    EXPECT_EQ(s.curNationRole, "行脚客");
    EXPECT_TRUE(s.hasFreeDcCount);
    EXPECT_FLOAT_EQ(s.saveData_hp, 100);
    // A null map in an archive reads as an empty one, never as a missing object.
    ASSERT_FALSE(s.equipLevelDic.isNone());
    EXPECT_TRUE(s.equipLevelDic->empty());
}

TEST_F(SaveTest, IntegerKeysAreWrittenAsText) {
    Save s;
    (*s.nationBagBuffDic)[3] = "a";
    auto j = engine::RecordToJson(s);
    EXPECT_EQ(j["nationBagBuffDic"], engine::OrderedJson::parse(R"({"3": "a"})"));
    auto back = Save::FromJson(s.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value().nationBagBuffDic->at(3), "a");
}

TEST_F(SaveTest, MalformedTextIsAnErrorNamingTheField) {
    EXPECT_FALSE(Save::FromJson("{\"goldCount\": "));
    auto r = Save::FromJson(R"({"equipLevelDic": {"匕首": "many"}})");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("equipLevelDic"), std::string::npos) << r.error();
}

TEST_F(SaveTest, DeepCopySharesNothing) {
    Save s;
    Save c = s.DeepCopy();
    c.equipUnlockList->push_back("匕首");
    EXPECT_TRUE(s.equipUnlockList->empty());
    Save shallow = s;
    shallow.equipUnlockList->push_back("长剑");
    EXPECT_EQ(s.equipUnlockList->size(), 1u);
}
