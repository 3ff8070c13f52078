// Commands over the UI: pointer and key input through the real hit test, and the
// widgets' visible state.
#include <cmath>
#include <cstdio>

#include "app/driver/driver.h"
#include "app/driver/paths.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace driver {
namespace {

using engine::Vec2;

// The screen point at the centre of an object's rect.
Vec2 CentreOnScreen(Context&, engine::GameObject* o) {
    auto& t = o->transform();
    // Local coordinates start at the pivot: a 100 by 40 rect with pivot (0, 0) has its centre at
    // (50, 20), one with pivot (0.5, 0.5) at (0, 0). An object without a rect gives its own
    // origin.
    Vec2 centre = t.isRect ? (Vec2{0.5f, 0.5f} - t.pivot) * t.rectSize() : Vec2{};
    return engine::LocalToScreenPoint(*o, centre);
}

// The screen point of a normalised value along a slider's track (its fill's or
// handle's parent); a drag's end aims past the track's ends, so they give exactly 0
// and 1 (the press stays on the track, where the slider takes it).
Vec2 SliderPoint(const engine::Slider& slider, float normalized, bool pastEnds) {
    // The fill's parent is preferred, then the handle's; with neither, the slider's own rect
    // serves as the track.
    const engine::GameObject* track = slider.gameObject();
    if (const engine::GameObject* f = slider.fillRect.get(); f && f->parent())
        track = f->parent();
    else if (const engine::GameObject* h = slider.handleRect.get(); h && h->parent())
        track = h->parent();
    const auto& t = track->transform();
    Vec2 size = t.rectSize();
    // The lower left corner seen from the pivot: a 200 by 20 track with a central pivot gives
    // (-100, -10).
    Vec2 min = Vec2{0, 0} - t.pivot * size;
    bool horizontal = slider.direction == engine::Slider::Direction::LeftToRight ||
                      slider.direction == engine::Slider::Direction::RightToLeft;
    bool reversed = slider.direction == engine::Slider::Direction::RightToLeft ||
                    slider.direction == engine::Slider::Direction::TopToBottom;
    // Positions are measured from the left or bottom, so a right-to-left slider at 0.25 has its
    // point at 0.75.
    float n = reversed ? 1 - normalized : normalized;
    // Tested after the reversal, so it concerns the track's ends and not the value's. On a track
    // 200 wide with min.x at -100, n = 1 becomes 1.1 and x = 120, which is 20 past the end.
    float along = pastEnds && n <= 0 ? -0.1f : pastEnds && n >= 1 ? 1.1f : n;
    // Across the track the point stays in the middle; only the coordinate along it is replaced
    // below.
    Vec2 local = min + size * 0.5f;
    if (horizontal)
        local.x = min.x + size.x * along;
    else
        local.y = min.y + size.y * along;
    return engine::LocalToScreenPoint(*track, local);
}

// Takes two words, i and i + 1, as canvas coordinates and turns them into the screen point that
// the input calls use.
Vec2 CanvasPoint(Context& c, size_t i) {
    return engine::Screen::CanvasToScreen(
        {static_cast<float>(c.number(i)), static_cast<float>(c.number(i + 1))});
}

// A target given as PATH, or as canvas X Y; `next` is set to the first word after it.
Vec2 PointTarget(Context& c, size_t i, size_t& next) {
    // A path is tried first, so a word that names an object is never read as a coordinate. In
    // "drag A 100 200 5" the target takes words 1 and 2, and next = 3 points at the frame count.
    if (c.argc() > i)
        if (engine::GameObject* o = ResolvePath(c.arg(i))) {
            next = i + 1;
            return CentreOnScreen(c, o);
        }
    if (c.argc() < i + 2) c.Error("no object at " + c.arg(i));
    next = i + 2;
    return CanvasPoint(c, i);
}

// Moves a held or hovering pointer in a straight line, one step a frame.
void MovePointer(Driver& d, Vec2 from, Vec2 to, int frames) {
    // Starts at 1 because the pointer already stands at from, and ends with k = 1, exactly on to.
    // Each point is worked out from the two ends, so rounding does not add up. With frames below 1
    // nothing would move, hence the callers raise it to 1.
    for (int i = 1; i <= frames; ++i) {
        float k = static_cast<float>(i) / frames;
        engine::Input::PointerMove(from + (to - from) * k);
        d.Frame();
    }
}

// The press gets a frame of its own, so that a move or release that follows falls in a later
// frame.
void Press(Driver& d, Vec2 at) {
    engine::Input::PointerDown(at);
    d.Frame();
}

// Runs the frame after the pointer goes up, so a command that ends here returns with the release
// already processed.
void Release(Driver& d, Vec2 at) {
    engine::Input::PointerUp(at);
    d.Frame();
}

std::string Hex(engine::Color col) {
    auto b = [](float v) {
        // Clamps before scaling, so 1.2 gives FF, and rounds to the nearest step: 0.5 * 255 =
        // 127.5 becomes 128, or 80 in hex.
        return static_cast<int>(std::lround(std::fmax(0.f, std::fmin(1.f, v)) * 255));
    };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b(col.r), b(col.g), b(col.b), b(col.a));
    return buf;
}

// Finds a component or reports an error that names the object and what it lacks. Callers use the
// result unchecked, so c.Error must not return.
template <class T>
T* Need(Context& c, engine::GameObject* o, const char* what) {
    T* t = o->GetComponent<T>();
    if (!t) c.Error(o->Path() + " has no " + what);
    return t;
}

}  // namespace

// Pointer, typing and key commands run their own frames, so the next command sees their effect.
// The expect commands read the state as it stands and call no frame themselves.
void RegisterUiCommands() {
    Driver::Register("screen", [](Context& c) {
        c.need(2, "screen W H");
        int w = c.integer(0), h = c.integer(1);
        if (w <= 0 || h <= 0) c.Error("the screen needs a positive size");
        engine::Screen::SetSize(w, h);
        c.Out("screen " + std::to_string(w) + " " + std::to_string(h));
    });
    Driver::Register("click", [](Context& c) {
        c.need(1, "click PATH");
        engine::GameObject* o = c.object(0);
        // Worked out once, so the release goes to the same point even if the press makes the
        // object move.
        Vec2 p = CentreOnScreen(c, o);
        Press(c.driver, p);
        Release(c.driver, p);
        c.Out("clicked " + c.arg(0));
    });
    Driver::Register("tap", [](Context& c) {
        c.need(2, "tap X Y");
        Vec2 p = CanvasPoint(c, 0);
        Press(c.driver, p);
        Release(c.driver, p);
        c.Out("tapped " + c.arg(0) + " " + c.arg(1));
    });
    Driver::Register("invoke", [](Context& c) {
        c.need(1, "invoke PATH");
        // Raises the event directly, with no pointer input, no hit test and no call to Frame,
        // unlike click.
        Need<engine::Button>(c, c.object(0), "button")->onClick.Invoke();
        c.Out("invoked " + c.arg(0));
    });
    Driver::Register("drag", [](Context& c) {
        c.need(2, "drag PATH PATH|X Y [FRAMES]");
        // Both ends are fixed before the press, so whatever the press moves does not shift the
        // path.
        Vec2 from = CentreOnScreen(c, c.object(0));
        size_t next;
        Vec2 to = PointTarget(c, 1, next);
        // By default the drag takes 12 frames: one for the press, ten for the moves and one for
        // the release.
        int frames = c.argc() > next ? c.integer(next) : 10;
        if (frames < 1) frames = 1;
        Press(c.driver, from);
        MovePointer(c.driver, from, to, frames);
        Release(c.driver, to);
        c.Out("dragged " + c.arg(0));
    });
    // A slider's handle dragged to a value: pressed where the value stands, moved along
    // the track and released, its listeners firing on the way as a drag's do.
    Driver::Register("slide", [](Context& c) {
        c.need(2, "slide PATH VALUE");
        auto* slider = Need<engine::Slider>(c, c.object(0), "slider");
        double value = c.number(1);
        // Written as a negation so that a value that is not a number is refused as well.
        if (!(value >= slider->minValue && value <= slider->maxValue))
            c.Error("the value lies outside the slider's range");
        float span = slider->maxValue - slider->minValue;
        // In a range from 10 to 20 the value 15 becomes 0.5. A range of no width gives 0 instead
        // of dividing by zero.
        float target = span > 0 ? static_cast<float>((value - slider->minValue) / span) : 0;
        Vec2 from = SliderPoint(*slider, slider->normalizedValue(), false);
        Vec2 to = SliderPoint(*slider, target, true);
        Press(c.driver, from);
        MovePointer(c.driver, from, to, 5);
        Release(c.driver, to);
        c.Out("slid " + c.arg(0));
    });
    // A drag in three steps, so that what it shows on the way can be read.
    Driver::Register("press", [](Context& c) {
        c.need(1, "press PATH|X Y");
        size_t next;
        // The pointer stays down after this command; move and release carry on from there.
        Press(c.driver, PointTarget(c, 0, next));
        c.Out("pressed " + c.arg(0));
    });
    Driver::Register("move", [](Context& c) {
        c.need(1, "move PATH|X Y [FRAMES]");
        size_t next;
        Vec2 to = PointTarget(c, 0, next);
        int frames = c.argc() > next ? c.integer(next) : 10;
        // Starts from wherever the last pointer command left the pointer. Without a press before
        // it, this is a plain hover.
        MovePointer(c.driver, engine::Input::mousePosition(), to, frames < 1 ? 1 : frames);
        c.Out("moved to " + c.arg(0));
    });
    Driver::Register("release", [](Context& c) {
        Release(c.driver, engine::Input::mousePosition());
        c.Out("released");
    });
    Driver::Register("type", [](Context& c) {
        c.need(2, "type PATH \"TEXT\"");
        // Hands over the whole text in one call, not key by key, then runs one frame.
        Need<engine::InputField>(c, c.object(0), "input field")->SetText(c.arg(1));
        c.driver.Frame();
        c.Out("typed into " + c.arg(0));
    });
    Driver::Register("key", [](Context& c) {
        c.need(1, "key NAME");
        engine::KeyCode k = engine::KeyCodeFromName(c.arg(0));
        if (k == engine::KeyCode::None) c.Error("unknown key " + c.arg(0));
        // Down and up fall in separate frames, so the key is held for one whole frame.
        engine::Input::KeyDown(k);
        c.driver.Frame();
        engine::Input::KeyUp(k);
        c.driver.Frame();
        c.Out("key " + c.arg(0));
    });

    Driver::Register("expect interactable", [](Context& c) {
        c.need(2, "expect interactable PATH true|false");
        auto* s = Need<engine::Selectable>(c, c.object(0), "button or toggle");
        c.Expect(s->interactable == c.boolean(1),
                 std::string("it is ") + (s->interactable ? "" : "not ") + "interactable");
    });
    Driver::Register("expect value", [](Context& c) {
        c.need(2, "expect value PATH X");
        engine::GameObject* o = c.object(0);
        // Set by the first component found, in the order slider, toggle, scroll view; with none of
        // them c.Error must not return, as got would have no value.
        double got;
        if (auto* s = o->GetComponent<engine::Slider>())
            got = s->value();
        else if (auto* t = o->GetComponent<engine::Toggle>())
            got = t->isOn() ? 1 : 0;
        else if (auto* r = o->GetComponent<engine::ScrollRect>())
            got = r->verticalNormalizedPosition();
        else
            c.Error(o->Path() + " has no slider, toggle or scroll view");
        // A toggle must match its 0 or 1 exactly, the others within 0.01. The 1e-9 added below
        // absorbs rounding at the very edge of the tolerance.
        double tol = o->GetComponent<engine::Toggle>() ? 0 : 0.01;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", got);
        c.Expect(std::fabs(got - c.number(1)) <= tol + 1e-9, std::string("its value is ") + buf);
    });
    Driver::Register("expect fill", [](Context& c) {
        c.need(2, "expect fill PATH X");
        auto* img = Need<engine::Image>(c, c.object(0), "image");
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", img->fillAmount);
        c.Expect(std::fabs(img->fillAmount - c.number(1)) <= 0.01 + 1e-9,
                 std::string("its fill is ") + buf);
    });
    Driver::Register("expect material", [](Context& c) {
        c.need(3, "expect material PATH NAME X [Y]");
        auto* g = Need<engine::Graphic>(c, c.object(0), "image");
        const std::string& name = c.arg(1);
        char buf[64];
        // A fourth word makes it a comparison of two components, each allowed to be off by 0.5:
        // (12.4, 7) passes for 12 7.
        if (c.argc() > 3) {
            engine::Vec2 got = g->material.GetVector(name);
            std::snprintf(buf, sizeof buf, "(%g, %g)", got.x, got.y);
            c.Expect(std::fabs(got.x - c.number(2)) <= 0.5 && std::fabs(got.y - c.number(3)) <= 0.5,
                     name + " is " + buf);
            return;
        }
        // Asked first, so that a missing property is reported as missing and not as a wrong value.
        if (!g->material.HasFloat(name)) {
            c.Expect(false, "its material has no " + name);
            return;
        }
        float got = g->material.GetFloat(name);
        std::snprintf(buf, sizeof buf, "%g", got);
        c.Expect(std::fabs(got - c.number(2)) <= 0.5, name + " is " + buf);
    });
    Driver::Register("expect sprite", [](Context& c) {
        c.need(2, "expect sprite PATH \"NAME\"");
        auto* img = Need<engine::Image>(c, c.object(0), "image");
        // The pattern has to cover the whole name: "icon_*" accepts "icon_gold", while "icon"
        // accepts only "icon".
        c.Expect(Matches(c.arg(1), img->sprite), "its sprite is \"" + img->sprite + "\"");
    });
    Driver::Register("expect animation", [](Context& c) {
        c.need(2, "expect animation PATH \"NAME\"");
        auto* anima = Need<engine::SkeletonAnimation>(c, c.object(0), "skeletal animation");
        const engine::TrackEntry* track = anima->state().GetCurrent(0);
        // With nothing on track 0 the name is empty, which only an empty pattern or one made of
        // stars matches.
        std::string got = track ? track->animation : std::string();
        c.Expect(Matches(c.arg(1), got), "its track 0 plays \"" + got + "\"");
    });
    Driver::Register("expect color", [](Context& c) {
        c.need(2, "expect color PATH #RRGGBB[AA]");
        auto* g = Need<engine::Graphic>(c, c.object(0), "image or label");
        engine::Color want;
        if (!engine::Color::Parse(c.arg(1).c_str(), want)) c.Error("not a colour: " + c.arg(1));
        std::string got = Hex(g->color);
        std::string wantHex = Hex(want);
        // "#RRGGBBAA" has 9 characters. The shorter form compares the first 7, the '#' and six
        // digits, so alpha is ignored. Both colours pass through Hex, so they are compared in
        // steps of 1/255.
        bool withAlpha = c.arg(1).size() == 9;
        c.Expect(withAlpha ? got == wantHex : got.substr(0, 7) == wantHex.substr(0, 7),
                 "its colour is " + got);
    });
}

}  // namespace driver
