/*
 * Pins the texts that national buffs are written to and read from. A wheel candidate is name,
 * values and types joined by plus signs, and the form saved for the bag leaves the types out; both
 * are written, parsed back and compared. The other two functions make text for display, a short
 * signed value and a description with coloured numbers. They take plain arguments, so the tests
 * need no scene or set-up.
 */
#include "online/nation_buff_texts.h"

#include <gtest/gtest.h>

using namespace game::nationbuff;

TEST(NationBuffTexts, CandidatesWriteTheShortestNumbersAndReadBack) {
    struct Case {
        Prize prize;
        const char* text;
    } cases[] = {
        {{"攻击格子", {0.2f}, {2}}, "攻击格子+0.2+2"},
        {{"获得银币", {30.f}, {1}}, "获得银币+30+1"},
        {{"回血叠盾格子", {0.15f, 3.f}, {2, 1}}, "回血叠盾格子+0.15_3+2_1"},
        {{"x", {0.1f + 0.2f}, {2}}, "x+0.3+2"},  // the float's own shortest text
        {{"y", {1e-5f}, {0}}, "y+0.00001+0"},    // never an exponent
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CandidateText(c.prize), c.text);
        auto back = ParseCandidate(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(back->name, c.prize.name);
        EXPECT_EQ(back->values, c.prize.values) << c.text;
        EXPECT_EQ(back->types, c.prize.types);
    }
    // Exactly three parts are needed, with a name, numeric values and whole-number types.
    for (const char* bad : {"", "攻击格子", "攻击格子+0.2", "攻击格子+a+2", "攻击格子+0.2+2.5",
                            "+0.2+2", "攻击格子+0.2+2+1"})
        EXPECT_FALSE(ParseCandidate(bad)) << bad;
}

TEST(NationBuffTexts, TheShownValueTakesItsSignAndPercent) {
    // showIndex counts from 1. In the fourth row index 2 picks 0.35, whose type 2 multiplies it by
    // 100 and adds the percent sign, giving "+35%". Symbols 0 and 3 give a plus.
    struct Case {
        int32_t symbol, showIndex;
        std::vector<float> values;
        std::vector<int32_t> types;
        const char* text;
    } cases[] = {
        {3, 1, {0.2f}, {2}, "+20%"}, {1, 1, {20.f}, {1}, "-20"},
        {2, 1, {1.5f}, {1}, "x1.5"}, {0, 2, {0.1f, 0.35f}, {1, 2}, "+35%"},
        {1, 1, {0.6f}, {2}, "-60%"}, {3, 2, {7.f}, {1}, "+"},  // no second value
        {3, 0, {7.f}, {1}, "+"},     {3, 1, {7.f}, {}, "+7"},  // a missing type is plain
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowValueText(c.symbol, c.showIndex, c.values, c.types), c.text) << c.text;
}

TEST(NationBuffTexts, TheDescriptionColoursEveryMarker) {
    EXPECT_EQ(ContentText("攻击提升[1]%", {0.2f}, {2}), "攻击提升<color=#F036C4>20</color>%");
    EXPECT_EQ(
        ContentText("[2]次，每次[1]，共[2]次", {5.f, 3.f}, {1, 1}),
        "<color=#F036C4>3</color>次，每次<color=#F036C4>5</color>，共<color=#F036C4>3</color>次");
    EXPECT_EQ(ContentText("没有数值", {1.f}, {1}), "没有数值");
    // A marker with no value behind it stays in the text as written.
    EXPECT_EQ(ContentText("[1][3]", {1.f}, {1}), "<color=#F036C4>1</color>[3]");
}

TEST(NationBuffTexts, TheSavedBagBuffIsNameAndValues) {
    EXPECT_EQ(BagBuffText("速度格子", {0.15f}), "速度格子+0.15");
    EXPECT_EQ(BagBuffText("回血叠盾格子", {0.2f, 4.f}), "回血叠盾格子+0.2_4");
    auto back = ParseBagBuff("回血叠盾格子+0.2_4");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "回血叠盾格子");
    EXPECT_EQ(back->values, (std::vector<float>{0.2f, 4.f}));
    // A number parser may well accept "nan", so it is listed here as a value to refuse.
    for (const char* bad : {"", "速度格子", "速度格子+", "速度格子+abc", "+0.1", "a+1+2", "a+nan"})
        EXPECT_FALSE(ParseBagBuff(bad)) << bad;
}
