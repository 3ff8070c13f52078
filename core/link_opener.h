#pragma once
// Opening a web address in the system's browser. The opener is injectable: the
// desktop one hands the address to xdg-open as a single argument (no shell), tests
// and the headless driver install their own. Every address handed over is kept, so
// that tests and the driver can see what was opened.
#include <functional>
#include <string>
#include <vector>

namespace game {

class LinkOpener {
  public:
    // Returns false when the address could not be handed over.
    using Opener = std::function<bool(const std::string& url)>;

    // Hands an http or https address to the opener; anything else is refused with an
    // error in the log. False when refused or when the opener failed.
    static bool Open(const std::string& url);
    // Null puts the desktop opener back.
    static void SetOpener(Opener opener);
    static const std::vector<std::string>& opened();
    static void ClearOpened();

    // The desktop opener: starts xdg-open with the address as its one argument.
    static bool OpenWithDesktop(const std::string& url);
};

}  // namespace game
