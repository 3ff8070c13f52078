/*
 * Filters web addresses by prefix, records them and passes them to one replaceable opener, falling
 * back to a spawned desktop process. The static methods share a single state, created on first
 * use.
 */
#include "core/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/base/log.h"

extern char** environ;

namespace game {
namespace {

struct State {
    LinkOpener::Opener opener;
    std::vector<std::string> opened;
};

State& St() {
    static State s;
    return s;
}

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

bool LinkOpener::Open(const std::string& url) {
    if (!IsWebAddress(url)) {
        engine::Log::Error("LinkOpener: not a web address: " + url);
        return false;
    }
    State& st = St();
    // Recorded before the opener runs, so an address that fails to open is listed too, while a
    // refused one is not.
    st.opened.push_back(url);
    bool ok = st.opener ? st.opener(url) : OpenWithDesktop(url);
    if (!ok) engine::Log::Error("LinkOpener: could not open " + url);
    return ok;
}

void LinkOpener::SetOpener(Opener opener) {
    St().opener = std::move(opener);
}

const std::vector<std::string>& LinkOpener::opened() {
    return St().opened;
}

void LinkOpener::ClearOpened() {
    St().opened.clear();
}

bool LinkOpener::OpenWithDesktop(const std::string& url) {
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // True means the process started; whether it then opens the address is not known here.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Reap it off the main thread: xdg-open may wait for the browser.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace game
