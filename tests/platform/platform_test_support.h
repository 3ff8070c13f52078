#pragma once
// Shared fixture of the platform, ad-gate and analytics tests: a clean engine with
// one scene, a user data folder of the test's own, the stepped clock, and helpers
// to run frames and read what the local analytics stand-ins wrote.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/register_core.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/io/preferences.h"
#include "engine/io/settings.h"
#include "engine/io/time_zone.h"
#include "engine/io/user_data.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_components.h"
#include "platform/local_analytics.h"

namespace platformtest {

struct PlatformTest : ::testing::Test {
    std::string folder;

    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Log::Clear();
        char dir[] = "/tmp/platform-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        engine::UserData::SetFolder(folder);
        engine::Preferences::Reload();
        engine::TimeZone::SetLocal(engine::TimeZone::Fixed(8 * 60));
        engine::Clock::UseSteppedClock(
            engine::DateTime::Of(2026, 1, 5, 10, 0, 0, engine::DateKind::Local));
        engine::SceneManager::CreateScene("MainScene");
        engine::RegisterUiComponents();  // the local services' panels are UI prefabs
        game::RegisterCore();            // the analytics' start after each store login
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Settings::Reset();
        engine::Clock::Reset();
        engine::UserData::ClearFolder();
        engine::Preferences::Reload();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0 / 60);
    }
    static void RealSeconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    static bool Logged(std::string_view text) {
        for (const auto& line : engine::Log::Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }

    // The events one service received, in order; `name` empty for all of them.
    static std::vector<engine::OrderedJson> Tracked(game::LocalAnalytics& service,
                                                    const std::string& name = "") {
        std::vector<engine::OrderedJson> out;
        for (auto& line : game::ReadAnalyticsFile(service.path(), 0))
            if (line.value("type", "") == "track" &&
                (name.empty() || line.value("event", "") == name))
                out.push_back(line["properties"]);
        return out;
    }
    static std::vector<engine::OrderedJson> First(const std::string& name = "") {
        return Tracked(game::LocalFirstAnalytics(), name);
    }
    static std::vector<engine::OrderedJson> Second(const std::string& name = "") {
        return Tracked(game::LocalSecondAnalytics(), name);
    }
};

}  // namespace platformtest
