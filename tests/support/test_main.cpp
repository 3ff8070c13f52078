// The main of every test program: each run gets a user data folder of its own, so
// that no test reads or leaves preferences, logins or analytics in the user's real one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    char dir[] = "/tmp/bagbattle-test-XXXXXX";
    bool own = std::getenv("GAME_USER_DATA") == nullptr && mkdtemp(dir) != nullptr;
    if (own) setenv("GAME_USER_DATA", dir, 1);
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    if (own) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return status;
}
