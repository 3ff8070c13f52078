// The code module: the launcher loads it from the code package's checked bytes and the
// game that then runs is the module's (its types made by the module's code); the
// editor simulation keeps the copy linked into this executable; modules that must not
// run are refused without a change.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/game_app.h"
#include "core/game_host.h"
#include "core/hot_update_module.h"
#include "engine/base/log.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/type_info.h"

namespace {

// The file whose mapping holds the address: this executable, or the module's memory file.
std::string FileOf(const void* address) {
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname) return "";
    return info.dli_fname;
}

const std::string& ThisExecutable() {
    static const std::string file = FileOf(reinterpret_cast<const void*>(&app::Boot));
    return file;
}

// Where the code of a freshly made component of the named type lives (its class's
// virtual table).
std::string FileOfType(const char* type) {
    const engine::TypeInfo* info = engine::Components::Find(type);
    if (!info || !info->create) return "no type " + std::string(type);
    std::unique_ptr<engine::Component> made = info->create();
    return FileOf(*reinterpret_cast<void* const*>(made.get()));
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Logged(const std::string& text) {
    for (const auto& line : engine::Log::Lines())
        if (line.text == text) return true;
    return false;
}

// Frames, a little host time apart for the local services' replies, until the
// launcher has opened the loading scene.
bool FramesUntilLoadingScene() {
    for (int i = 0; i < 900; ++i) {
        if (Logged("Scene name is Scenes_LoadScene")) return true;
        engine::Engine::RunFrame(1.0 / 60);
        while (engine::Http::Unanswered() > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    for (const auto& line : engine::Log::Lines()) ADD_FAILURE() << line.text;
    return false;
}

struct HotUpdateTest : ::testing::Test {
    void SetUp() override { app::PrepareHeadless(); }
    void TearDown() override { app::FinishHeadless(); }

    void Launch(const char* playMode) {
        app::Shutdown();
        engine::Log::Clear();
        engine::Settings::Set("play_mode", playMode);
        ASSERT_TRUE(app::Boot("Scenes_Launcher"));
        ASSERT_TRUE(FramesUntilLoadingScene());
    }
};

TEST_F(HotUpdateTest, TheLauncherRunsTheModulesGameAndTheSimulationTheLinkedInOne) {
    ASSERT_FALSE(ThisExecutable().empty());
    // Before any launcher: the linked-in copy.
    EXPECT_STREQ(game::GameHost::Hooks().origin, "linked-in");

    Launch("1");
    EXPECT_STREQ(game::GameHost::Hooks().origin, "module");
    EXPECT_TRUE(Logged("HotUpdate: the game's components are registered from the code module"));
    const std::string module = FileOfType("LoadManager");
    EXPECT_NE(module, ThisExecutable());
    const std::string memoryFiles = "/proc/" + std::to_string(::getpid()) + "/fd/";
    EXPECT_EQ(module.rfind(memoryFiles, 0), 0u) << module;
    // Every game type the scenes make is the module's; the engine's stay the executable's.
    EXPECT_EQ(FileOfType("BattleManager"), module);
    EXPECT_EQ(FileOfType("AudioManager"), module);
    EXPECT_EQ(FileOfType("SDKManager"), ThisExecutable()) << "the platform layer is one";
    EXPECT_EQ(FileOfType("Text"), ThisExecutable()) << "the engine is one";
    // The driver's record hook reads the module's record.
    EXPECT_NE(game::GameHost::Hooks().previewSave().find("\"guideStep\""), std::string::npos);

    Launch("0");
    EXPECT_STREQ(game::GameHost::Hooks().origin, "linked-in");
    EXPECT_FALSE(Logged("开始加载热更dll"));
    EXPECT_EQ(FileOfType("LoadManager"), ThisExecutable());

    // Loaded once: the same bytes find the module already there.
    Launch("1");
    EXPECT_STREQ(game::GameHost::Hooks().origin, "module");
    EXPECT_EQ(FileOfType("LoadManager"), module);
}

TEST_F(HotUpdateTest, AModuleThatMustNotRunIsRefusedAndChangesNothing) {
    // The linked-in copy's components, as at a boot.
    game::GameHost::Use(game::ThisCopysHooks());
    struct Case {
        std::string bytes;
        const char* error;  // the start of the refusal
    } cases[] = {
        {Read(GAME_TEST_MODULES "/other_abi/dll_HotUpdate.dll"),
         "the code module is built for another executable"},
        {Read(GAME_TEST_MODULES "/no_entry/dll_HotUpdate.dll"),
         "the code module has no entry bagbattle_hotupdate_entry"},
        {"not a library", "the code module does not load: "},
        {"", "the code module does not load: "},
        // An ELF header whose section headers lie past its end.
        {std::string("\x7f"
                     "ELF\x02\x01\x01",
                     7) +
             std::string(57, '\xff'),
         "the code module names no ABI"},
    };
    for (const Case& c : cases) {
        auto loaded = game::LoadHotUpdateModule(c.bytes);
        ASSERT_FALSE(loaded) << c.error;
        EXPECT_EQ(loaded.error().rfind(c.error, 0), 0u) << loaded.error();
        EXPECT_STREQ(game::GameHost::Hooks().origin, "linked-in") << c.error;
        EXPECT_EQ(FileOfType("LoadManager"), ThisExecutable()) << c.error;
    }
    // Refused twice alike: a refused module is not kept.
    auto again = game::LoadHotUpdateModule(cases[0].bytes);
    EXPECT_FALSE(again);
}

// The entry itself refuses a host of another ABI, before it touches the game.
TEST(HotUpdateEntry, RefusesAHostOfAnotherAbi) {
    void* module = ::dlopen(GAME_HOTUPDATE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    auto entry = reinterpret_cast<game::HotUpdateEntryFn>(::dlsym(module, game::kHotUpdateEntry));
    ASSERT_NE(entry, nullptr);
    bool used = false;
    static bool* usedFlag = &used;
    const game::HotUpdateHost other{.abi = "bagbattle-hotupdate-abi 0",
                                    .useGame = [](const game::GameHooks&) { *usedFlag = true; }};
    const char* moduleAbi = nullptr;
    EXPECT_NE(entry(&other, &moduleAbi), 0);
    EXPECT_FALSE(used);
    ASSERT_NE(moduleAbi, nullptr);
    EXPECT_STRNE(moduleAbi, other.abi);
    EXPECT_STREQ(game::GameHost::Hooks().origin, "linked-in");
    EXPECT_NE(entry(nullptr, &moduleAbi), 0);
}

}  // namespace
