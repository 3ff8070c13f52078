/*
 * Checks the rich text parser by itself and then a label that uses it on the fixture's canvas.
 * Parsing yields the visible characters, an index from each of them into a list of styles, and a
 * list of link names that the styles point into. The label tests set the size, font and text first
 * and then ask for links, lines or counts, with expected positions worked out from the width of
 * the characters.
 */
#include <gtest/gtest.h>

#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::ParseRichText;
using engine::StripRichText;

// A tag that is unknown or has a bad value stays in the text as typed. The closing tag of a
// rejected colour is still removed, and a tag that is never closed simply lasts to the end.
TEST(RichText, StripsKnownTagsAndKeepsOthers) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"剩余次数 <color=#3CFF00>2/3</color>", "剩余次数 2/3"},
        {"<b>粗</b><size=40>大</size><size=150%>x</size>", "粗大x"},
        {"<color=#FF000080>half</color> <color=green>g</color><color=yellow>y</color>", "half gy"},
        {"<link=\"查看双形态+剑_2\">看</link>", "看"},
        {"a < b and <unknown>tag</unknown>", "a < b and <unknown>tag</unknown>"},
        {"<color=#12>bad colour</color>", "<color=#12>bad colour"},
        {"line<br>next", "line\nnext"},
        {"unclosed <b>bold", "unclosed bold"},
    };
    for (auto& c : cases) EXPECT_EQ(StripRichText(c.in), c.out) << c.in;
}

TEST(RichText, SpansCarryColourBoldSizeAndLinks) {
    auto rt = ParseRichText("a<color=#3CFF00><b>b</b>c</color><link=id1>d</link>");
    ASSERT_EQ(rt.chars.size(), 4u);
    // The visible characters are a, b, c and d, at 0 to 3, so index 1 is the one inside both tags
    // and index 2 the one after the bold tag closed.
    const auto& b = rt.styles[rt.styleOf[1]];
    EXPECT_TRUE(b.hasColor && b.bold);
    // Six digits leave out the alpha, which becomes FF.
    EXPECT_EQ(b.color, engine::Color::Hex(0x3CFF00FF));
    const auto& c = rt.styles[rt.styleOf[2]];
    EXPECT_TRUE(c.hasColor && !c.bold);
    EXPECT_FALSE(rt.styles[rt.styleOf[0]].hasColor);
    ASSERT_EQ(rt.links.size(), 1u);
    EXPECT_EQ(rt.links[rt.styles[rt.styleOf[3]].link], "id1");
    engine::Color green;
    ASSERT_TRUE(engine::NamedColor("green", green));
    // The colour is in style 1 although x is the first character: entry 0 is already taken when
    // the first tag opens.
    EXPECT_EQ(ParseRichText("<color=green>x</color>").styles[1].color, green);
    EXPECT_EQ(ParseRichText("<b>x</b>", false).plain, "<b>x</b>");  // rich text off
}

struct TextTest : uitest::UiTest {};

TEST_F(TextTest, LinkUnderAPointAndNoneBetweenLinks) {
    auto* o = engine::GameObject::Create("label", canvas);
    auto* label = o->AddComponent<engine::Text>();
    o->transform().sizeDelta = {1000, 100};
    label->SetFontSize(40);
    label->SetAlignment(engine::TextAnchor::MiddleLeft);
    // 用户协议 and 隐私政策: four wide characters of 40 each, with "和" between them.
    label->SetText("<link=\"用户协议+1\">用户协议</link>和<link=隐私政策+1>隐私政策</link>");
    // The text starts at the rect's left edge (x = -500) in the label's local space.
    EXPECT_EQ(label->FindLink({-500 + 20, 0}), "用户协议+1");
    // The first link covers 0 to 160 from the left edge, the character between them 160 to 200,
    // and the second link 200 to 360. Offsets of 20, 170 and 220 fall into one each.
    EXPECT_EQ(label->FindLink({-500 + 170, 0}), "");  // on 和
    EXPECT_EQ(label->FindLink({-500 + 220, 0}), "隐私政策+1");
    EXPECT_EQ(label->FindLink({-500 + 220, 200}), "");  // above the line
    EXPECT_EQ(label->FindLinkAtScreen(Px({-480, 0})), "用户协议+1");
}

TEST_F(TextTest, LayoutWrapsAndIsRecomputedOnlyAfterAChange) {
    auto* o = engine::GameObject::Create("label", canvas);
    auto* label = o->AddComponent<engine::Text>();
    o->transform().sizeDelta = {100, 100};
    label->SetFontSize(20);
    label->SetText("aaaa bbbb cccc");  // 11 a character: "aaaa bbbb" fits in 100, "cccc" wraps
    const auto& l = label->layout();
    EXPECT_EQ(l.lines.size(), 2u);
    // A line is 1.2 times the font size high: 20 * 1.2 = 24.
    EXPECT_NEAR(l.lines[0].height, 24, 1e-4);
    EXPECT_EQ(&label->layout(), &l);
    EXPECT_EQ(label->preferredSize().y, 24);  // one line unwrapped
    // The text has no spaces, so the lines have to break between characters.
    label->SetText(
        "全国大赛通关全国大赛通关");  // twelve wide characters of 20: three lines of five, two
    EXPECT_EQ(label->layout().lines.size(), 3u);
    EXPECT_EQ(label->characterCount(), 12);
}

}  // namespace
