/*
 * Runs the game in an SDL window, or boots it headless for one PNG. The window loop turns SDL
 * events into engine input, advances the engine by one frame, then draws the scenes into a fresh
 * Painter and copies that to the window. Pointer positions, drawing and boot share
 * engine::Screen's size, so the loop updates it whenever the window changes size. Both entry
 * points boot before running frames and shut down after their last drawing.
 */
#include "app/window/window_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_app.h"
#include "app/window/mixer_backend.h"
#include "app/window/painter.h"
#include "app/window/scene_renderer.h"
#include "engine/audio/audio_backend.h"
#include "engine/base/time.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"

namespace app {
namespace {

// Letters and digits are mapped by their distance from the first of their range, so SDLK_c gives A
// plus 2. This needs A to Z and Alpha0 to Alpha9 to stay consecutive in engine::KeyCode. Keys not
// listed become None.
engine::KeyCode KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) +
                                            (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE:
            return engine::KeyCode::Space;
        case SDLK_ESCAPE:
            return engine::KeyCode::Escape;
        case SDLK_RETURN:
            return engine::KeyCode::Return;
        case SDLK_BACKSPACE:
            return engine::KeyCode::Backspace;
        case SDLK_TAB:
            return engine::KeyCode::Tab;
        case SDLK_DELETE:
            return engine::KeyCode::Delete;
        case SDLK_LEFT:
            return engine::KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return engine::KeyCode::RightArrow;
        case SDLK_UP:
            return engine::KeyCode::UpArrow;
        case SDLK_DOWN:
            return engine::KeyCode::DownArrow;
        default:
            return engine::KeyCode::None;
    }
}

// Window pixels have y down; the engine's screen has y up.
engine::Vec2 ToScreen(int x, int y) {
    // On a screen 1000 high, a click at y 10 becomes 990. The height is read at each call, so it
    // has to follow the window's size.
    return {static_cast<float>(x), static_cast<float>(engine::Screen::height() - y)};
}

}  // namespace

// Draws the state as it stands, at the engine's screen size, without advancing a frame. On failure
// the reason is left in error.
bool Screenshot(const std::string& file, std::string& error) {
    Painter painter(engine::Screen::width(), engine::Screen::height());
    if (!painter.surface()) {
        error = SDL_GetError();
        return false;
    }
    RenderScene(painter);
    return painter.SavePng(file, error);
}

int RunScreenshot(const std::string& file) {
    PrepareHeadless();
    if (!Boot("")) {
        std::fprintf(stderr, "game: %s\n", engine::SceneManager::lastError().c_str());
        return 1;
    }
    // Fixed steps make this one second of game time however long the frames really take.
    for (int i = 0; i < 60; ++i) engine::Engine::RunFrame(1.0 / 60);
    std::string error;
    bool ok = Screenshot(file, error);
    // The picture is taken before this, while the scenes are still loaded; the result is kept so
    // that shutdown also runs when saving failed.
    Shutdown();
    if (!ok) {
        std::fprintf(stderr, "game: screenshot failed: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int RunWindow() {
    const char* driver = nullptr;
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // SDL is not even initialised when neither display variable is set; driver then stays null and
    // the message below is printed.
    if (display && SDL_Init(SDL_INIT_VIDEO) == 0) driver = SDL_GetCurrentVideoDriver();
    // SDL falls back to drivers that show nothing; those are no display either.
    if (!driver || std::string(driver) == "dummy" || std::string(driver) == "offscreen") {
        std::fprintf(
            stderr,
            "game: no display to open a window on. Play it headless with a script instead:\n"
            "  game --headless --script FILE\n"
            "or render the first screen: game --screenshot FILE.png\n");
        SDL_Quit();
        return 1;
    }
    // The result is not checked, so a machine without a sound device still gets its window.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_DisplayMode mode;
    int h = 1000;
    // At most nine tenths of the display's height and never above 1000. A display 800 high gives a
    // window of 720 by 333; one 1200 high gives 1080, cut to 1000, and a width of 462.
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) h = std::min(h, static_cast<int>(mode.h * 0.9));
    int w = static_cast<int>(h / 2.16f);
    SDL_Window* window = SDL_CreateWindow("背包战斗", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::fprintf(stderr, "game: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    if (auto mixer = MakeMixerBackend()) engine::Audio::SetBackend(std::move(mixer));
    // Set before Boot, so that the first scene already starts with the window's size.
    engine::Screen::SetSize(w, h);
    engine::Time::SetTargetFrameRate(60);
    if (!Boot("")) {
        std::fprintf(stderr, "game: %s\n", engine::SceneManager::lastError().c_str());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_StartTextInput();
    Uint64 last = SDL_GetTicks64();
    bool running = true;
    while (running && !engine::Engine::quitRequested()) {
        SDL_Event e;
        // The queue is emptied before the frame runs, so the frame sees all input that has arrived
        // by then.
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT)
                        engine::Input::PointerDown(ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT)
                        engine::Input::PointerUp(ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    engine::Input::PointerMove(ToScreen(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEWHEEL: {
                    // The position is asked for separately, as the wheel event's x and y are
                    // scroll amounts.
                    int mx, my;
                    SDL_GetMouseState(&mx, &my);
                    engine::Input::Scroll(ToScreen(mx, my), {static_cast<float>(e.wheel.x),
                                                             static_cast<float>(e.wheel.y)});
                    break;
                }
                case SDL_KEYDOWN:
                    // Auto-repeat is dropped, so a held key counts as one press until its release.
                    // Typed characters arrive through SDL_TEXTINPUT instead.
                    if (!e.key.repeat) engine::Input::KeyDown(KeyOf(e.key.keysym.sym));
                    break;
                case SDL_KEYUP:
                    engine::Input::KeyUp(KeyOf(e.key.keysym.sym));
                    break;
                case SDL_TEXTINPUT:
                    engine::Input::TypeText(e.text.text);
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        engine::Screen::SetSize(e.window.data1, e.window.data2);
                    else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        engine::Engine::SetPaused(true);
                    else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                        engine::Engine::SetPaused(false);
                    break;
                default:
                    break;
            }
        }
        Uint64 now = SDL_GetTicks64();
        // A stall, such as a two-second hang, advances the game by 0.1 seconds at most, rather
        // than in one large jump.
        double dt = std::min(0.1, (now - last) / 1000.0);
        last = now;
        engine::Engine::RunFrame(dt);
        // Fetched again each frame, because a resize invalidates the window's earlier surface.
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target) {
            Painter painter(target->w, target->h);
            RenderScene(painter);
            SDL_BlitSurface(painter.surface(), nullptr, target, nullptr);
            SDL_UpdateWindowSurface(window);
        }
        // A target of zero or less falls back to 60. At 60 a frame may take 16 ms in whole
        // milliseconds, so one that took 5 sleeps for 11. The comparison below also keeps the
        // unsigned subtraction from wrapping when a frame runs over.
        int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
        Uint64 spent = SDL_GetTicks64() - now;
        if (spent < 1000u / fps) SDL_Delay(static_cast<Uint32>(1000u / fps - spent));
    }
    // The game shuts down while its audio backend and SDL still exist; the backend goes next and
    // SDL last.
    Shutdown();
    engine::Audio::SetBackend(nullptr);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace app
