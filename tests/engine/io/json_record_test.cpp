/*
 * Checks how structs become JSON text through WriteRecord and come back through ReadRecord. Each
 * struct lists its keys and member pointers in a static Fields function, and writer and reader
 * both follow the order of that table. The tests write a record, read it back and compare, or feed
 * in hand-written text and look at the values, the error or the notes that come out. Dates depend
 * on the engine's shared local time zone, which the fixture sets before each test.
 */
#include "engine/io/json_record.h"

#include <gtest/gtest.h>

#include "io_test_support.h"

namespace {

using engine::OrderedJson;
using engine::OrderedMap;

struct Ban {
    std::string appid;
    int64_t unblocking_time = 0;
    static void Fields(engine::RecordFields<Ban>& f) {
        f("appid", &Ban::appid)("unblocking_time", &Ban::unblocking_time);
    }
};

enum class Mode { Normal = 0, Daily = 2 };

// A slice of the save record: every kind of field it holds.
struct Sample {
    float goldCount = 0;
    int tiliCount = 30;
    int64_t registrationTime = -1;
    bool hasFreeDcCount = true;
    std::string userName = "行脚老客";
    std::vector<std::string> equipUnlockList;
    std::optional<std::vector<std::string>> inSpaceEquipList;
    // The table gives this list no length rule, so the four entries are only a default: reading []
    // leaves it empty.
    std::vector<bool> claimDcRewardState = {false, false, false, false};
    std::vector<int> saveData_bag;
    OrderedMap<std::string, int> equipLevelDic;
    // JSON keys are texts, so these whole-number keys are parsed back on reading, and a key such
    // as x is an error.
    OrderedMap<int, std::string> nationBagBuffDic;
    OrderedMap<std::string, float> battle_dmgStateDic;
    Ban res;
    Mode mode = Mode::Normal;
    engine::DateTime nationEnterBattleTime =
        engine::DateTime::Of(2026, 1, 5, 10, 0, 0, engine::DateKind::Local);

    static void Fields(engine::RecordFields<Sample>& f) {
        f("goldCount", &Sample::goldCount)("tiliCount", &Sample::tiliCount)(
            "registrationTime", &Sample::registrationTime)(
            "hasFreeDcCount", &Sample::hasFreeDcCount)("userName", &Sample::userName)(
            "equipUnlockList", &Sample::equipUnlockList)(
            "inSpaceEquipList", &Sample::inSpaceEquipList)("claimDcRewardState",
                                                           &Sample::claimDcRewardState)(
            "saveData_bag", &Sample::saveData_bag)("equipLevelDic", &Sample::equipLevelDic)(
            "nationBagBuffDic", &Sample::nationBagBuffDic)(
            "battle_dmgStateDic", &Sample::battle_dmgStateDic)("res", &Sample::res)(
            "mode", &Sample::mode)("nationEnterBattleTime", &Sample::nationEnterBattleTime);
    }
};

// Equal texts alone could hide a loss that the writer makes in both records, so some members are
// compared directly too. A NaN in goldCount makes this false even for a record and itself.
bool SameRecord(const Sample& a, const Sample& b) {
    return engine::WriteRecord(a) == engine::WriteRecord(b) && a.goldCount == b.goldCount &&
           a.inSpaceEquipList == b.inSpaceEquipList && a.nationBagBuffDic == b.nationBagBuffDic &&
           a.nationEnterBattleTime == b.nationEnterBattleTime;
}

struct JsonRecordTest : iotest::IoTest {
    void SetUp() override {
        IoTest::SetUp();
        // The offset is in minutes: 8 * 60 = 480, which the dates show as +08:00. It is set after
        // the base's SetUp, so nothing done there can replace it.
        engine::TimeZone::SetLocal(engine::TimeZone::Fixed(8 * 60));
    }
};

TEST_F(JsonRecordTest, DefaultRecordRoundTripsWithKeysInDeclarationOrder) {
    Sample fresh;
    std::string text = engine::WriteRecord(fresh);
    auto back = engine::ReadRecord<Sample>(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(SameRecord(fresh, *back));
    EXPECT_FALSE(back->inSpaceEquipList.has_value());
    EXPECT_EQ(back->claimDcRewardState, std::vector<bool>(4, false));

    auto json = OrderedJson::parse(text);
    std::vector<std::string> keys;
    // The declared order is not alphabetical, so a writer or parser that sorted its keys would
    // fail the comparison below.
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    std::vector<std::string> declared;
    for (auto& field : engine::RecordFieldsOf<Sample>().fields()) declared.push_back(field.key);
    EXPECT_EQ(keys, declared);
    EXPECT_TRUE(json["inSpaceEquipList"].is_null());
    EXPECT_EQ(json["nationEnterBattleTime"], "2026-01-05T10:00:00+08:00");
}

// Every field but tiliCount gets a value unlike its default, so a value lost in reading would show
// in the comparison.
TEST_F(JsonRecordTest, FilledRecordRoundTrips) {
    Sample s;
    // No float is exactly 0.1, but 0.1 is the shortest text that reads back to this same float.
    s.goldCount = 0.1f;
    s.registrationTime = 1767578400123;
    s.hasFreeDcCount = false;
    s.userName = "";
    s.equipUnlockList = {"木剑", "盾"};
    s.inSpaceEquipList = std::vector<std::string>{};
    s.claimDcRewardState = {true, false, true, false};
    s.saveData_bag = {3, -1, 7};
    s.equipLevelDic["木剑"] = 4;
    s.equipLevelDic["盾"] = 1;
    s.nationBagBuffDic[3] = "a";
    // Added after 3 although it is smaller, so the dump below tells insertion order from sorted
    // order.
    s.nationBagBuffDic[-2] = "b";
    s.battle_dmgStateDic["火"] = 12.5f;
    s.res = {"app", 1767578400000};
    s.mode = Mode::Daily;
    s.nationEnterBattleTime = s.nationEnterBattleTime.AddSeconds(0.25);
    auto text = engine::WriteRecord(s);
    auto back = engine::ReadRecord<Sample>(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_TRUE(SameRecord(s, *back)) << text;
    ASSERT_TRUE(back->inSpaceEquipList.has_value());
    EXPECT_TRUE(back->inSpaceEquipList->empty());
    EXPECT_EQ(back->mode, Mode::Daily);
    // Integer keys travel as text; floats as their shortest form.
    auto json = OrderedJson::parse(text);
    EXPECT_EQ(json["nationBagBuffDic"].dump(), R"({"3":"a","-2":"b"})");
    // The comma belongs to the search: without it a longer 0.10000000149 would pass as well.
    EXPECT_NE(text.find("\"goldCount\":0.1,"), std::string::npos) << text;
}

// The reader starts from a default record and fills only the fields whose keys it finds, inside
// nested records too: res gets 9 for one key and keeps the default of the other.
TEST_F(JsonRecordTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    auto r = engine::ReadRecord<Sample>(
        R"({"goldCount": 5, "later": {"deep": [[[[1]]]]}, "res": {"unblocking_time": 9, "extra": 1}})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->goldCount, 5);
    EXPECT_EQ(r->tiliCount, 30);
    EXPECT_EQ(r->userName, "行脚老客");
    EXPECT_EQ(r->res.unblocking_time, 9);
    EXPECT_EQ(r->res.appid, "");
    EXPECT_EQ(r->claimDcRewardState.size(), 4u);
}

TEST_F(JsonRecordTest, NullsClearOptionalsAndLeaveOtherReferenceFieldsAtDefault) {
    auto r = engine::ReadRecord<Sample>(
        R"({"inSpaceEquipList": null, "userName": null, "equipLevelDic": null, "res": null})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_FALSE(r->inSpaceEquipList.has_value());
    EXPECT_EQ(r->userName, "行脚老客");
    EXPECT_TRUE(r->equipLevelDic.empty());

    auto listed = engine::ReadRecord<Sample>(R"({"inSpaceEquipList": ["a", "b"]})");
    ASSERT_TRUE(listed);
    // The extra brackets are needed because the preprocessor would take the comma between the
    // entries as the end of a macro argument.
    EXPECT_EQ(*listed->inSpaceEquipList, (std::vector<std::string>{"a", "b"}));
    // A null number is not a number.
    EXPECT_FALSE(engine::ReadRecord<Sample>(R"({"tiliCount": null})"));
}

// Kinds may be crossed where the value stays whole: the text "12" becomes 12, the number 42
// becomes a text, 0 becomes false and 1.0 becomes 1. A fraction such as 1.5 in a whole-number
// field is refused, as the table of bad texts shows.
TEST_F(JsonRecordTest, LenientConversionsOfThePlatform) {
    auto r = engine::ReadRecord<Sample>(
        R"({"tiliCount": "12", "goldCount": "2.5", "userName": 42, "hasFreeDcCount": 0,
            "saveData_bag": [1.0, 2], "registrationTime": 1767578400000})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->tiliCount, 12);
    EXPECT_FLOAT_EQ(r->goldCount, 2.5f);
    EXPECT_EQ(r->userName, "42");
    EXPECT_FALSE(r->hasFreeDcCount);
    EXPECT_EQ(r->saveData_bag, (std::vector<int>{1, 2}));
    EXPECT_EQ(r->registrationTime, 1767578400000);
}

// JSON has no number for NaN or infinity, so they travel as quoted texts, which the float reader
// takes back.
TEST_F(JsonRecordTest, NonFiniteFloatsSurviveARoundTrip) {
    Sample s;
    s.goldCount = std::numeric_limits<float>::quiet_NaN();
    s.battle_dmgStateDic["x"] = -std::numeric_limits<float>::infinity();
    auto text = engine::WriteRecord(s);
    EXPECT_NE(text.find(R"("goldCount":"NaN")"), std::string::npos);
    auto back = engine::ReadRecord<Sample>(text);
    ASSERT_TRUE(back) << back.error();
    // NaN is not equal to itself, so neither == nor SameRecord could confirm it.
    EXPECT_TRUE(std::isnan(back->goldCount));
    EXPECT_EQ(back->battle_dmgStateDic.at("x"), -std::numeric_limits<float>::infinity());
}

// Each case pairs a text with a part of the error it must cause. Paths join nested keys with a dot
// and count list entries from zero, so saveData_bag[1] is the second entry. Two numbers lie past
// their limits: 2147483648 is one more than a 32-bit int holds, and 1e39 is above the largest
// float, about 3.4e38.
TEST_F(JsonRecordTest, BadTextIsAClearErrorNamingTheField) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "malformed JSON"},
        {"{\"goldCount\": 5", "malformed JSON"},
        {"{\"goldCount\": 5}}", "malformed JSON"},
        {"\xff\xfe", "malformed JSON"},
        {"[1, 2]", "expected an object, got a list"},
        {"null", "expected an object"},
        {R"({"goldCount": "abc"})", "goldCount: expected a number, got \"abc\""},
        {R"({"tiliCount": 2147483648})", "tiliCount: expected a 32-bit whole number"},
        {R"({"tiliCount": 1.5})", "tiliCount: expected a 32-bit whole number"},
        {R"({"goldCount": 1e39})", "goldCount: expected a number in the range of a 32-bit float"},
        {R"({"saveData_bag": [1, "x"]})", "saveData_bag[1]: expected a 32-bit whole number"},
        {R"({"res": {"unblocking_time": []}})",
         "res.unblocking_time: expected a 64-bit whole number, got a list"},
        {R"({"nationBagBuffDic": {"x": "a"}})", "nationBagBuffDic.x: expected a whole-number key"},
        {R"({"equipLevelDic": {"a": 1, "b": {}}})",
         "equipLevelDic.b: expected a 32-bit whole number, got an object"},
        {R"({"claimDcRewardState": {}})", "claimDcRewardState: expected a list"},
        {R"({"nationEnterBattleTime": "yesterday"})", "nationEnterBattleTime: date \"yesterday\""},
        {R"({"userName": ["x"]})", "userName: expected a text"},
    };
    // This is well-formed JSON, so only its depth can fail it: 600 nested lists against a limit of
    // 512. The key is not a field of Sample, so ignored values are held to the limit too.
    std::string deep = "{\"later\": " + std::string(600, '[') + std::string(600, ']') + "}";
    EXPECT_NE(engine::ReadRecord<Sample>(deep).error().find("nested deeper than 512"),
              std::string::npos);
    for (auto& c : cases) {
        auto r = engine::ReadRecord<Sample>(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.text << " gave " << r.error();
    }
}

// 21:00 at -05:00 is 02:00 UTC on the next day, which is 10:00 at +08:00. The offset in the text
// fixes the instant and is then given up for the local zone.
TEST_F(JsonRecordTest, DateFieldsReadAnyOffsetAsTheSameInstant) {
    auto r =
        engine::ReadRecord<Sample>(R"({"nationEnterBattleTime": "2026-01-04T21:00:00-05:00"})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->nationEnterBattleTime.kind(), engine::DateKind::Local);
    EXPECT_EQ(r->nationEnterBattleTime.ToIso8601(), "2026-01-05T10:00:00+08:00");
}

TEST_F(JsonRecordTest, EmptyTextsAreToldApartFromMalformedOnes) {
    EXPECT_TRUE(engine::IsEmptyJson(""));
    EXPECT_TRUE(engine::IsEmptyJson("  null\n"));
    EXPECT_FALSE(engine::IsEmptyJson("{}"));
    EXPECT_FALSE(engine::IsEmptyJson("nul"));
}

// A part kept as one struct, its members under flat keys among the record's own.
struct Snapshot {
    int32_t level = 1;
    std::vector<std::string> picks;
};
struct WithPart {
    int32_t wave = 1;
    Snapshot snapshot;
    bool inBattle = false;
    static void Fields(engine::RecordFields<WithPart>& f) {
        f("wave", &WithPart::wave);
        // The first pointer leads to the part and the second to the member within it. The inBattle
        // entry that follows shows that a part's keys need not stand together.
        f("saveData_Level", &WithPart::snapshot, &Snapshot::level);
        f("inBattle", &WithPart::inBattle);
        f("saveData_picks", &WithPart::snapshot, &Snapshot::picks);
    }
};

TEST_F(JsonRecordTest, APartsMembersTravelUnderTheirOwnKeysInTableOrder) {
    WithPart w;
    w.snapshot.level = 7;
    w.snapshot.picks = {"a"};
    w.inBattle = true;
    std::string text = engine::WriteRecord(w);
    EXPECT_EQ(text, R"({"wave":1,"saveData_Level":7,"inBattle":true,"saveData_picks":["a"]})");
    // Only one of the part's members is in the text. The part is filled in place, so level keeps
    // its default of 1.
    auto back = engine::ReadRecord<WithPart>(R"({"saveData_picks": ["b", "c"]})");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->snapshot.level, 1);
    EXPECT_EQ(back->snapshot.picks, (std::vector<std::string>{"b", "c"}));
    auto bad = engine::ReadRecord<WithPart>(R"({"saveData_Level": "high"})");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("saveData_Level: expected"), std::string::npos) << bad.error();
}

// Shared collections: a null is none only where the entry says so, else a new empty
// value; none is written as null.
struct Lists {
    engine::Shared<std::vector<int>> bag;
    engine::Shared<OrderedMap<std::string, int>> levels =
        engine::Shared<OrderedMap<std::string, int>>::None();
    static void Fields(engine::RecordFields<Lists>& f) {
        f("bag", &Lists::bag)("levels", &Lists::levels, {.nullMeansNone = true});
    }
};

TEST_F(JsonRecordTest, SharedFieldsReadNoneOnlyWhereANullMeansNone) {
    EXPECT_EQ(engine::WriteRecord(Lists{}), R"({"bag":[],"levels":null})");
    auto nulls = engine::ReadRecord<Lists>(R"({"bag": null, "levels": null})");
    ASSERT_TRUE(nulls) << nulls.error();
    EXPECT_FALSE(nulls->bag.isNone());
    EXPECT_TRUE(nulls->bag->empty());
    EXPECT_TRUE(nulls->levels.isNone());
    auto filled = engine::ReadRecord<Lists>(R"({"bag": [3, 1], "levels": {"a": 2}})");
    ASSERT_TRUE(filled) << filled.error();
    EXPECT_EQ(*filled->bag, (std::vector<int>{3, 1}));
    EXPECT_EQ(filled->levels->at("a"), 2);
    EXPECT_EQ(engine::WriteRecord(*filled), R"({"bag":[3,1],"levels":{"a":2}})");
    auto bad = engine::ReadRecord<Lists>(R"({"bag": [1, "x"]})");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("bag[1]: expected a 32-bit whole number"), std::string::npos)
        << bad.error();
}

// A record that refuses numbers that are not finite, with lists of a fixed length.
struct Guarded {
    Snapshot snapshot;
    float speed = 2;
    // Sevens, so that entries added as padding, which are 0, cannot be taken for the defaults.
    std::vector<int> slots = {7, 7, 7};
    std::vector<float> rates;
    static void Fields(engine::RecordFields<Guarded>& f) {
        f.RefuseNonFinite();
        f("speed", &Guarded::speed);
        f("slots", &Guarded::slots, {.length = 3});
        // The pad is itself JSON text, hence the inner quotes: it parses to a text of one dash.
        f("picks", &Guarded::snapshot, &Snapshot::picks, {.length = 2, .pad = "\"-\""});
        f("rates", &Guarded::rates);
    }
};

// A mend does not fail the read. Here speed goes back to its default of 2, slots grows from one
// entry to three, picks loses c, and a single infinity sends the whole of rates back to its empty
// default. Each leaves one note, in table order.
TEST_F(JsonRecordTest, TheReaderMendsWhatItsRulesSayAndNotesEachMend) {
    std::vector<std::string> notes;
    auto r = engine::ReadRecord<Guarded>(
        R"({"speed": "NaN", "slots": [1], "picks": ["a", "b", "c"], "rates": [0.5, "Infinity"]})",
        &notes);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->speed, 2);
    EXPECT_EQ(r->slots, (std::vector<int>{1, 0, 0}));  // padded with new entries
    EXPECT_EQ(r->snapshot.picks, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(r->rates.empty());
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].rfind("speed: ", 0), 0u) << notes[0];
    EXPECT_EQ(notes[1], "slots: 1 entries where 3 belong; padded with new entries");
    EXPECT_EQ(notes[2], "picks: 3 entries where 2 belong; the rest is dropped");
    EXPECT_EQ(notes[3].rfind("rates: ", 0), 0u) << notes[3];
    auto padded = engine::ReadRecord<Guarded>(R"({"slots": null, "picks": []})");
    ASSERT_TRUE(padded) << padded.error();
    EXPECT_EQ(padded->slots, (std::vector<int>{7, 7, 7}));  // a null is the default record's
    EXPECT_EQ(padded->snapshot.picks, (std::vector<std::string>{"-", "-"}));
    // A record without the rule keeps what it reads.
    auto plain = engine::ReadRecord<Sample>(R"({"goldCount": "NaN", "claimDcRewardState": []})");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(std::isnan(plain->goldCount));
    EXPECT_TRUE(plain->claimDcRewardState.empty());
}

TEST_F(JsonRecordTest, InvalidUtf8InATextFieldIsWrittenReplacedNotThrown) {
    Sample s;
    // The byte 0xFF never occurs in valid UTF-8. The writer puts U+FFFD in its place, the bytes EF
    // BF BD, so the original byte cannot be recovered from the text.
    s.userName = "ab\xff";
    std::string text;
    ASSERT_NO_THROW(text = engine::WriteRecord(s));
    auto back = engine::ReadRecord<Sample>(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->userName, "ab\xEF\xBF\xBD");
}

// Two fields under one key, as a record may keep an old key for a moved value.
struct Aliased {
    int level = 0;
    int shownLevel = 0;
    static void Fields(engine::RecordFields<Aliased>& f) {
        f("level", &Aliased::level)("level", &Aliased::shownLevel);
    }
};

// The order of the text matters only between equal keys, where the later 7 wins over the 1.
// Otherwise the table decides: goldCount stands before tiliCount there, though not in the text.
TEST_F(JsonRecordTest, FieldsAreReadInTableOrderWhateverTheOrderOfTheText) {
    // Both fields are bad: the first of the table is the one named.
    auto bad = engine::ReadRecord<Sample>(R"({"tiliCount": "x", "goldCount": "abc"})");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().rfind("goldCount:", 0), 0u) << bad.error();
    // A repeated key in the text: the last value counts.
    auto repeated =
        engine::ReadRecord<Sample>(R"({"tiliCount": 1, "userName": "a", "tiliCount": 7})");
    ASSERT_TRUE(repeated) << repeated.error();
    EXPECT_EQ(repeated->tiliCount, 7);
    // A key that two fields share fills both.
    auto aliased = engine::ReadRecord<Aliased>(R"({"other": 1, "level": 4})");
    ASSERT_TRUE(aliased) << aliased.error();
    EXPECT_EQ(aliased->level, 4);
    EXPECT_EQ(aliased->shownLevel, 4);
}

}  // namespace
