#pragma once
// What the player does, fed in by the front end (or a test) between frames and
// handled in the next frame's input phase, in the order given: pointer presses,
// moves and releases (one pointer, screen pixels), wheel steps, keys and typed text.
// During the frame, components ask what happened in it.
#include <string>
#include <string_view>

#include "engine/base/math.h"

namespace engine {

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Escape,
    Return,
    Backspace,
    Tab,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Count
};

// "g", "G", "escape", "space", "return", "backspace", "0".."9"; None when unknown.
KeyCode KeyCodeFromName(std::string_view name);

class Input {
  public:
    // Feeding.
    static void PointerDown(Vec2 screen);
    static void PointerMove(Vec2 screen);
    static void PointerUp(Vec2 screen);
    static void Scroll(Vec2 screen, Vec2 steps);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    // Text typed into the selected input field.
    static void TypeText(std::string utf8);

    // Asking, during a frame.
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();

    // The input phase: handles what was fed since the last frame.
    static void ProcessFrame();
    // Drops everything fed and held (engine shutdown).
    static void Reset();
};

}  // namespace engine
