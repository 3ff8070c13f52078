/*
 * Checks how the text of a link becomes an action, from the bare parser up to a click on a label.
 * ParseLink turns the text into a target, LinkAction acts on it, and a clicked TMPLink goes the
 * same way for the link under the pointer. Page addresses are the base from the settings plus the
 * target's path, so SetUp stores that base before any test runs.
 */
#include "core/tmp_link.h"

#include <gtest/gtest.h>

#include "engine/io/settings.h"
#include "engine/ui/input.h"
#include "engine/ui/text.h"
#include "tests/core/core_services_fixture.h"

using engine::GameObject;
using game::LinkTarget;
using game::TMPLink;

namespace {

struct LinkTest : coretest::CoreServicesTest {
    void SetUp() override {
        CoreServicesTest::SetUp();
        engine::Settings::Set("agreement_pages_url", "https://pages.test/");
    }
    // Presses and releases over the centre of the label's glyph number i.
    void ClickGlyph(engine::Text* label, int i) {
        // Glyph bounds are local to the label, so their midpoint is converted to the screen
        // position that the pointer calls take.
        const engine::TextGlyph& g = label->layout().glyphs.at(i);
        engine::Vec2 at = engine::LocalToScreenPoint(*label->gameObject(), (g.min + g.max) * 0.5f);
        engine::Input::PointerDown(at);
        Frames(1);
        engine::Input::PointerUp(at);
        Frames(1);
    }
};

}  // namespace

TEST_F(LinkTest, ParsesTheThreeActions) {
    // The part before the + picks the action; the rest splits at the _ into the name 匕首 and form
    // 2.
    auto form = TMPLink::ParseLink("查看双形态+匕首_2");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->kind, LinkTarget::Kind::SecondForm);
    EXPECT_EQ(form->equipName, "匕首");
    EXPECT_EQ(form->form, 2);

    auto agreement = TMPLink::ParseLink("用户协议+whatever");
    ASSERT_TRUE(agreement);
    EXPECT_EQ(agreement->path, "/agreement/qvt-agreement.html");
    auto privacy = TMPLink::ParseLink("隐私政策+");
    ASSERT_TRUE(privacy);
    EXPECT_EQ(privacy->path, "/privacy/qvt-privacy.html");

    // In turn: no +, a form that is not a number, no form, an unknown action, and empty text.
    for (const char* none : {"用户协议", "查看双形态+匕首_x", "查看双形态+匕首", "别的+1", ""})
        EXPECT_FALSE(TMPLink::ParseLink(none)) << none;
}

TEST_F(LinkTest, AClickOnALinkOpensItsPageAndPlainTextBetweenOpensNothing) {
    GameObject* obj = GameObject::Create("agreement", canvas);
    obj->transform().sizeDelta = {900, 100};
    auto* label = obj->AddComponent<engine::Text>();
    label->SetText("<link=\"用户协议+1\">用户协议</link>和<link=\"隐私政策+1\">隐私政策</link>");
    obj->AddComponent<TMPLink>();

    // Tags make no glyphs: 用户协议 takes 0 to 3, 和 is 4 and 隐私政策 takes 5 to 8, so glyphs 1 and 7 lie
    // inside the two links.
    ClickGlyph(label, 4);  // "和"
    EXPECT_TRUE(handedToOpener.empty());
    ClickGlyph(label, 1);
    ClickGlyph(label, 7);
    EXPECT_EQ(handedToOpener,
              (std::vector<std::string>{"https://pages.test/agreement/qvt-agreement.html",
                                        "https://pages.test/privacy/qvt-privacy.html"}));
    EXPECT_EQ(game::LinkOpener::opened(), handedToOpener);
}

TEST_F(LinkTest, OnlyWebPagesReachTheOpener) {
    TMPLink::LinkAction("查看双形态+匕首_2");  // the equipment view, no browser
    EXPECT_TRUE(handedToOpener.empty());

    engine::Settings::Set("agreement_pages_url", "");
    TMPLink::LinkAction("用户协议+1");
    EXPECT_TRUE(handedToOpener.empty());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "not a web address"));
}
