/*
 * Starts a fake xdg-open through the desktop opener and checks that an address full of shell
 * characters arrives as one unchanged argument. SetUp puts the script's folder first on PATH, the
 * script records its arguments, and WaitForArgs polls for the finished record because the script
 * runs in another process. TearDown restores PATH and removes the folder.
 */
#include "core/link_opener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A stand-in xdg-open first on PATH that writes each argument it got on a line.
struct DesktopOpenerTest : ::testing::Test {
    fs::path dir, out;
    std::string oldPath;
    void SetUp() override {
        char tmpl[] = "/tmp/opener-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        out = dir / "args.txt";
        std::ofstream script(dir / "xdg-open");
        // The final rename marks the record as complete, so the reader cannot pick up a
        // half-written file.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string()
               << "'; done\nmv '" << out.string() << "' '" << out.string() << ".done'\n";
        script.close();
        fs::permissions(dir / "xdg-open", fs::perms::owner_all);
        // Copied into a string because setenv may invalidate the pointer that getenv returns.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }
    std::string WaitForArgs() {
        fs::path done = out.string() + ".done";
        // Waits about two seconds at most (200 times 10 ms); without a record the result is "", so
        // the test fails instead of hanging.
        for (int i = 0; i < 200 && !fs::exists(done); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(done);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace

TEST_F(DesktopOpenerTest, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    // A shell would split this at the space, run touch after the semicolon and expand $(id); the
    // file "pwned" would then give it away.
    const std::string url =
        "https://pages.test/a b;touch '" + (dir / "pwned").string() + "'&x=$(id)";
    ASSERT_TRUE(game::LinkOpener::OpenWithDesktop(url));
    EXPECT_EQ(WaitForArgs(), url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}
