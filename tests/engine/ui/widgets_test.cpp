/*
 * Exercises the widgets through the calls and the pointer and key input that a game would use, and
 * checks both their values and the listeners they notify. Widgets are wired by hand to the boxes
 * they drive, such as a slider's fill, a toggle's check mark or a scroll view's content. Pointer
 * input takes effect over frames, while layout groups are placed by an explicit Layout::Run before
 * positions are read. The last tests measure the triangles an image produces.
 */
#include <gtest/gtest.h>

#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using uitest::UiTest;

TEST(UiEvent, ListenersChangedDuringInvokeApplyFromTheNextCall) {
    engine::UiEvent<> ev;
    std::vector<int> calls;
    engine::ListenerId second = 0;
    // The first listener removes everything, itself included, and adds a new one while the event
    // is being sent. The second still hears this call and the new one does not, which gives 1, 2;
    // the next call reaches only the new one.
    ev.AddListener([&] {
        calls.push_back(1);
        ev.RemoveAllListeners();
        ev.AddListener([&] { calls.push_back(3); });
    });
    second = ev.AddListener([&] { calls.push_back(2); });
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    ev.RemoveListener(second);  // already gone: nothing happens
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    // Copying an event leaves its listeners behind: the original still has one, the copy none.
    engine::UiEvent<> copy = ev;
    EXPECT_EQ(copy.listenerCount(), 0u);
}

TEST_F(UiTest, SliderNotifiesOnlyWhenAskedAndFollowsThePointer) {
    auto* s = Box("slider", {0, 0}, {400, 40});
    auto* fill = Box("fill", {0, 0}, {0, 0}, s);
    auto* slider = s->AddComponent<engine::Slider>();
    slider->fillRect = fill;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // The silent change must not show up in the list. After it, only the move to 0.5 and the
    // clamped move to 1 are real changes with notice.
    slider->SetValueWithoutNotify(0.25f);
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);  // no change, no call
    slider->SetValue(7);     // clamped
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(fill->transform().anchorMax.x, 1);
    // The track runs from x = -200 to 200, so -100 is 100 of 400 along it.
    Tap({-100, 0});  // a quarter along the track
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4);
    // The fill was made with no size of its own; its width comes only from the anchor that follows
    // the value, 0.25 * 400 = 100.
    EXPECT_NEAR(fill->transform().rectSize().x, 100, 1e-3);
}

TEST_F(UiTest, ToggleAndInputField) {
    auto* t = Box("toggle", {0, 300}, {100, 100});
    auto* check = Box("check", {0, 0}, {50, 50}, t);
    auto* toggle = t->AddComponent<engine::Toggle>();
    toggle->graphic = check;
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    // Puts the toggle off without a notice, so the single true in the list can come only from the
    // tap.
    toggle->SetIsOnWithoutNotify(false);
    Tap({0, 300});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->activeSelf());
    EXPECT_EQ(heard, (std::vector<bool>{true}));

    auto* f = Box("field", {0, -300}, {400, 80});
    auto* label = GameObject::Create("text", f)->AddComponent<engine::Text>();
    auto* field = f->AddComponent<engine::InputField>();
    field->textComponent = label;
    field->characterLimit = 4;
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
    engine::Input::TypeText("ignored");  // nothing selected yet
    Tap({0, -300});
    // The limit counts characters, not bytes: the fifth one is dropped, and the backspace then
    // removes the "a". Text and key arrive in the same frame, with the text applied first.
    engine::Input::TypeText("兑换码ab");
    engine::Input::KeyDown(engine::KeyCode::Backspace);
    Frame();
    EXPECT_EQ(field->text(), "兑换码");
    EXPECT_EQ(label->text(), "兑换码");
    Tap({400, 800});  // elsewhere: the edit ends
    EXPECT_EQ(ended, "兑换码");
}

TEST_F(UiTest, LayoutGroupsPlaceActiveChildren) {
    auto* col = Box("col", {0, 0}, {200, 600});
    auto* v = col->AddComponent<engine::VerticalLayoutGroup>();
    v->spacing = 10;
    v->padding = {5, 5, 20, 0};
    auto* a = Box("a", {0, 0}, {100, 50}, col);
    auto* hidden = Box("hidden", {0, 0}, {100, 50}, col);
    auto* b = Box("b", {0, 0}, {100, 80}, col);
    // An inactive child takes neither its height nor a spacing; otherwise the box after it would
    // sit 60 lower.
    hidden->SetActive(false);
    engine::Layout::Run();
    // Top of the column is at y = 300; a's centre 20 + 25 below it, b's 20 + 50 + 10 + 40.
    EXPECT_NEAR(a->transform().localPosition().y, 255, 1e-3);
    EXPECT_NEAR(b->transform().localPosition().y, 180, 1e-3);
    EXPECT_NEAR(a->transform().localPosition().x, -45, 1e-3);  // upper left, after the padding
    // Width is 100 plus 5 of padding on both sides; height is 20 + 50 + 10 + 80.
    EXPECT_EQ(v->preferredSize(), (Vec2{110, 160}));

    auto* grid = Box("grid", {0, 0}, {330, 400});
    auto* g = grid->AddComponent<engine::GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->spacing = {10, 10};
    std::vector<GameObject*> cells;
    // Made at 1 x 1, so the size of 100 checked below can come only from the group.
    for (int i = 0; i < 5; ++i) cells.push_back(Box("c", {0, 0}, {1, 1}, grid));
    engine::Layout::Run();
    // Three cells and two gaps need 320 of the 330 wide grid, and a fourth would need 430, so a
    // row holds three. The first centre is at -165 + 50 across and 200 - 50 up; the fifth cell is
    // one step of 110 right and one down from it.
    EXPECT_EQ(cells[0]->transform().localPosition().xy(), (Vec2{-115, 150}));
    EXPECT_EQ(cells[4]->transform().localPosition().xy(), (Vec2{-5, 40}));  // second row
    EXPECT_EQ(cells[4]->transform().rectSize(), (Vec2{100, 100}));
}

TEST_F(UiTest, ScrollViewNormalisedPositionAndDrag) {
    auto* view = Box("view", {0, 0}, {400, 400});
    view->AddComponent<engine::RectMask>();
    auto* content = Box("content", {0, 0}, {400, 1000}, view);
    // With pivot and anchors at the top, an anchored y of 0 lines up the top edges of content and
    // view, and larger values scroll down.
    content->transform().pivot = {0.5f, 1};
    content->transform().anchorMin = content->transform().anchorMax = {0.5f, 1};
    content->transform().SetAnchoredPosition({0, 0});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);  // at the top
    scroll->SetVerticalNormalizedPosition(0);
    // The content is 600 taller than the view, so y is 600 * (1 - position): 600 at the bottom and
    // 300 halfway.
    EXPECT_NEAR(content->transform().anchoredPosition().y, 600, 1e-3);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->transform().anchoredPosition().y, 300, 1e-3);
    engine::Input::PointerDown(Px({0, 0}));
    Frame();
    engine::Input::PointerMove(Px({0, 100}));
    Frame();
    // Content follows the pointer upwards; from 300, a drag of 900 would reach 1200, but it is
    // held at 600.
    engine::Input::PointerMove(Px({0, 900}));  // far past the end: held at the bottom
    Frame();
    engine::Input::PointerUp(Px({0, 900}));
    Frame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
}

TEST_F(UiTest, FillGeometryCoversItsShareOfTheRect) {
    auto area = [](const engine::UiMesh& m) {
        float sum = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            auto a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 c = m.vertices[m.indices[i + 2]].position;
            // Half the cross product of two sides is a triangle's area, and the absolute value
            // makes the winding irrelevant. Overlapping triangles would count twice and so fail
            // the comparison.
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        return sum;
    };
    auto* image = Box("ring", {0, 0}, {200, 100})->GetComponent<engine::Image>();
    image->type = engine::Image::Type::Filled;
    struct Case {
        engine::Image::FillMethod method;
        float fill;
        float share;
    } cases[] = {{engine::Image::FillMethod::Horizontal, 0.3f, 0.3f},
                 {engine::Image::FillMethod::Vertical, 0.5f, 0.5f},
                 {engine::Image::FillMethod::Radial360, 0.25f, 0.25f},
                 {engine::Image::FillMethod::Radial360, 0.5f, 0.5f},
                 {engine::Image::FillMethod::Radial360, 1, 1},
                 {engine::Image::FillMethod::Radial180, 0.5f, 0.5f},
                 {engine::Image::FillMethod::Radial90, 1, 1},
                 {engine::Image::FillMethod::Radial360, 0, 0}};
    for (auto& c : cases) {
        image->fillMethod = c.method;
        image->fillAmount = c.fill;
        // The mesh is read again after the fields change. A horizontal fill of 0.3, for instance,
        // must cover 6000 of the 20000 square units.
        EXPECT_NEAR(area(image->mesh()), 200 * 100 * c.share, 1)
            << static_cast<int>(c.method) << " " << c.fill;
    }
}

TEST_F(UiTest, CustomGeometryReplacesTheImagesOwn) {
    struct Triangle : engine::Image {
        void OnPopulateMesh(engine::VertexHelper& vh) const override {
            // Drops whatever the helper holds, so that the counts below include only what is added
            // here.
            vh.Clear();
            vh.AddVert({0, 0, 0}, color, {0, 0});
            vh.AddVert({10, 0, 0}, color, {1, 0});
            vh.AddVert({0, 10, 0}, color, {0, 1});
            vh.AddTriangle(0, 1, 2);
            vh.AddTriangle(0, 1, 7);  // no such vertex: ignored
        }
    };
    auto* t = GameObject::Create("tri", canvas)->AddComponent<Triangle>();
    EXPECT_EQ(t->mesh().vertices.size(), 3u);
    EXPECT_EQ(t->mesh().indices.size(), 3u);
}

}  // namespace
