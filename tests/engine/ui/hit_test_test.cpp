/*
 * Feeds pointer, key and raycast input to the UI and checks which object is hit and which events
 * follow. Points are written in canvas units with the origin at the centre, and Px turns them into
 * screen pixels. A raycast answers at once, while pressed, moved and released input reaches the
 * handlers only when Frame runs, so the tests step a frame before they read the log or a click
 * count. The last tests cover the conversions between screen, canvas and world that hit testing
 * relies on, and the state of held keys.
 */
#include <gtest/gtest.h>

#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::EventSystem;
using engine::GameObject;
using engine::Vec2;
using uitest::UiTest;

// The back box spans x from -200 to 200 and the front one from -100 to 300. They overlap at x =
// 150, only the back one is under x = -150, and y = 500 lies above both, whose tops are at 200.
TEST_F(UiTest, TopmostTargetInDrawOrderTakesTheHit) {
    auto* back = Box("back", {0, 0}, {400, 400});
    auto* front = Box("front", {100, 0}, {400, 400});
    EXPECT_EQ(EventSystem::RaycastTop(Px({150, 0})), front);  // later sibling on top
    EXPECT_EQ(EventSystem::RaycastTop(Px({-150, 0})), back);
    EXPECT_EQ(EventSystem::RaycastTop(Px({0, 500})), nullptr);

    // Three separate ways to take the front box out of the raycast. The first two are undone
    // before the next is tried, so a hit on the back box can come only from the one under test.
    front->SetActive(false);
    EXPECT_EQ(EventSystem::RaycastTop(Px({150, 0})), back);
    front->SetActive(true);
    front->GetComponent<engine::Image>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::RaycastTop(Px({150, 0})), back);
    front->GetComponent<engine::Image>()->raycastTarget = true;
    front->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::RaycastTop(Px({150, 0})), back);
}

TEST_F(UiTest, CanvasOverrideSortOrderLiftsAnEarlierSibling) {
    auto* lifted = Box("lifted", {0, 0}, {400, 400});
    // Created later and as large as the whole canvas, the mask wins at every point by sibling
    // order alone; only the sorting order can put the earlier box above it.
    Box("mask", {0, 0}, {1080, 2160});
    auto* c = lifted->AddComponent<engine::Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = 30;
    EXPECT_EQ(EventSystem::RaycastTop(Px({0, 0})), lifted);
    // A negative order works the other way and puts the box below the mask, which has no canvas of
    // its own.
    c->sortingOrder = -2;
    EXPECT_EQ(EventSystem::RaycastTop(Px({0, 0}))->name, "mask");
}

TEST_F(UiTest, ChildOfARotatedScaledParentAndARectMaskClip) {
    auto* parent = Box("parent", {200, 0}, {200, 200});
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 2, 1});
    // The offset (50, 0) is doubled by the parent's scale to (100, 0), turned by 90 degrees to (0,
    // 100), and added to the parent's (200, 0). The scaled parent covers this point too, so the
    // child must also win as the one drawn later.
    auto* child = Box("child", {50, 0}, {20, 20}, parent);  // lands at (200, 100)
    EXPECT_EQ(EventSystem::RaycastTop(Px({200, 100})), child);

    auto* view = Box("view", {0, -600}, {200, 200});
    view->AddComponent<engine::RectMask>();
    auto* item = Box("item", {0, -150}, {100, 200}, view);  // half inside the view
    // The item spans y from -850 to -650 and the view from -700 to -500, which leaves only the
    // strip from -700 to -650 to hit. The first point is on the item's top edge, which still
    // counts; the second is the item's centre, but the mask cuts it off.
    EXPECT_EQ(EventSystem::RaycastTop(Px({0, -650})), item);
    EXPECT_EQ(EventSystem::RaycastTop(Px({0, -750})), nullptr);
}

TEST_F(UiTest, ClickOnlyWhenPressAndReleaseHitTheSameButton) {
    auto* a = Box("a", {-300, 0}, {200, 200});
    auto* b = Box("b", {300, 0}, {200, 200});
    int clicksA = 0, clicksB = 0;
    a->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicksA; });
    b->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicksB; });
    Tap({-300, 0});
    EXPECT_EQ(clicksA, 1);

    // Press on one button and release on the other: neither may count it as a click, since each
    // saw only half of the gesture.
    engine::Input::PointerDown(Px({-300, 0}));
    Frame();
    engine::Input::PointerMove(Px({300, 0}));
    engine::Input::PointerUp(Px({300, 0}));
    Frame();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);

    // A covered button does not fire; a label on it passes the click up to it.
    auto* label = GameObject::Create("label", a);
    // The label's image is the topmost target at the centre of the button but handles no clicks,
    // so the event climbs to its parent.
    label->AddComponent<engine::Image>()->transform().sizeDelta = {50, 50};
    Tap({-300, 0});
    EXPECT_EQ(clicksA, 2);
    // The cover is a later child of the canvas, not of the button. It takes the hit, and the climb
    // from it towards the canvas never passes through the button.
    Box("cover", {-300, 0}, {300, 300})->AddComponent<engine::ClickBlocker>();
    Tap({-300, 0});
    EXPECT_EQ(clicksA, 2);
}

TEST_F(UiTest, NonInteractableButtonsAndGroupsDoNotFire) {
    auto* a = Box("a", {0, 0}, {200, 200});
    auto* button = a->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The first tap meets a disabled button. The second meets an enabled one under a disabled
    // group on the canvas, so the flag has to reach down from an ancestor. One count checks both,
    // as either tap would raise it.
    button->interactable = false;
    Tap({0, 0});
    button->interactable = true;
    canvas->AddComponent<engine::CanvasGroup>()->interactable = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, DragEventsComeInOrderWithEachFramesDelta) {
    auto* piece = Box("piece", {0, 0}, {200, 200});
    auto* probe = ProbeOn(piece);
    engine::Input::PointerDown(Px({0, 0}));
    Frame();
    // The short move sends nothing, but its distance is kept: the first drag delta below is 30
    // from the press point, not 26 from here.
    engine::Input::PointerMove(Px({4, 0}));  // under the drag threshold
    Frame();
    engine::Input::PointerMove(Px({20, 0}));
    engine::Input::PointerMove(Px({30, 0}));  // two moves in one frame: one drag event
    Frame();
    engine::Input::PointerMove(Px({30, 25}));
    Frame();
    engine::Input::PointerUp(Px({30, 25}));
    Frame();
    // The drag starts on the same object that took the press, and the release at (30, 25) is still
    // over it, so the click is sent even after a drag. It comes between the release and the end of
    // the drag.
    EXPECT_EQ(log,
              (std::vector<std::string>{"piece:Down", "piece:BeginDrag", "piece:Drag", "piece:Drag",
                                        "piece:Up", "piece:Click", "piece:EndDrag"}));
    ASSERT_EQ(probe->deltas.size(), 2u);
    EXPECT_EQ(probe->deltas[0], (Vec2{30, 0}));
    EXPECT_EQ(probe->deltas[1], (Vec2{0, 25}));
}

TEST_F(UiTest, DraggingAnOuterHandlerCancelsTheInnerButtonsClick) {
    auto* list = Box("list", {0, 0}, {600, 600});
    list->AddComponent<uitest::DragProbe>()->log = &log;
    auto* item = Box("item", {0, 0}, {200, 200}, list);
    int clicks = 0;
    item->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    // The button takes the press (a click handler), the list the drag.
    engine::Input::PointerDown(Px({0, 0}));
    Frame();
    // The pointer is still over the item here, whose top edge is at y = 100. The click is
    // therefore lost because another object took the drag, not because the release missed the
    // button.
    engine::Input::PointerMove(Px({0, 60}));
    Frame();
    engine::Input::PointerUp(Px({0, 60}));
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"BeginDrag", "Drag", "EndDrag"}));
}

TEST_F(UiTest, WorldHitsComeBelowTheUiThroughTheHook) {
    auto* camObj = GameObject::Create("Main Camera");
    camObj->transform().SetPosition({0, 0, -10});
    camObj->AddComponent<engine::Camera>();
    auto* thing = GameObject::Create("thing");
    ProbeOn(thing);
    // The hook reports a hit by its return value and hands back the object and its distance
    // through the references. It is reached by the first tap because the canvas has nothing at the
    // centre yet.
    EventSystem::SetWorldRaycast([&](const engine::Ray& ray, GameObject*& hit, float& d) {
        if (std::fabs(ray.origin.x) > 1) return false;  // a thing one unit wide at the centre
        hit = thing;
        d = 10;
        return true;
    });
    Tap({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"thing:Down", "thing:Up", "thing:Click"}));
    Box("panel", {0, 0}, {300, 300});
    EXPECT_EQ(EventSystem::RaycastTop(Px({0, 0}))->name, "panel");
    // The hook is static and outlives the test, while its lambda refers to a local variable. It
    // has to be cleared before the test returns, or a later raycast would call it with a dangling
    // reference.
    EventSystem::SetWorldRaycast(nullptr);
}

TEST_F(UiTest, ScreenCanvasAndWorldConversions) {
    // Half the pixels still give a canvas of 1080 x 2160, so one pixel is two canvas units. Screen
    // points count from the bottom left corner and canvas points from the centre: pixel (540,
    // 1080) is the top right corner, at (540, 1080) on the canvas too.
    engine::Screen::SetSize(540, 1080);
    EXPECT_EQ(engine::Screen::canvasSize(), (Vec2{1080, 2160}));
    EXPECT_EQ(engine::Screen::ScreenToCanvas({540, 1080}), (Vec2{540, 1080}));
    EXPECT_EQ(engine::Screen::CanvasToScreen({-540, -1080}), (Vec2{0, 0}));
    Frame();
    EXPECT_EQ(canvas->transform().rectSize(), (Vec2{1080, 2160}));
    auto* cam = GameObject::Create("cam")->AddComponent<engine::Camera>();
    // The size is half the view's height. The half width is 5 * 540 / 1080 = 2.5, which puts the
    // top right pixel at (2.5, 5).
    cam->orthographicSize = 5;
    engine::Vec3 w = cam->ScreenToWorldPoint({540, 1080, 0});
    EXPECT_NEAR(w.x, 2.5f, 1e-4);
    EXPECT_NEAR(w.y, 5, 1e-4);
    engine::Vec3 back = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, 540, 1e-3);
    EXPECT_NEAR(back.y, 1080, 1e-3);
}

// A camera that keeps its width gives a camera canvas the same world scale at every
// aspect, so world distances measured on the canvas hold on any screen.
TEST_F(UiTest, FixedWidthCameraKeepsTheCanvasScale) {
    auto* cam = GameObject::Create("cam")->AddComponent<engine::Camera>();
    // 4.32 world units across 1080 canvas units make 0.004 for each, the scale expected below.
    cam->orthographicWidth = 4.32f;
    cam->transform().SetPosition({0, 0, -10});
    canvas->GetComponent<engine::Canvas>()->renderMode = engine::RenderMode::ScreenCamera;
    for (auto [w, h] : {std::pair{1080, 1922}, std::pair{1080, 2333}, std::pair{540, 1080}}) {
        SCOPED_TRACE(h);
        engine::Screen::SetSize(w, h);
        Frame();
        EXPECT_NEAR(canvas->transform().lossyScale().x, 0.004f, 1e-6f);
        // The height follows the canvas instead of staying fixed: at 540 x 1080 the canvas is 2160
        // high, so the view is 8.64 high.
        EXPECT_NEAR(cam->viewHalfHeight() * 2, 0.004f * engine::Screen::canvasSize().y, 1e-4f);
        // A canvas point and its world point meet through the camera.
        engine::Vec3 world = canvas->transform().TransformPoint({270, -500, 0});
        engine::Vec2 screen = engine::Screen::CanvasToScreen({270, -500});
        engine::Vec3 seen = cam->ScreenToWorldPoint({screen.x, screen.y, 100});
        EXPECT_NEAR(seen.x, world.x, 1e-4f);
        EXPECT_NEAR(seen.y, world.y, 1e-4f);
    }
}

TEST_F(UiTest, KeysWentDownThisFrameOnly) {
    engine::Input::KeyDown(engine::KeyCodeFromName("g"));
    Frame();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::G));
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::G));
    // A second frame without new input ends the "went down" state, while the key still counts as
    // held until KeyUp.
    Frame();
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::G));
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::G));
    engine::Input::KeyUp(engine::KeyCode::G);
    Frame();
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::G));
    EXPECT_EQ(engine::KeyCodeFromName("escape"), engine::KeyCode::Escape);
    EXPECT_EQ(engine::KeyCodeFromName("nope"), engine::KeyCode::None);
}

}  // namespace
