#pragma once
// The core services a test stands on: a canvas whose units are screen pixels, the
// toast record on, a recording link opener and a fresh recording sound backend;
// on request a toast template and the sound pool. CoreServices builds them into
// any fixture's scene; CoreServicesTest is the managers' fixture (clean engine, a
// main scene, a seeded random stream, a fixed clock) with them built.
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/link_opener.h"
#include "core/tip_pop.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/base/time.h"
#include "engine/scene/pool.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "tests/menu/manager_test_support.h"

namespace coretest {

struct CoreServices {
    engine::GameObject* canvas = nullptr;
    std::vector<std::string> handedToOpener;

    // Once the fixture's scene exists.
    void BuildCoreServices() {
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
    // Before the fixture clears the engine.
    void ClearCoreServices() {
        engine::Time::SetTimeScale(1);
        game::LinkOpener::SetOpener(nullptr);
        game::LinkOpener::ClearOpened();
        game::TipPop::ClearShown();
        game::TipPop::RecordShown(false);
        engine::Screen::SetSize(1080, 2333);
    }

    // The toast template under the canvas (inactive, with its label), given to the toasts.
    engine::GameObject* UseTipTemplate() {
        engine::GameObject* tip = engine::GameObject::Create("tip", canvas);
        engine::GameObject::Create("text", tip)->AddComponent<engine::Text>();
        tip->SetActive(false);
        game::TipPop::Instance()->tip = tip;
        return tip;
    }
    // The sound pool over a template source; maxSize 0 lets it grow.
    static void UseSoundPool(int maxSize = 0) {
        engine::GameObject* source = engine::GameObject::Create("AudioSource");
        source->AddComponent<engine::AudioSource>();
        source->SetActive(false);
        engine::Pool::Register(game::AudioManager::kPool, source, maxSize);
    }
    // The toasts shown so far, by text.
    static std::vector<std::string> TipsShown() {
        std::vector<std::string> out;
        for (const auto& t : game::TipPop::Shown()) out.push_back(t.text);
        return out;
    }
};

struct CoreServicesTest : managertest::ManagerTest, CoreServices {
    void SetUp() override {
        ManagerTest::SetUp();
        BuildCoreServices();
    }
    void TearDown() override {
        ClearCoreServices();
        ManagerTest::TearDown();
    }
    // Runs frames of 1/60 s for that much real time.
    static void RunFor(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
};

}  // namespace coretest
