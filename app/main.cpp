// The game's executable: a desktop window, or with --headless the script driver.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/driver/autoplay.h"
#include "app/driver/driver.h"
#include "app/game_app.h"
#include "app/window/window_app.h"
#include "engine/base/log.h"
#include "engine/io/user_data.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: game [--screenshot FILE]\n"
                 "       game --headless --script FILE|- [--fail-fast]\n");
    return 2;
}

// Returns 2 when the script cannot be read or parsed, otherwise the status of the driver's run.
// The path "-" reads standard input to its end, so no command runs until the whole script has
// arrived.
int RunHeadless(const std::string& scriptPath, bool failFast) {
    std::string text;
    if (scriptPath == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
    } else {
        std::ifstream in(scriptPath, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "game: cannot read %s\n", scriptPath.c_str());
            return 2;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    std::vector<std::string> errors;
    auto lines = driver::ParseScript(text, errors);
    // Parse errors end the run before PrepareHeadless makes a folder or changes the clock. All of
    // them are printed, not just the first, and the totals line still follows on standard output.
    if (!errors.empty()) {
        for (auto& e : errors) std::cout << "ERROR " << e << "\n";
        std::cout << "0 passed, 0 failed\n";
        return 2;
    }
    driver::RegisterCoreCommands();
    driver::RegisterUiCommands();
    driver::RegisterEngineCommands();
    driver::RegisterSaveCommands();
    driver::RegisterPlatformCommands();
    driver::RegisterCoreServiceCommands();
    driver::RegisterServiceCommands();
    driver::RegisterAutoplayCommands();
    app::PrepareHeadless();
    driver::Driver d(std::cout);
    d.SetFailFast(failFast);
    // The driver gets Boot and Shutdown as hooks, so nothing boots here; a boot must come after
    // PrepareHeadless has chosen the user data folder and clock.
    d.SetHooks({app::Boot, app::Shutdown, app::Screenshot});
    int status = d.Run(lines);
    // Shuts down and deletes the folder PrepareHeadless made, so the status is held until that is
    // done.
    app::FinishHeadless();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    engine::UserData::SetAppName(app::kAppName);
    bool headless = false, failFast = false;
    std::string script, screenshot;
    // An option that takes a value matches only when another argument follows it; a trailing
    // --script therefore falls through to Usage.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless")
            headless = true;
        else if (a == "--fail-fast")
            failFast = true;
        else if (a == "--script" && i + 1 < argc)
            script = argv[++i];
        else if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else
            return Usage();
    }
    if (headless) {
        if (script.empty()) return Usage();
        return RunHeadless(script, failFast);
    }
    if (!screenshot.empty()) return app::RunScreenshot(screenshot);
    return app::RunWindow();
}
