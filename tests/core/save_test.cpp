#include "core/save.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/io/clock.h"

using game::Save;

namespace {

struct SaveTest : ::testing::Test {
    void SetUp() override {
        engine::TimeZone::SetLocal(engine::TimeZone::Fixed(8 * 60));
        engine::Clock::UseSteppedClock(
            engine::DateTime::Of(2026, 1, 5, 10, 0, 0, engine::DateKind::Local));
    }
    void TearDown() override { engine::Clock::Reset(); }
};

}  // namespace

// The new record as the archive holds it: every key in order with its default. The
// managers' own initial values never reach the archive (the record is copied into
// them at start-up), so this file is where the defaults are checked.
TEST_F(SaveTest, ANewRecordIsTheGoldenOne) {
    std::ifstream in(GAME_TEST_DATA "/new_record.json");
    std::stringstream text;
    text << in.rdbuf();
    auto golden = engine::ParseJson(text.str());
    ASSERT_TRUE(golden) << golden.error();
    ASSERT_EQ(golden->size(), 133u);
    engine::OrderedJson fresh = engine::RecordToJson(Save{});
    for (auto it = golden->begin(); it != golden->end(); ++it)
        EXPECT_EQ(fresh[it.key()], it.value()) << it.key();
    std::vector<std::string> keys, goldenKeys;
    for (auto it = fresh.begin(); it != fresh.end(); ++it) keys.push_back(it.key());
    for (auto it = golden->begin(); it != golden->end(); ++it) goldenKeys.push_back(it.key());
    EXPECT_EQ(keys, goldenKeys);
}

TEST_F(SaveTest, AFixedLengthListHasItsLengthInANewRecord) {
    const auto& table = engine::RecordFieldsOf<Save>();
    ASSERT_NE(table.Find("claimDcRewardState"), nullptr);
    EXPECT_EQ(table.Find("claimDcRewardState")->rule.length, 4u);
    engine::OrderedJson fresh = engine::RecordToJson(Save{});
    for (const auto& field : table.fields()) {
        if (field.rule.length == 0) continue;
        EXPECT_EQ(fresh[field.key].size(), field.rule.length) << field.key;
    }
}

// Every list and map of the record read from a null: an empty one, or none where
// the record means none by it (no loadout yet, no trait offer open), or a new
// record's where the list has a length of its own.
TEST_F(SaveTest, ANullReadsAsNoneOnlyWhereTheRecordMeansNoneByIt) {
    engine::OrderedJson fresh = engine::RecordToJson(Save{});
    std::vector<std::string> none;
    for (const auto& field : engine::RecordFieldsOf<Save>().fields()) {
        const engine::OrderedJson& value = fresh[field.key];
        if (!value.is_array() && !value.is_object() && !value.is_null()) continue;
        auto r = Save::FromJson(engine::OrderedJson{{field.key, nullptr}}.dump());
        ASSERT_TRUE(r) << field.key << ": " << r.error();
        engine::OrderedJson back = engine::RecordToJson(*r)[field.key];
        if (back.is_null())
            none.push_back(field.key);
        else if (field.rule.length > 0)
            EXPECT_EQ(back, value) << field.key;
        else
            EXPECT_TRUE(back.empty()) << field.key << " holds " << back.dump();
    }
    EXPECT_EQ(none, (std::vector<std::string>{"inSpaceEquipList", "saveData_blessResult"}));
}

TEST_F(SaveTest, NewRecordRoundTripsEveryField) {
    Save fresh;
    std::string text = fresh.ToJson();
    auto back = Save::FromJson(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value().ToJson(), text);
    EXPECT_EQ(*back.value().claimDcRewardState, std::vector<bool>(4, false));
    EXPECT_TRUE(back.value().inSpaceEquipList.isNone());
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
    EXPECT_FLOAT_EQ(s.battleSnapshot.saveData_curHp, 100);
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

namespace {

// The warnings the last read logged, as "key: what" notes.
std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (const auto& line : engine::Log::Lines())
        if (line.level == engine::LogLevel::Warning) out.push_back(line.text);
    return out;
}

}  // namespace

// A NaN or an infinity in any number of the record (a currency, a slider, a list or
// map of numbers) would pass every spend test and spread through sums: the field
// keeps its default, the read goes on, and a warning names the field.
TEST_F(SaveTest, ANumberThatIsNotFiniteIsRefusedAndTheFieldKeepsItsDefault) {
    const engine::OrderedJson fresh = engine::RecordToJson(Save{});
    std::vector<std::string> floats;
    for (const auto& field : engine::RecordFieldsOf<Save>().fields())
        if (fresh[field.key].is_number_float()) floats.push_back(field.key);
    ASSERT_GE(floats.size(), 8u);  // gold, gems, sliders, the battle's numbers
    for (const std::string& key : floats)
        for (engine::OrderedJson bad : {engine::OrderedJson("NaN"), engine::OrderedJson("Infinity"),
                                        engine::OrderedJson("-Infinity")}) {
            engine::Log::Clear();
            auto r = Save::FromJson(engine::OrderedJson{{key, bad}, {"tiliCount", 7}}.dump());
            ASSERT_TRUE(r) << key << ": " << r.error();
            engine::OrderedJson back = engine::RecordToJson(*r);
            EXPECT_EQ(back[key], fresh[key]) << key << " = " << bad;
            EXPECT_EQ(back["tiliCount"], 7) << key;  // the rest of the record is read
            auto warnings = Warnings();
            ASSERT_EQ(warnings.size(), 1u) << key;
            EXPECT_EQ(warnings[0].rfind("存档读取: " + key + ": ", 0), 0u) << warnings[0];
        }
    struct Case {
        const char* key;
        const char* value;
    } inside[] = {
        {"saveData_commonBuffDic", R"({"坚固": 0.5, "锋利": "NaN"})"},
        {"saveData_spWeightPool", R"([1, 2, "-Infinity"])"},
        {"battle_dmgStateDic", R"({"匕首": "Infinity"})"},
    };
    for (const Case& c : inside) {
        engine::Log::Clear();
        auto r = Save::FromJson(std::string("{\"") + c.key + "\": " + c.value + "}");
        ASSERT_TRUE(r) << c.key << ": " << r.error();
        EXPECT_EQ(engine::RecordToJson(*r)[c.key], fresh[c.key]) << c.key;
        EXPECT_EQ(Warnings().size(), 1u) << c.key;
    }
    // Finite values, large ones included, are read as they are, without a warning.
    engine::Log::Clear();
    auto big =
        Save::FromJson(R"({"gemCount": 3e38, "goldCount": -5, "saveData_spWeightPool": [0]})");
    ASSERT_TRUE(big);
    EXPECT_FLOAT_EQ(big->gemCount, 3e38f);
    EXPECT_FLOAT_EQ(big->goldCount, -5);
    EXPECT_TRUE(Warnings().empty());
}

// The daily challenge's four box states: a null is a new record's four open boxes; a
// short list of a damaged record is padded with claimed boxes, so that none is handed
// out twice; a long one is cut; each mend is a warning.
TEST_F(SaveTest, TheBoxStatesAreFourWhateverTheRecordHolds) {
    struct Case {
        const char* stored;
        const char* read;
        bool warned;
    } cases[] = {
        {"null", "[false,false,false,false]", false},
        {"[true,false,false,true]", "[true,false,false,true]", false},
        {"[]", "[true,true,true,true]", true},
        {"[false]", "[false,true,true,true]", true},
        {"[false,true,false]", "[false,true,false,true]", true},
        {"[false,false,false,false,true,true]", "[false,false,false,false]", true},
    };
    for (const Case& c : cases) {
        engine::Log::Clear();
        auto r = Save::FromJson(std::string(R"({"claimDcRewardState": )") + c.stored + "}");
        ASSERT_TRUE(r) << c.stored << ": " << r.error();
        EXPECT_EQ(engine::RecordToJson(*r)["claimDcRewardState"].dump(), c.read) << c.stored;
        auto warnings = Warnings();
        EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.stored;
        if (c.warned && !warnings.empty()) {
            EXPECT_EQ(warnings[0].rfind("存档读取: claimDcRewardState: ", 0), 0u) << warnings[0];
        }
    }
}
