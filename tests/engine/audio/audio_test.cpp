#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/base/time.h"
#include "tests/engine/scene/test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClipLibrary;
using engine::AudioSource;

void Le(std::ofstream& o, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A mono 16-bit WAV of `samples` samples, with an extra chunk before the data.
void WriteWav(const fs::path& path, uint32_t rate, uint32_t samples) {
    std::ofstream o(path, std::ios::binary);
    uint32_t data = samples * 2;
    o << "RIFF";
    Le(o, 36 + 12 + data, 4);
    o << "WAVEfmt ";
    Le(o, 16, 4);
    Le(o, 1, 2);
    Le(o, 1, 2);
    Le(o, rate, 4);
    Le(o, rate * 2, 4);
    Le(o, 2, 2);
    Le(o, 16, 2);
    o << "LIST";
    Le(o, 4, 4);
    o << "INFO";
    o << "data";
    Le(o, data, 4);
    for (uint32_t i = 0; i < data; ++i) o.put(0);
}

struct AudioTest : enginetest::EngineTest {
    fs::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("audio_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        WriteWav(dir / "click.wav", 22050, 11025);  // half a second
        std::ofstream(dir / "broken.wav") << "RIFFxxxxWAVEjunk";
        AudioClipLibrary::SetFolder(dir.string());
    }
    void TearDown() override {
        EngineTest::TearDown();
        AudioClipLibrary::SetFolder(GAME_SOURCE_ASSETS "/audio");
        fs::remove_all(dir);
    }
    static const std::vector<engine::PlayRecord>& Plays() {
        return engine::Audio::recording()->plays();
    }
};

TEST_F(AudioTest, ClipLengthsComeFromWavHeadersOrTheDefault) {
    EXPECT_NEAR(AudioClipLibrary::Find("click").length, 0.5f, 1e-6);
    EXPECT_TRUE(AudioClipLibrary::Find("click").found);
    const auto& broken = AudioClipLibrary::Find("broken");
    EXPECT_TRUE(broken.found);
    EXPECT_EQ(broken.length, AudioClipLibrary::kDefaultLength);
    EXPECT_FALSE(engine::Log::Lines().empty());  // the bad header is reported
    EXPECT_FALSE(AudioClipLibrary::Find("missing").found);
}

TEST_F(AudioTest, EveryPlayIsRecordedAndAOneShotSourceStopsAfterItsClipInRealTime) {
    auto* src = engine::GameObject::Create("sfx")->AddComponent<AudioSource>();
    src->clip = "click";
    src->volume = 0.5f;
    src->pitch = 2;                 // twice as fast: 0.25 s
    engine::Time::SetTimeScale(0);  // sound keeps real time
    src->Play();
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].clip, "click");
    EXPECT_EQ(Plays()[0].volume, 0.5f);
    EXPECT_EQ(Plays()[0].pitch, 2);
    EXPECT_FALSE(Plays()[0].loop);
    Frames(12);  // 0.2 s
    EXPECT_TRUE(src->isPlaying());
    Frames(4);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(engine::Audio::recording()->playing().empty());
}

TEST_F(AudioTest, MissingClipPlaysSilenceButIsRecordedAndLoopsKeepGoing) {
    auto* src = engine::GameObject::Create("music")->AddComponent<AudioSource>();
    src->clip = "no-such-clip";
    src->loop = true;
    src->Play();
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_FALSE(Plays()[0].clipFound);
    EXPECT_TRUE(Plays()[0].loop);
    Frames(200);
    EXPECT_TRUE(src->isPlaying());
    src->gameObject()->SetActive(false);  // deactivating stops it
    EXPECT_FALSE(src->isPlaying());
}

}  // namespace
