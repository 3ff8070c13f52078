// Commands over the engine's services: clocks, time zone, settings, device
// preferences and the sounds played.
#include <cmath>
#include <cstdlib>

#include "app/driver/driver.h"
#include "engine/audio/audio_backend.h"
#include "engine/io/clock.h"
#include "engine/io/preferences.h"
#include "engine/io/settings.h"
#include "engine/io/time_zone.h"

namespace driver {
namespace {

// Index of the first recorded play that belongs to the current window.
size_t& SoundMark() {
    static size_t mark = 0;
    return mark;
}

// A clock move of any finite size: the clocks stop at the ends of the calendar.
bool SignedSeconds(const std::string& s, double& out) {
    // The sign is required, which is how "clock" tells a move from a date: "+90" is a move, while
    // text starting with a digit goes on to the date parser.
    if (s.size() < 2 || (s[0] != '+' && s[0] != '-')) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // With no digits, as in "+x", strtod leaves the end pointer at the start, so this test refuses
    // that too.
    return *end == '\0' && std::isfinite(out);
}

}  // namespace

void RegisterEngineCommands() {
    Driver::OnMark([] {
        // There may be no recorder; the mark is then 0.
        auto* rec = engine::Audio::recording();
        SoundMark() = rec ? rec->plays().size() : 0;
    });

    Driver::Register("clock", [](Context& c) {
        c.need(1, "clock ISO-8601 | +SECONDS | -SECONDS");
        double delta = 0;
        if (SignedSeconds(c.arg(0), delta)) {
            engine::Clock::Move(delta);
        } else {
            auto t = engine::DateTime::ParseIso8601(c.arg(0));
            if (!t) c.Error("not a date: " + t.error());
            engine::Clock::Set(t.value());
        }
        c.Out("clock " + engine::Clock::Now().ToIso8601());
    });
    Driver::Register("unmovable", [](Context& c) {
        c.need(1, "unmovable +SECONDS | -SECONDS");
        double delta = 0;
        if (!SignedSeconds(c.arg(0), delta)) c.Error("usage: unmovable +SECONDS | -SECONDS");
        engine::Clock::MoveUnbiased(delta);
        c.Out("unmovable " + engine::Clock::UnbiasedNow().ToIso8601());
    });
    Driver::Register("timezone", [](Context& c) {
        c.need(1, "timezone +08:00");
        auto z = engine::TimeZone::Parse(c.arg(0));
        // Error throws, so a zone that does not parse leaves both the local zone and the clock as
        // they were.
        if (!z) c.Error(z.error());
        // Keep the instant: a zone change does not move the clocks.
        engine::DateTime now = engine::Clock::UtcNow();
        engine::TimeZone::SetLocal(z.value());
        // The instant was read in UTC before the zone changed, and is written back only once the
        // new zone is in place.
        engine::Clock::Set(now);
        c.Out("timezone " + c.arg(0));
    });
    Driver::Register("setting", [](Context& c) {
        c.need(2, "setting KEY VALUE");
        engine::Settings::Set(c.arg(0), c.arg(1));
        c.Out("setting " + c.arg(0) + " " + engine::Settings::Shown(c.arg(0)));
    });
    Driver::Register("pref", [](Context& c) {
        c.need(2, "pref KEY VALUE|absent");
        // The word "absent" deletes the key, so it can never be stored as a value; anything else
        // must be a whole number.
        if (c.arg(1) == "absent")
            engine::Preferences::DeleteKey(c.arg(0));
        else
            engine::Preferences::SetInt(c.arg(0), c.integer(1));
        c.Out("pref " + c.arg(0) + " " + c.arg(1));
    });
    Driver::Register("expect pref", [](Context& c) {
        c.need(2, "expect pref KEY VALUE|absent");
        const std::string& key = c.arg(0);
        bool has = engine::Preferences::HasKey(key);
        std::string got = has ? engine::Preferences::GetString(key, "") : "absent";
        // An existing key that reads as an empty string is read again as an integer. The text
        // serves only the failure message, not the comparison.
        if (has && got.empty()) got = std::to_string(engine::Preferences::GetInt(key, 0));
        if (c.arg(1) == "absent") {
            c.Expect(!has, "it holds " + got);
        } else {
            int want = c.integer(1);
            // The fallback differs from the wanted value: with 5 wanted it is 6, so a read that
            // falls back cannot pass for a match.
            c.Expect(has && engine::Preferences::GetInt(key, want + 1) == want, "it holds " + got);
        }
    });
    // Builds both handlers from one body. The flag is captured by value because the returned
    // handler outlives this call.
    auto sound = [](bool wantPlayed) {
        return [wantPlayed](Context& c) {
            c.need(1, wantPlayed ? "expect sound NAME" : "expect nosound NAME");
            auto* rec = engine::Audio::recording();
            bool played = false;
            // Without a recorder nothing counts as played, so "expect nosound" holds and "expect
            // sound" fails. With one, the search starts at the mark and ends at the first clip
            // that matches.
            if (rec)
                for (size_t i = SoundMark(); i < rec->plays().size() && !played; ++i)
                    played = Matches(c.arg(0), rec->plays()[i].clip);
            c.Expect(played == wantPlayed, wantPlayed ? "it was not played" : "it was played");
        };
    };
    Driver::Register("expect sound", sound(true));
    Driver::Register("expect nosound", sound(false));
}

}  // namespace driver
