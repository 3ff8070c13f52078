// Commands over the engine itself: running, the scene tree, the log, the time scale.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/driver/driver.h"
#include "app/driver/paths.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/io/clock.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/type_info.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace driver {
namespace {

// Stream formatting keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", where
// std::to_string would give "0.500000", and 1234567 gives "1.23457e+06".
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Builds the text for print: one line for the object, then one for each component with its
// registered fields as JSON. The position is the anchored one for a rect and the local one
// otherwise, the same choice "expect position" makes, so printed numbers can be copied into a
// script.
std::string Describe(engine::GameObject* o) {
    auto& t = o->transform();
    std::ostringstream s;
    s << o->Path() << " active=" << (o->activeInHierarchy() ? "true" : "false")
      << " self=" << (o->activeSelf() ? "true" : "false") << " layer=" << o->layer;
    if (t.isRect) {
        auto p = t.anchoredPosition();
        auto z = t.rectSize();
        s << " pos=(" << p.x << ", " << p.y << ") size=(" << z.x << ", " << z.y << ")";
    } else {
        auto p = t.localPosition();
        s << " pos=(" << p.x << ", " << p.y << ", " << p.z << ")";
    }
    s << " scale=" << t.localScale().x;
    for (auto& c : o->components()) {
        const engine::TypeInfo* info = engine::Components::Of(*c);
        // A component whose type is not registered still gets a line, as "?", but has no field
        // list to write.
        s << "\n  " << (info ? info->name : std::string("?"));
        if (!c->enabled()) s << " (disabled)";
        if (info && !info->fields.empty()) {
            nlohmann::json j = nlohmann::json::object();
            for (auto& f : info->fields) j[f.name] = f.write(*c);
            s << " " << j.dump();
        }
    }
    return s.str();
}

void Tree(Context& ctx, engine::GameObject* o, int depth, int maxDepth, const std::string& indent) {
    ctx.Out(indent + o->name + (o->activeSelf() ? "" : " (inactive)"));
    // The object is printed before this test, so a depth of 0 gives the object alone and 1 adds
    // its direct children.
    if (depth >= maxDepth) return;
    for (auto* c : o->children()) Tree(ctx, c, depth + 1, maxDepth, indent + "  ");
}

// Callers test no result and carry on after this call, so they rely on Error to leave the command.
void NeedBooted(Context& ctx) {
    if (!ctx.driver.booted()) ctx.Error("the app is not booted");
}

// Visible: what the player reads, rich-text tags removed; Raw: the text as set, its
// colour and size tags kept.
enum class TextForm { Visible, Raw };

// The text of the label or input field on the object; false when it has neither.
bool ReadText(engine::GameObject* o, std::string& out, TextForm form = TextForm::Visible) {
    if (auto* t = o->GetComponent<engine::Text>()) {
        out = form == TextForm::Raw ? t->text() : t->visibleText();
        return true;
    }
    // The form makes no difference to an input field: raw and visible reads give the same string.
    // An object with both components is read through its Text.
    if (auto* f = o->GetComponent<engine::InputField>()) {
        out = f->text();
        return true;
    }
    return false;
}

// Steps frames until pred holds; false after `timeout` seconds of real time.
template <class P>
bool RunUntil(Driver& d, P pred, double timeout) {
    // Seconds become frames at 60 to the second, so a timeout of 2 allows 120 frames. The
    // condition is tested before each frame, so one that already holds costs no frame.
    long limit = std::lround(timeout * 60);
    for (long i = 0; i < limit; ++i) {
        if (pred()) return true;
        d.Frame();
    }
    // The last frame stepped may be the one that made it true, so it is tested once more.
    return pred();
}

// restart boots the scene the last boot named.
std::string& LastBootScene() {
    static std::string scene;
    return scene;
}

void Boot(Context& ctx, const std::string& scene) {
    // restart passes this very string in as the argument, so the assignment is then to itself,
    // which std::string allows.
    LastBootScene() = scene;
    if (!ctx.driver.hooks().boot) ctx.Error("this build cannot boot");
    // The log's window starts with the boot's own lines (the record read, the scene load).
    int64_t firstLine = engine::Log::NextNumber();
    if (!ctx.driver.hooks().boot(scene))
        ctx.Error("boot failed: " + engine::SceneManager::lastError());
    ctx.driver.SetBooted(true);
    // The number was taken before the boot hook ran: if the next line was 40 then and the boot
    // wrote 40 to 55, the mark is 40 and "expect log" can match all of them.
    ctx.driver.Mark(firstLine);
    ctx.Out("booted" + (scene.empty() ? std::string() : " " + scene));
}

// The bounds are inclusive, and a NaN on either side compares false, so it fails the expectation.
bool Near(double a, double b, double tol) {
    return std::fabs(a - b) <= tol;
}

}  // namespace

void RegisterCoreCommands() {
    // Needs no booted app, so a script can seed before boot.
    Driver::Register("seed", [](Context& c) {
        c.need(1, "seed N");
        engine::Random::Seed(c.unsignedInteger(0));
        c.Out("seed " + c.arg(0));
    });
    Driver::Register("boot", [](Context& c) { Boot(c, c.argc() > 0 ? c.arg(0) : std::string()); });
    Driver::Register("restart", [](Context& c) {
        NeedBooted(c);
        if (c.driver.hooks().shutdown) c.driver.hooks().shutdown();
        // Cleared between shutdown and boot: if the boot then fails, the app counts as not booted
        // and the commands that need it refuse to run.
        c.driver.SetBooted(false);
        Boot(c, LastBootScene());
    });
    Driver::Register("quit", [](Context& c) {
        NeedBooted(c);
        engine::Engine::Quit();
        c.Out("quit");
    });
    Driver::Register("frames", [](Context& c) {
        NeedBooted(c);
        c.need(1, "frames N");
        int n = c.integer(0);
        // Checked before stepping, so a count out of range runs no frames at all. The limit is
        // kMaxSeconds expressed in frames, and the cast prints it as a whole number.
        if (n < 0 || n > kMaxSeconds * 60)
            c.Error("a count of frames from 0 to " +
                    std::to_string(static_cast<int64_t>(kMaxSeconds * 60)) + ", not " + c.arg(0));
        for (int i = 0; i < n; ++i) c.driver.Frame();
        c.Out("frames " + std::to_string(n));
    });
    Driver::Register("wait", [](Context& c) {
        NeedBooted(c);
        c.need(1, "wait SECONDS");
        c.driver.RunFor(c.seconds(0));
        c.Out("waited " + c.arg(0));
    });
    Driver::Register("waitgame", [](Context& c) {
        NeedBooted(c);
        c.need(1, "waitgame SECONDS");
        // The target is set in game time while RunUntil counts real frames. At time scale 0 the
        // target is not reached, and the command fails after 600 * 60 = 36000 frames instead of
        // hanging. The 1e-9 allows for rounding in the summed frame times.
        double target = engine::Time::time() + c.seconds(0);
        bool ok = RunUntil(
            c.driver, [&] { return engine::Time::time() >= target - 1e-9; }, 600);
        if (!ok)
            c.Expect(false, "game time stood still for 600 s of real time");
        else
            c.Out("waited game " + c.arg(0));
    });
    Driver::Register("until", [](Context& c) {
        NeedBooted(c);
        c.need(2, "until PATH active|inactive|text \"T\" [TIMEOUT]");
        const std::string path = c.arg(0);
        const std::string what = c.arg(1);
        // The text form has its wanted string at index 2, which pushes the optional timeout to 3;
        // without a timeout the limit is 60 seconds.
        size_t timeoutArg = what == "text" ? 3 : 2;
        double timeout = c.argc() > timeoutArg ? c.seconds(timeoutArg) : 60;
        std::function<bool()> pred;
        if (what == "active" || what == "inactive") {
            bool want = what == "active";
            // The path is resolved anew on each test, since the object may be created or replaced
            // while frames run. A missing object satisfies neither active nor inactive.
            pred = [path, want] {
                auto* o = ResolvePath(path);
                return o && o->activeInHierarchy() == want;
            };
        } else if (what == "text") {
            std::string want = c.arg(2);
            pred = [path, want] {
                auto* o = ResolvePath(path);
                std::string t;
                // An object that is missing or has no label yet counts as not there yet, so the
                // wait goes on rather than ending in an error.
                return o && ReadText(o, t) && Matches(want, t);
            };
        } else {
            c.Error("until takes active, inactive or text");
        }
        c.Expect(RunUntil(c.driver, pred, timeout), "did not happen within " + Num(timeout) + " s");
    });
    Driver::Register("mark", [](Context& c) {
        c.driver.Mark();
        c.Out("mark");
    });
    Driver::Register("background", [](Context& c) {
        NeedBooted(c);
        double away = c.argc() > 0 ? c.number(0) : 0;
        engine::Engine::SetPaused(true);
        // The engine is paused before the clock moves, so the jump falls within the pause. With no
        // argument, or one that is not positive, the app is paused and the clock stays put.
        if (away > 0) engine::Clock::Move(away);
        c.Out("background " + Num(away));
    });
    Driver::Register("foreground", [](Context& c) {
        NeedBooted(c);
        engine::Engine::SetPaused(false);
        c.Out("foreground");
    });

    // Reading.
    Driver::Register("print", [](Context& c) {
        c.need(1, "print PATH");
        c.Out(Describe(c.object(0)));
    });
    Driver::Register("tree", [](Context& c) {
        c.need(1, "tree PATH [DEPTH]");
        // Without a depth the limit is 1 << 20, or 1048576 levels, which in practice means the
        // whole subtree.
        Tree(c, c.object(0), 0, c.argc() > 1 ? c.integer(1) : 1 << 20, "");
    });
    Driver::Register("find", [](Context& c) {
        c.need(1, "find NAME");
        auto all = FindAll(c.arg(0));
        if (all.empty()) c.Out("(none)");
        for (auto& p : all) c.Out(p);
    });
    Driver::Register("text", [](Context& c) {
        c.need(1, "text PATH");
        std::string t;
        if (!ReadText(c.object(0), t)) c.Error(c.arg(0) + " has no text");
        c.Out(t);
    });
    Driver::Register("log", [](Context& c) {
        std::string filter = c.argc() > 0 ? c.arg(0) : "";
        const auto& lines = engine::Log::Lines();
        // Indexed by the numeric value of the line's level, so the order here must follow the
        // level enum. The filter below is a plain substring, and the mark is not applied: lines
        // from before it are listed too.
        static const char* tags[] = {"log", "warning", "error"};
        for (auto& l : lines)
            if (filter.empty() || l.text.find(filter) != std::string::npos)
                c.Out(std::string("[") + tags[static_cast<int>(l.level)] + "] " + l.text);
    });

    // Expectations over the tree.
    auto textExpect = [](TextForm form) {
        // The form is captured by value because the handler runs long after textExpect has
        // returned.
        return [form](Context& c) {
            c.need(2,
                   form == TextForm::Raw ? "expect rawtext PATH \"T\"" : "expect text PATH \"T\"");
            std::string t;
            if (!ReadText(c.object(0), t, form)) c.Error(c.arg(0) + " has no text");
            c.Expect(Matches(c.arg(1), t), "the text is \"" + t + "\"");
        };
    };
    // For a label set to "<color=red>5</color>", this one compares "5" and rawtext compares the
    // string with its tags.
    Driver::Register("expect text", textExpect(TextForm::Visible));
    Driver::Register("expect rawtext", textExpect(TextForm::Raw));
    Driver::Register("expect active", [](Context& c) {
        c.need(2, "expect active PATH true|false");
        bool want = c.boolean(1);
        // Takes the parents into account: an object that is itself switched on under an inactive
        // parent is reported inactive.
        bool got = c.object(0)->activeInHierarchy();
        c.Expect(got == want, std::string("it is ") + (got ? "active" : "inactive"));
    });
    Driver::Register("expect exists", [](Context& c) {
        c.need(1, "expect exists PATH");
        c.Expect(ResolvePath(c.arg(0)) != nullptr, "nothing there");
    });
    Driver::Register("expect missing", [](Context& c) {
        c.need(1, "expect missing PATH");
        c.Expect(ResolvePath(c.arg(0)) == nullptr, "it exists");
    });
    Driver::Register("expect count", [](Context& c) {
        c.need(2, "expect count PATH N");
        int got = ActiveChildCount(c.object(0));
        c.Expect(got == c.integer(1), "it has " + std::to_string(got) + " active children");
    });
    Driver::Register("expect position", [](Context& c) {
        c.need(3, "expect position PATH X Y");
        auto& t = c.object(0)->transform();
        engine::Vec2 p = t.isRect ? t.anchoredPosition() : t.localPosition().xy();
        // Half a unit of slack on each axis absorbs layout and tween rounding: 100.4 passes for
        // 100, 100.6 does not.
        c.Expect(Near(p.x, c.number(1), 0.5) && Near(p.y, c.number(2), 0.5),
                 "it is at (" + Num(p.x) + ", " + Num(p.y) + ")");
    });
    Driver::Register("expect scale", [](Context& c) {
        c.need(2, "expect scale PATH X");
        // Only x is compared, so an object stretched along y alone still passes.
        float s = c.object(0)->transform().localScale().x;
        c.Expect(Near(s, c.number(1), 0.01), "its scale is " + Num(s));
    });
    Driver::Register("expect rotation", [](Context& c) {
        c.need(2, "expect rotation PATH DEG");
        // Angles are compared on the circle: -1080 and 0 are the same turn.
        float z = c.object(0)->transform().localEulerAngles().z;
        // The remainder lies from 0 up to 360, and the shorter way round is then taken: 359.8
        // against 0 leaves a gap of 359.8, the other way is 0.2, and the check passes.
        double gap = std::fmod(std::fabs(double(z) - c.number(1)), 360.0);
        c.Expect(std::min(gap, 360.0 - gap) <= 0.5, "its z angle is " + Num(z));
    });
    Driver::Register("expect size", [](Context& c) {
        c.need(3, "expect size PATH W H");
        auto z = c.object(0)->transform().rectSize();
        c.Expect(Near(z.x, c.number(1), 0.5) && Near(z.y, c.number(2), 0.5),
                 "its size is (" + Num(z.x) + ", " + Num(z.y) + ")");
    });
    Driver::Register("expect timescale", [](Context& c) {
        c.need(1, "expect timescale X");
        // The slack covers a float compared with a parsed double, as 0.1f is not exactly 0.1.
        c.Expect(Near(engine::Time::timeScale(), c.number(0), 1e-4),
                 "the time scale is " + Num(engine::Time::timeScale()));
    });
    Driver::Register("expect quit", [](Context& c) {
        c.need(1, "expect quit true|false");
        bool got = engine::Engine::quitRequested();
        c.Expect(got == c.boolean(0), std::string("the app has ") + (got ? "" : "not ") + "quit");
    });
    auto logExpect = [](bool wantPresent) {
        return [wantPresent](Context& c) {
            c.need(1, wantPresent ? "expect log \"T\"" : "expect nolog \"T\"");
            const auto& lines = engine::Log::Lines();
            const std::string& pat = c.arg(0);
            bool found = false;
            // Text without a star is wrapped so that it may stand anywhere in the line: "boot"
            // becomes "*boot*". A pattern with its own star is used as given.
            std::string pattern = pat.find('*') == std::string::npos ? "*" + pat + "*" : pat;
            // Lines numbered below the mark are skipped, so text written before the last mark or
            // boot neither satisfies "expect log" nor breaks "expect nolog". The search stops at
            // the first match.
            for (size_t i = 0; i < lines.size() && !found; ++i)
                found = lines[i].number >= c.driver.logMark() && Matches(pattern, lines[i].text);
            c.Expect(found == wantPresent,
                     wantPresent ? "no such log line" : "such a line was written");
        };
    };
    Driver::Register("expect log", logExpect(true));
    Driver::Register("expect nolog", logExpect(false));

    Driver::Register("screenshot", [](Context& c) {
        NeedBooted(c);
        c.need(1, "screenshot FILE");
        std::string err;
        // The hook is optional, so a build without rendering reports an error here instead of
        // calling an empty function.
        if (!c.driver.hooks().screenshot) c.Error("this build cannot render");
        if (!c.driver.hooks().screenshot(c.arg(0), err)) c.Error("screenshot failed: " + err);
        c.Out("screenshot " + c.arg(0));
    });
}

}  // namespace driver
