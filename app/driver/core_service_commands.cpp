// Commands over the core services: the toasts shown and the links handed to the
// system's opener. In the headless run the opener is a stand-in for the system's
// one: it takes the address and opens no browser.
#include <cmath>
#include <cstdio>
#include <map>

#include "app/driver/driver.h"
#include "core/game_host.h"

namespace driver {
namespace {

// Where the window starts in each copy's record of toasts (each copy of the game
// keeps its own): a copy that came into use after the mark counts from its start.
std::map<const game::GameHooks*, size_t>& TipMarks() {
    static std::map<const game::GameHooks*, size_t> marks;
    return marks;
}

size_t TipMark() {
    auto it = TipMarks().find(&game::GameHost::Hooks());
    return it == TipMarks().end() ? 0 : it->second;
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", s);
    return buf;
}

// What was shown since the mark, for a failure message.
std::string ShownSinceMark() {
    const auto& shown = game::GameHost::Hooks().tipsShown();
    std::string list;
    for (size_t i = TipMark(); i < shown.size(); ++i) {
        const auto& t = shown[i];
        list += (list.empty() ? "" : ", ") + ("\"" + t.text + "\" ");
        list += t.endedAt < 0 ? "(not ended)" : Seconds(t.endedAt - t.shownAt) + " s";
    }
    return list.empty() ? "no toast was shown" : "shown: " + list;
}

bool TipShown(const std::string& pattern, bool timed, double seconds) {
    const auto& shown = game::GameHost::Hooks().tipsShown();
    for (size_t i = TipMark(); i < shown.size(); ++i) {
        const auto& t = shown[i];
        if (!Matches(pattern, t.text)) continue;
        if (!timed) return true;
        if (t.endedAt >= 0 && std::abs(t.endedAt - t.shownAt - seconds) <= 0.05 + 1e-9) return true;
    }
    return false;
}

}  // namespace

void RegisterCoreServiceCommands() {
    game::GameHost::RecordTips(true);
    game::GameHost::SetLinkOpener([](const std::string&) { return true; });
    Driver::OnMark([] {
        // A shutdown keeps the record; the window starts after what is there.
        for (const game::GameHooks* copy : game::GameHost::CopiesUsed())
            TipMarks()[copy] = copy->tipsShown().size();
    });

    Driver::Register("expect tip", [](Context& c) {
        c.need(1, "expect tip \"T\" [SECONDS]");
        bool timed = c.argc() > 1;
        double seconds = timed ? c.number(1) : 0;
        c.Expect(TipShown(c.arg(0), timed, seconds), ShownSinceMark());
    });
    Driver::Register("expect notip", [](Context& c) {
        c.need(1, "expect notip \"T\"");
        c.Expect(!TipShown(c.arg(0), false, 0), ShownSinceMark());
    });
    Driver::Register("expect opened", [](Context& c) {
        c.need(1, "expect opened \"URL\"");
        const auto& opened = game::GameHost::Hooks().linksOpened();
        bool hit = false;
        std::string list;
        for (const auto& url : opened) {
            hit = hit || Matches(c.arg(0), url);
            list += (list.empty() ? "" : ", ") + url;
        }
        c.Expect(hit, opened.empty() ? "nothing was opened" : "opened: " + list);
    });
}

}  // namespace driver
