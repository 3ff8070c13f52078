#pragma once
// Shared pieces of the engine I/O tests: a clean engine, clocks, settings and
// HTTP client around every test, and frames run until something holds.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"
#include "engine/scene/engine.h"

namespace iotest {

struct IoTest : ::testing::Test {
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        engine::Http::Reset();
        engine::Engine::Shutdown();
        engine::Clock::Reset();
        engine::Settings::Reset();
        engine::Log::Clear();
    }
    static void Frame(double dt = 1.0 / 60) { engine::Engine::RunFrame(dt); }
    // Runs frames (with a short real pause, for work on other threads) until
    // `done` holds or `seconds` of real time have passed; returns whether it held.
    static bool FramesUntil(const std::function<bool()>& done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        return true;
    }
    static bool LogContains(const std::string& text) {
        for (auto& line : engine::Log::Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

// A folder of its own for each test, removed afterwards.
struct TempFolder {
    static inline int count = 0;
    std::filesystem::path path;
    TempFolder() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = std::filesystem::temp_directory_path() /
               ("engine_io_" + name + "_" + std::to_string(::getpid()) + "_" +
                std::to_string(count++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string Write(const std::string& name, const std::string& content) const {
        auto file = path / name;
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace iotest
