/*
 * Gives UI tests a canvas, image-backed boxes on it and components that record what they receive.
 * A test places boxes, sends pointer input in canvas positions converted by Px, and runs frames;
 * the handlers then append to the fixture's log, whose order is the order of the events.
 */
#pragma once
// A canvas over a 1080 x 2160 screen (so screen pixels and canvas units match) and
// helpers to press, move and release through the real input path.
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_components.h"
#include "tests/engine/scene/test_support.h"

namespace uitest {

// Logs every pointer event it receives as "name:Event".
struct Probe : engine::Component,
               engine::IPointerDownHandler,
               engine::IPointerUpHandler,
               engine::IPointerClickHandler,
               engine::IBeginDragHandler,
               engine::IDragHandler,
               engine::IEndDragHandler {
    // Not owned, and needed before the first event arrives, since Note writes through it without a
    // check. ProbeOn sets it.
    std::vector<std::string>* log = nullptr;
    // One delta for each logged "Drag", in the same order.
    std::vector<engine::Vec2> deltas;
    void Note(const char* e) { log->push_back(gameObject()->name + ":" + e); }
    void OnPointerDown(engine::PointerEvent&) override { Note("Down"); }
    void OnPointerUp(engine::PointerEvent&) override { Note("Up"); }
    void OnPointerClick(engine::PointerEvent&) override { Note("Click"); }
    void OnBeginDrag(engine::PointerEvent&) override { Note("BeginDrag"); }
    void OnDrag(engine::PointerEvent& e) override {
        Note("Drag");
        deltas.push_back(e.delta);
    }
    void OnEndDrag(engine::PointerEvent&) override { Note("EndDrag"); }
};

// Takes drags only, like a scroll view.
struct DragProbe : engine::Component,
                   engine::IBeginDragHandler,
                   engine::IDragHandler,
                   engine::IEndDragHandler {
    // Has to be set by the test itself. Entries carry no object name, unlike those of Probe.
    std::vector<std::string>* log = nullptr;
    void OnBeginDrag(engine::PointerEvent&) override { log->push_back("BeginDrag"); }
    void OnDrag(engine::PointerEvent&) override { log->push_back("Drag"); }
    void OnEndDrag(engine::PointerEvent&) override { log->push_back("EndDrag"); }
};

struct UiTest : enginetest::EngineTest {
    engine::GameObject* canvas = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterUiComponents();
        engine::Screen::SetSize(1080, 2160);
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        // The screen size is static and outlives the fixture, so it is not left at this fixture's
        // height for whatever runs next.
        EngineTest::TearDown();
        engine::Screen::SetSize(1080, 2333);
    }
    // An image-backed rect at a canvas position.
    engine::GameObject* Box(const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                            engine::GameObject* parent = nullptr) {
        // Without a parent the box goes on the canvas; with one, the position is relative to that
        // parent. The image is what lets a raycast hit the object.
        auto* o = engine::GameObject::Create(name, parent ? parent : canvas);
        o->AddComponent<engine::Image>();
        o->transform().sizeDelta = size;
        o->transform().SetAnchoredPosition(pos);
        return o;
    }
    Probe* ProbeOn(engine::GameObject* o) {
        auto* p = o->AddComponent<Probe>();
        // Probes share one log, so events on different objects appear in their true order.
        p->log = &log;
        return p;
    }
    static engine::Vec2 Px(engine::Vec2 canvasPos) {
        // Uses the screen size at the time of the call, so convert again after a size change. At
        // 1080 x 2160, (0, 0) becomes (540, 1080).
        return engine::Screen::CanvasToScreen(canvasPos);
    }
    void Tap(engine::Vec2 at) {
        // Press and release get a frame each, so both have been handled when this returns.
        engine::Input::PointerDown(Px(at));
        Frame();
        engine::Input::PointerUp(Px(at));
        Frame();
    }
};

}  // namespace uitest
