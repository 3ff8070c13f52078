#pragma once
// Shared fixture for engine tests: a clean engine before and after each test,
// and a recorder of hook calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace enginetest {

struct EngineTest : ::testing::Test {
    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Log::Clear();
    }
    void TearDown() override { engine::Engine::Shutdown(); }
    static void Frame(double dt = 1.0 / 60) { engine::Engine::RunFrame(dt); }
    static void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
};

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// The tag the next Recorder takes (its Awake runs inside AddComponent).
inline std::string& NextTag() {
    static std::string tag = "r";
    return tag;
}

// Writes "tag:Hook" into Calls() for every hook.
struct Recorder : engine::Component {
    std::string tag = NextTag();
    void Awake() override { Calls().push_back(tag + ":Awake"); }
    void OnEnable() override { Calls().push_back(tag + ":OnEnable"); }
    void Start() override { Calls().push_back(tag + ":Start"); }
    void Update() override { Calls().push_back(tag + ":Update"); }
    void LateUpdate() override { Calls().push_back(tag + ":LateUpdate"); }
    void OnDisable() override { Calls().push_back(tag + ":OnDisable"); }
    void OnDestroy() override { Calls().push_back(tag + ":OnDestroy"); }
};

}  // namespace enginetest
