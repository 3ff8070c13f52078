/*
 * Queues fed pointer, wheel, key and text events and replays them as state changes and calls on
 * the event system. The feeding methods append to one shared queue and change nothing else in the
 * input state until ProcessFrame drains it. ProcessFrame first clears the one-frame down and up
 * flags, then takes the entries in order, updating pointer and key state before the matching
 * handler runs, so a handler that asks Input sees the event it is handling. Held flags outlast the
 * frame and end with a release or Reset.
 */
#include "engine/ui/input.h"

#include <bitset>
#include <cctype>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/ui_components.h"

namespace engine {
namespace {

enum class Kind { Down, Move, Up, Scroll, KeyDown, KeyUp, Text };

// One queued event. The kind decides which fields count: position for pointer and wheel events,
// steps for the wheel, key for keys and text for typing; the rest keep their defaults.
struct Fed {
    Kind kind;
    Vec2 position;
    Vec2 steps;
    KeyCode key = KeyCode::None;
    std::string text;
};

// Count is the last enumerator, so it doubles as the size of the key bitsets. None takes bit 0,
// which is never set.
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct State {
    std::vector<Fed> queue;
    std::bitset<kKeys> held, down, up;
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    Vec2 mouse;
};

State& St() {
    static State s;
    return s;
}

size_t Index(KeyCode k) {
    return static_cast<size_t>(k);
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    std::string n(name);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Relies on the letters being consecutive in KeyCode: "d" gives A + 3, which is D. The digits
    // below work the same way from Alpha0.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    static const std::pair<const char*, KeyCode> kNames[] = {
        {"space", KeyCode::Space},         {"escape", KeyCode::Escape},
        {"return", KeyCode::Return},       {"enter", KeyCode::Return},
        {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},
        {"delete", KeyCode::Delete},       {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},    {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow}};
    for (auto& [text, key] : kNames)
        if (n == text) return key;
    return KeyCode::None;
}

static void Feed(Kind kind, Vec2 position = {}, Vec2 steps = {}, KeyCode key = KeyCode::None,
                 std::string text = {}) {
    detail::InstallUiSystems();
    St().queue.push_back({kind, position, steps, key, std::move(text)});
}

void Input::PointerDown(Vec2 screen) {
    Feed(Kind::Down, screen);
}
void Input::PointerMove(Vec2 screen) {
    Feed(Kind::Move, screen);
}
void Input::PointerUp(Vec2 screen) {
    Feed(Kind::Up, screen);
}
void Input::Scroll(Vec2 screen, Vec2 steps) {
    Feed(Kind::Scroll, screen, steps);
}
void Input::KeyDown(KeyCode key) {
    Feed(Kind::KeyDown, {}, {}, key);
}
void Input::KeyUp(KeyCode key) {
    Feed(Kind::KeyUp, {}, {}, key);
}
void Input::TypeText(std::string utf8) {
    Feed(Kind::Text, {}, {}, KeyCode::None, std::move(utf8));
}

// None answers false. Other keys index the bitset unchecked, so the key must be below Count.
bool Input::GetKeyDown(KeyCode key) {
    return key != KeyCode::None && St().down[Index(key)];
}
bool Input::GetKey(KeyCode key) {
    return key != KeyCode::None && St().held[Index(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return key != KeyCode::None && St().up[Index(key)];
}
// One pointer is tracked and it counts as button 0; other buttons answer false.
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && St().mouseDown;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && St().mouseHeld;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && St().mouseUp;
}
Vec2 Input::mousePosition() {
    return St().mouse;
}

void Input::ProcessFrame() {
    auto& st = St();
    st.down.reset();
    st.up.reset();
    st.mouseDown = st.mouseUp = false;
    std::vector<Fed> queue;
    queue.swap(st.queue);  // what handlers feed now waits for the next frame
    for (auto& f : queue) {
        switch (f.kind) {
            case Kind::Down:
                st.mouse = f.position;
                // A press and release fed in the same frame leave both mouseDown and mouseUp true
                // until the next ProcessFrame, with mouseHeld already false.
                st.mouseDown = st.mouseHeld = true;
                EventSystem::HandleDown(f.position);
                break;
            case Kind::Move:
                st.mouse = f.position;
                EventSystem::HandleMove(f.position);
                break;
            case Kind::Up:
                st.mouse = f.position;
                st.mouseUp = true;
                st.mouseHeld = false;
                EventSystem::HandleUp(f.position);
                break;
            case Kind::Scroll:
                // The wheel's position goes to the handler but does not move mousePosition.
                EventSystem::HandleScroll(f.position, f.steps);
                break;
            case Kind::KeyDown:
                // Count is one past the last bit, so it must not reach the bitsets.
                if (f.key == KeyCode::None || f.key == KeyCode::Count) break;
                // A repeated KeyDown for a held key does not raise GetKeyDown again, yet the
                // selected object still gets OnKeyInput, so key repeat keeps deleting in a text
                // field.
                if (!st.held[Index(f.key)]) st.down[Index(f.key)] = true;
                st.held[Index(f.key)] = true;
                EventSystem::Execute<ISelectHandler>(
                    EventSystem::currentSelected(),
                    [&](ISelectHandler& h) { h.OnKeyInput(static_cast<int>(f.key)); });
                break;
            case Kind::KeyUp:
                if (f.key == KeyCode::None || f.key == KeyCode::Count) break;
                // A release without a known press reports nothing.
                if (st.held[Index(f.key)]) st.up[Index(f.key)] = true;
                st.held[Index(f.key)] = false;
                break;
            case Kind::Text:
                EventSystem::Execute<ISelectHandler>(
                    EventSystem::currentSelected(),
                    [&](ISelectHandler& h) { h.OnTextInput(f.text); });
                break;
        }
    }
    EventSystem::FlushMove();
}

void Input::Reset() {
    // Assigns into the same static object, so references to it stay valid. Called from a handler,
    // it empties the shared queue, but ProcessFrame goes on with the entries it has already taken.
    St() = State{};
    EventSystem::Reset();
}

}  // namespace engine
