#pragma once
// Shared fixture of the neighbouring managers' tests: a clean engine with one main
// scene, a seeded random stream, a fixed unmovable clock, and helpers to build
// paths under the canvas and to read the log.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/io/clock.h"
#include "engine/io/settings.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"

namespace managertest {

struct ManagerTest : ::testing::Test {
    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Log::Clear();
        engine::Random::Seed(7);
        engine::Settings::Set("time_zone", "UTC");
        engine::Clock::UseTimeZoneSetting();
        SetClock("2026-01-07T12:00:00Z");  // a Wednesday, day 7 of the year
        engine::SceneManager::CreateScene("MainScene");
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Clock::Reset();
        engine::Settings::Reset();
    }

    static void SetClock(const char* iso) {
        engine::Clock::UseSteppedClock(*engine::DateTime::ParseIso8601(iso));
    }
    static void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }
    // Creates every node of a slash path below "Canvas" (the canvas included).
    static engine::GameObject* Node(std::string_view path) {
        engine::GameObject* at = engine::Find("Canvas");
        if (!at) at = engine::GameObject::Create("Canvas");
        while (!path.empty()) {
            size_t cut = path.find('/');
            std::string name(path.substr(0, cut));
            engine::GameObject* next = at->Find(name);
            at = next ? next : engine::GameObject::Create(name, at);
            path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
        }
        return at;
    }
    // Builds the objects of a scene text, whose includes are the shipped prefabs, into
    // the active scene.
    static ::testing::AssertionResult BuildShipped(const char* sceneText, const char* name) {
        const std::string oldFolder = engine::SceneManager::SceneFolder();
        engine::SceneManager::SetSceneFolder(GAME_SOURCE_ASSETS "/scenes");
        std::vector<engine::GameObject*> roots;
        nlohmann::json sections;
        std::string error;
        bool built = engine::SceneLoader::BuildText(sceneText, name, roots, sections, error);
        engine::SceneManager::SetSceneFolder(oldFolder);
        if (!built) return ::testing::AssertionFailure() << error;
        for (auto* r : roots) engine::SceneManager::AddRoot(engine::SceneManager::ActiveScene(), r);
        return ::testing::AssertionSuccess();
    }
    static bool Logged(engine::LogLevel level, std::string_view text) {
        for (const auto& line : engine::Log::Lines())
            if (line.level == level && line.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Builds the scene text, whose includes name the shipped prefabs, and adds its
    // roots to the active scene; the loader's error, empty on success.
    static std::string AddShippedScene(const std::string& text, const std::string& name) {
        const std::string oldFolder = engine::SceneManager::SceneFolder();
        engine::SceneManager::SetSceneFolder(GAME_SOURCE_ASSETS "/scenes");
        std::vector<engine::GameObject*> roots;
        nlohmann::json sections;
        std::string error;
        const bool built = engine::SceneLoader::BuildText(text, name, roots, sections, error);
        engine::SceneManager::SetSceneFolder(oldFolder);
        if (!built) return error.empty() ? "the scene did not build" : error;
        for (auto* r : roots) engine::SceneManager::AddRoot(engine::SceneManager::ActiveScene(), r);
        return {};
    }
};

}  // namespace managertest
