#pragma once
// The core services' tests: the managers' fixture (clean engine, a main scene, a
// seeded random stream, a fixed clock) plus a canvas whose units are screen pixels,
// the toast record on, a recording link opener and a fresh recording sound backend.
#include <string>
#include <vector>

#include "core/link_opener.h"
#include "core/tip_pop.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_components.h"
#include "tests/menu/manager_test_support.h"

namespace coretest {

struct CoreServicesTest : managertest::ManagerTest {
    engine::GameObject* canvas = nullptr;
    std::vector<std::string> handedToOpener;

    void SetUp() override {
        ManagerTest::SetUp();
        engine::RegisterUiComponents();
        engine::Screen::SetSize(1080, 2160);
        engine::Audio::SetBackend(nullptr);
        game::TipPop::RecordShown(true);
        game::TipPop::ClearShown();
        game::LinkOpener::ClearOpened();
        game::LinkOpener::SetOpener([this](const std::string& url) {
            handedToOpener.push_back(url);
            return true;
        });
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        game::LinkOpener::SetOpener(nullptr);
        game::LinkOpener::ClearOpened();
        game::TipPop::ClearShown();
        game::TipPop::RecordShown(false);
        engine::Screen::SetSize(1080, 2333);
        ManagerTest::TearDown();
    }
    // Runs frames of 1/60 s for that much real time.
    static void RunFor(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
};

}  // namespace coretest
