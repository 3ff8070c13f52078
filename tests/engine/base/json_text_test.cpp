// Ordered documents built from text: the library's own parse is the reference for
// the document, key order, repeated keys, numbers and every error message.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/json_text.h"

using Json = nlohmann::ordered_json;

namespace {

// An object of n keys "k0".."k{n-1}" whose values are their places, with extra
// members appended as they stand ("\"k3\":\"again\"").
std::string WideObject(int n, const std::string& extra = "") {
    std::string text = "{";
    for (int i = 0; i < n; ++i)
        text += (i ? "," : "") + ("\"k" + std::to_string(i) + "\":") + std::to_string(i);
    if (!extra.empty()) text += "," + extra;
    return text + "}";
}

}  // namespace

TEST(OrderedJsonTextTest, BuildsTheLibrarysDocumentKeyOrderAndRepeatedKeys) {
    const std::vector<std::string> texts = {
        R"({"b":1,"a":2,"b":3})",  // small: the last value, the first place
        WideObject(40, R"("k3":"again","k39":null,"new":1)"),  // large: the same through the index
        WideObject(17, R"("k0":{"x":[1,{"k0":2}]},"k0":5)"),   // an object replaced by a number
        WideObject(20, R"("k5":5,"k5":{"deep":)" + WideObject(30, R"("k29":"last")") + "}"),
        "[" + WideObject(64) + "," + WideObject(16) + ",[],{}]",
        R"({"n":[0,-1,18446744073709551615,-9223372036854775808,1.5e300,-0.0,1E-400]})",
        R"({"s":"\u00e9\ud83d\ude00\n\"","":1,"\u0041":2,"A":3})",  // escaped and plain keys meet
        "  42 ",
        "null",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Json built;
        std::string error;
        ASSERT_TRUE(engine::ParseJsonText(text, built, error)) << error;
        const Json reference = Json::parse(text);
        EXPECT_EQ(built, reference);
        EXPECT_EQ(built.dump(), reference.dump());  // the same keys in the same order
    }
}

TEST(OrderedJsonTextTest, RefusesWhatTheLibraryRefusesWithItsMessageAndKeepsTheTarget) {
    const std::vector<std::string> texts = {
        "",
        WideObject(30).substr(0, 120),  // cut inside a large object
        WideObject(30) + " x",
        R"({"a":tru})",
        R"({"a" 1})",
        "{\"a\":\"\x01\"}",
        "{\"a\":\"\xff\"}",
        R"(["\ud800"])",
        "[1,]",
        "01",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Json built = {{"kept", true}};
        std::string error;
        EXPECT_FALSE(engine::ParseJsonText(text, built, error));
        std::string expected;
        try {
            const Json unused = Json::parse(text);
            ADD_FAILURE() << "the library took " << unused.dump();
        } catch (const std::exception& e) {
            expected = std::string("malformed JSON: ") + e.what();
        }
        EXPECT_EQ(error, expected);
        EXPECT_EQ(built, Json({{"kept", true}}));
    }
}

TEST(OrderedJsonTextTest, RefusesTextNestedTooDeep) {
    const std::string text =
        std::string(engine::kMaxJsonDepth + 1, '[') + std::string(engine::kMaxJsonDepth + 1, ']');
    Json built;
    std::string error;
    EXPECT_FALSE(engine::ParseJsonText(text, built, error));
    EXPECT_EQ(error, "malformed JSON: nested deeper than 512 levels");
    // Too deep is the fault told even where the text goes wrong before that depth.
    EXPECT_FALSE(engine::ParseJsonText("[1 2 " + text, built, error));
    EXPECT_EQ(error, "malformed JSON: nested deeper than 512 levels");
    const std::string deepest =
        std::string(engine::kMaxJsonDepth, '[') + std::string(engine::kMaxJsonDepth, ']');
    EXPECT_TRUE(engine::ParseJsonText(deepest, built, error)) << error;
}
