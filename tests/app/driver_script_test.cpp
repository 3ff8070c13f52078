/*
 * Checks that a parsed script line keeps, beside its unescaped words, the offset of each word in
 * the raw text. A Context joins such a line to the index of its first argument, and its rest call
 * must then return the raw tail from a given argument on, or throw when there is none.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/driver/driver.h"
#include "app/driver/script.h"

namespace {

using driver::Context;
using driver::Line;

Line OneLine(const std::string& text) {
    std::vector<std::string> errors;
    auto lines = driver::ParseScript(text, errors);
    EXPECT_TRUE(errors.empty()) << text;
    EXPECT_EQ(lines.size(), 1u) << text;
    return lines.empty() ? Line{} : lines.front();
}

// A command's tail is handed on as written: blanks, quotes and escapes inside JSON
// survive, whatever stands before it on the line.
TEST(DriverScript, TheRestOfALineIsTheTextAsWritten) {
    struct Case {
        const char* text;
        // The index arg counts from argStart: 2 and 1 pick word 3, the JSON after expect, save and
        // the field name.
        size_t argStart, arg;
        const char* rest;
    } cases[] = {
        {"record userName \"测试 玩家\"", 1, 1, "\"测试 玩家\""},
        {"  \trecord   claimDcRewardState [true,  false, true]  ", 1, 1, "[true,  false, true]"},
        {"expect save nationBagBuffDic {\"12\": \"a \\\"b\\\" c\"}", 2, 1,
         "{\"12\": \"a \\\"b\\\" c\"}"},
        {"expect event \"ad show\" { \"adPostion\": \"复活\" }", 2, 1,
         "{ \"adPostion\": \"复活\" }"},
        {"record a\t\"x\\\\y\" 1", 1, 1, "\"x\\\\y\" 1"},
    };
    std::ostringstream out;
    driver::Driver d(out);
    for (const Case& c : cases) {
        Line line = OneLine(c.text);
        ASSERT_EQ(line.offsets.size(), line.words.size()) << c.text;
        Context ctx{d, line, c.argStart};
        EXPECT_EQ(ctx.rest(c.arg), c.rest) << c.text;
    }
}

TEST(DriverScript, WordsKeepTheirQuotingAndOffsets) {
    Line line = OneLine("type  input/field \"a \\\"b\\\"\" x");
    ASSERT_EQ(line.words, (std::vector<std::string>{"type", "input/field", "a \"b\"", "x"}));
    EXPECT_EQ(line.quoted, (std::vector<bool>{false, false, true, false}));
    // The third word starts at its opening quote, 18, and takes nine raw characters for five of
    // text, which puts x at 28.
    EXPECT_EQ(line.offsets, (std::vector<size_t>{0, 6, 18, 28}));
}

TEST(DriverScript, TheRestOfAMissingArgumentIsAScriptError) {
    Line line = OneLine("record userName");
    std::ostringstream out;
    driver::Driver d(out);
    Context ctx{d, line, 1};
    // Argument 1 from start 1 is word 2, but the line has only words 0 and 1.
    EXPECT_THROW(ctx.rest(1), driver::ScriptError);
}

}  // namespace
