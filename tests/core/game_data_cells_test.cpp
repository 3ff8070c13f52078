// The cell grammar of the configuration workbook: every parser on the forms the
// sheets use and on the malformed cells that must stop the load.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "core/game_data_manager.h"
#include "engine/io/number_text.h"

using game::GameDataManager;

namespace {

std::string Show(int32_t v) {
    return std::to_string(v);
}
// Writes the shortest text for the value, so the table can say 0.5 and 1 without trailing zeros.
std::string Show(float v) {
    return engine::ShortestDecimal(v);
}
std::string Show(bool v) {
    return v ? "true" : "false";
}
std::string Show(const std::string& v) {
    return "'" + v + "'";
}
template <class T>
std::string Show(const std::vector<T>& list) {
    std::string out = "[";
    // The conversion to T matters for vector<bool>, whose elements are proxy objects and not bool;
    // it selects the bool overload. For a list of lists the call comes back to this template,
    // giving [[1,2],[3]].
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + Show(T(list[i]));
    return out + "]";
}
std::string Show(const GameDataManager::StrIntDic& dic) {
    std::string out = "{";
    // The size is 1 while only the opening brace has been written, so the first pair gets no
    // comma.
    for (const auto& [key, count] : dic)
        out += (out.size() > 1 ? "," : "") + key + ":" + Show(count);
    return out + "}";
}
// The result as text, or "error: " and the reason.
template <class T>
std::string Show(const engine::Result<T>& result) {
    return result ? Show(*result) : "error: " + result.error();
}

using Parser = std::function<std::string(const std::string&)>;

// Names each parser together with its separator, so that one table can drive all of them through
// text. The map is built on the first call, and at() throws if a row names a parser that is not
// listed.
const std::map<std::string, Parser>& Parsers() {
    static const std::map<std::string, Parser> parsers = {
        {"int_", [](const std::string& s) { return Show(GameDataManager::GetIntArr(s, "_")); }},
        {"int+", [](const std::string& s) { return Show(GameDataManager::GetIntArr(s, "+")); }},
        {"float_", [](const std::string& s) { return Show(GameDataManager::GetFloatArr(s, "_")); }},
        {"bool+", [](const std::string& s) { return Show(GameDataManager::GetBoolArr(s, "+")); }},
        {"string+",
         [](const std::string& s) { return Show(GameDataManager::GetStringArr(s, "+")); }},
        {"intList", [](const std::string& s) { return Show(GameDataManager::GetIntListArr(s)); }},
        {"floatList",
         [](const std::string& s) { return Show(GameDataManager::GetFloatListArr(s)); }},
        {"dic", [](const std::string& s) { return Show(GameDataManager::GetStrIntDic(s)); }},
    };
    return parsers;
}

TEST(GameDataCells, EveryFormAndEveryMalformedPiece) {
    struct Case {
        const char* parser;
        const char* text;
        const char* expected;  // the result, or the start of the error
    };
    // Numeric pieces may not be empty, so a trailing separator is an error, while a text list
    // keeps the empty piece. Only 1 counts as true; 2 is false and not an error. Nested lists
    // split at + into groups first and then at _, and errors count both from 1. In a dictionary,
    // pieces after the count are ignored and a repeated name is refused.
    const Case cases[] = {
        {"int_", "5", "[5]"},
        {"int_", "1_2_3", "[1,2,3]"},
        {"int_", "-1_0", "[-1,0]"},
        {"int+", "1+0+3", "[1,0,3]"},
        {"int+", "1_2", "error: piece 1 \"1_2\" is not a whole number"},
        {"int_", "", "error: piece 1 is empty"},
        {"int_", "1__2", "error: piece 2 is empty"},
        {"int_", "1_", "error: piece 2 is empty"},
        {"int_", "1_x", "error: piece 2 \"x\" is not a whole number"},
        {"int_", "1.5", "error: piece 1 \"1.5\" is not a whole number"},
        {"int_", "99999999999", "error: piece 1"},
        {"float_", "0.5_1_2", "[0.5,1,2]"},
        {"float_", "0.5_", "error: piece 2 is empty"},
        {"bool+", "1+0+2", "[true,false,false]"},
        {"bool+", "1+yes", "error: piece 2 \"yes\" is not a whole number"},
        {"string+", "a+b+无", "['a','b','无']"},
        {"string+", "a+", "['a','']"},
        {"string+", "", "['']"},
        {"intList", "1_2+3", "[[1,2],[3]]"},
        {"intList", "0", "[[0]]"},
        {"intList", "1_2+", "error: group 2: piece 1 is empty"},
        {"floatList", "0.5_1+2", "[[0.5,1],[2]]"},
        {"floatList", "0.5+a", "error: group 2: piece 1 \"a\" is not a number"},
        {"dic", "a_3+b_5", "{a:3,b:5}"},
        {"dic", "a_3_9", "{a:3}"},
        {"dic", "a_3+a_5", "error: pair 2 \"a_5\": the name repeats an earlier pair"},
        {"dic", "a", "error: pair 1 \"a\" has no count"},
        {"dic", "a_3+", "error: pair 2 \"\" has no count"},
        {"dic", "a_x", "error: pair 1 \"a_x\": the count is not a whole number"},
    };
    for (const Case& c : cases) {
        const std::string got = Parsers().at(c.parser)(c.text);
        // rfind from position 0 succeeds only if the text starts with the expected part. An error
        // row may therefore give just the beginning, as the one for 99999999999, which does not
        // fit 32 bits, does.
        EXPECT_EQ(got.rfind(c.expected, 0), 0u)
            << c.parser << " \"" << c.text << "\": got " << got << ", expected " << c.expected;
    }
}

}  // namespace
