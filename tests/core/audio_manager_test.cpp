/*
 * Exercises sound playback by text key: an effect borrows an AudioSource from the pool and gives
 * it back after three seconds of game time unless it loops, while music runs on one source of its
 * own. Most tests call Init, play something, run frames, then read the source, the pool's counts
 * or the backend's record of plays. The last test needs no manager and checks the built clip files
 * themselves.
 */
#include "core/audio_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/audio_cell.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/random.h"
#include "engine/scene/pool.h"
#include "menu/setting_manager.h"
#include "tests/core/core_services_fixture.h"

using engine::AudioSource;
using engine::GameObject;
using game::AudioManager;

namespace {

struct AudioManagerTest : coretest::CoreServicesTest {
    AudioManager* audio = nullptr;
    AudioSource* music = nullptr;

    void SetUp() override {
        CoreServicesTest::SetUp();
        GameObject* managers = GameObject::Create("Managers");
        audio = managers->AddComponent<AudioManager>();
        music = GameObject::Create("music", managers)->AddComponent<AudioSource>();
        music->loop = true;
        // Has to be set before a test calls Init, because Init starts the main music on this
        // source.
        audio->bgAudio = music;
        UseSoundPool();
    }
    static const engine::RecordingBackend& Rec() { return *engine::Audio::recording(); }
    // Counts starts, of music and effects alike, so a clip that keeps playing without a restart
    // counts once.
    static int PlaysOf(const std::string& clip) {
        int n = 0;
        for (auto& p : Rec().plays()) n += p.clip == clip;
        return n;
    }
};

}  // namespace

TEST_F(AudioManagerTest, NothingPlaysBeforeInitOrForAnUnknownKey) {
    EXPECT_EQ(audio->PlayAudio("按钮点击", false), nullptr);
    audio->Init();
    // Keys match exactly: the first part of a real key finds nothing, nor does a real key with a
    // trailing space. The count of 0 below shows that a failed lookup takes no source from the
    // pool.
    EXPECT_EQ(audio->PlayAudio("按钮", false), nullptr);
    EXPECT_EQ(audio->PlayAudio("Boss来袭 ", false), nullptr);
    EXPECT_EQ(engine::Pool::InUseCount(AudioManager::kPool), 0);
    EXPECT_NE(audio->PlayAudio("Boss来袭", false), nullptr);
    for (const char* key : game::audiokeys::kEffects) {
        const std::string* clip = audio->ClipOf(key);
        ASSERT_NE(clip, nullptr) << key;
        EXPECT_EQ(*clip, key);
    }
}

TEST_F(AudioManagerTest, AttacksVaryInPitchAndEverythingElsePlaysAtOne) {
    UseSoundPool(1);  // one source, so that the click reuses the attack's source
    audio->Init();
    game::SettingManager::Instance()->audioSliderValue = 0.5f;

    // The same seed gives the same first number, so drawing it once without a sound and once after
    // one shows whether PlayAudio consumed a number of the logic stream. If it did, sounds would
    // shift the game's own random results.
    engine::Random::Seed(3);
    uint64_t logicAlone = engine::Random::Logic().Next();
    engine::Random::Seed(3);
    AudioSource* attack = audio->PlayAudio("远程普攻", false);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(engine::Random::Logic().Next(), logicAlone);  // drawn from the cosmetic stream
    EXPECT_GE(attack->pitch, 0.8f);
    EXPECT_LE(attack->pitch, 1.2f);
    EXPECT_FLOAT_EQ(attack->volume, 0.5f);

    EXPECT_EQ(audio->PlayAudio("按钮点击", false), nullptr);  // the one source is taken
    // One frame more than the 180 that make up 3 s at 60 frames a second, so the single source is
    // back in the pool. The click then has to reset the pitch the attack left on it.
    Frames(181);                                              // 3 s of game time
    AudioSource* click = audio->PlayAudio("按钮点击", false);
    EXPECT_EQ(click, attack);
    EXPECT_FLOAT_EQ(click->pitch, 1);
    EXPECT_FLOAT_EQ(click->volume, 0.5f);
    EXPECT_EQ(Rec().plays().back().clip, "按钮点击");
    EXPECT_FLOAT_EQ(Rec().plays().back().pitch, 1);

    // A range check alone would pass with a constant pitch, so more than 10 different values among
    // 20 hits are required as well.
    std::set<float> pitches;
    for (int i = 0; i < 20; ++i) {
        Frames(181);
        AudioSource* hit = audio->PlayAudio("小怪近战普攻", false);
        ASSERT_NE(hit, nullptr);
        EXPECT_GE(hit->pitch, 0.8f);
        EXPECT_LE(hit->pitch, 1.2f);
        pitches.insert(hit->pitch);
    }
    EXPECT_GT(pitches.size(), 10u);
}

TEST_F(AudioManagerTest, SourcesGoBackThreeSecondsOfGameTimeAfterTheyStart) {
    audio->Init();
    engine::Time::SetTimeScale(0);  // a paused battle
    for (int i = 0; i < 10; ++i) audio->PlayAudio("按钮点击", false);
    RunFor(10);
    EXPECT_EQ(engine::Pool::InUseCount(AudioManager::kPool), 10);
    engine::Time::SetTimeScale(1);
    // 2.9 s is 174 frames, just short of the 180 that return a source; the next 0.2 s adds 12 and
    // passes that point. The 10 s run at time scale 0 must not have counted.
    RunFor(2.9);
    EXPECT_EQ(engine::Pool::InUseCount(AudioManager::kPool), 10);
    RunFor(0.2);
    EXPECT_EQ(engine::Pool::InUseCount(AudioManager::kPool), 0);
    EXPECT_EQ(engine::Pool::FreeCount(AudioManager::kPool), 10);

    // A looping sound stays taken until its caller returns it, and the next
    // caller of that source gets it without the loop.
    AudioSource* loop = audio->PlayAudio("转盘转动", true);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->loop);
    RunFor(5);
    EXPECT_EQ(engine::Pool::InUseCount(AudioManager::kPool), 1);
    engine::Pool::Return(loop->gameObject());
    // As many plays as there are free sources, so the one that looped comes round whatever order
    // the pool hands them out in.
    for (int i = 0; i < 10; ++i) {
        AudioSource* s = audio->PlayAudio("按钮点击", false);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->loop);
    }
}

TEST_F(AudioManagerTest, MusicFollowsTheSceneKeyAndTheMusicSlider) {
    auto* settings = game::SettingManager::Instance();
    // Set before Init, which starts the music at the slider's current value.
    settings->musicSliderValue = 0.4f;
    audio->Init();
    EXPECT_EQ(music->clip, "主界面");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    EXPECT_FALSE(music->mute);

    audio->ChangeBgm("战斗");
    audio->ChangeBgm("战斗");
    EXPECT_EQ(PlaysOf("战斗"), 1);  // no restart
    // An unknown key leaves the current music in place rather than stopping it.
    audio->ChangeBgm("别的");
    EXPECT_EQ(music->clip, "战斗");
    audio->ChangeBgm("主界面");
    // Two starts: the one made by Init and this return from the battle music.
    EXPECT_EQ(PlaysOf("主界面"), 2);

    audio->HideBgm();  // a rewarded video starts
    EXPECT_TRUE(music->mute);
    // The slider moves while the music is muted, so UpdateBgm must both unmute and read the value
    // afresh.
    settings->musicSliderValue = 0.7f;
    audio->UpdateBgm();  // and ends
    EXPECT_FALSE(music->mute);
    EXPECT_FLOAT_EQ(music->volume, 0.7f);
}

TEST_F(AudioManagerTest, AnAudioCellSoundsWhenItsObjectFirstRuns) {
    audio->Init();
    GameObject* effect = GameObject::Create("arrowHit");
    // The key is assigned after the component is added, so the cell may read it only once the
    // object runs, not while it is being added.
    effect->AddComponent<game::AudioCell>()->audioType = "火球普攻";
    Frames(1);
    EXPECT_EQ(PlaysOf("火球普攻"), 1);
    // Switching the object off and on again must not repeat the sound.
    effect->SetActive(false);
    effect->SetActive(true);
    Frames(1);
    EXPECT_EQ(PlaysOf("火球普攻"), 1);
}

TEST_F(AudioManagerTest, EveryKeyHasADistinctBuiltClip) {
    engine::AudioClipLibrary::SetFolder(GAME_BUILT_ASSETS "/audio");
    // Drops clips already looked up in the other folder; the same pair of calls at the end
    // restores the source folder for later tests.
    engine::AudioClipLibrary::Forget();
    std::set<std::string> contents;
    auto check = [&](const char* key) {
        const engine::AudioClip& clip = engine::AudioClipLibrary::Find(key);
        // A failed ASSERT leaves only this lambda, so the remaining keys are still checked and the
        // folder is still restored.
        ASSERT_TRUE(clip.found) << key;
        EXPECT_GT(clip.length, 0.05f) << key;
        std::ifstream in(clip.path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // insert reports false when the same bytes are already in the set, which reveals one file
        // copied under two keys.
        EXPECT_TRUE(contents.insert(bytes.str()).second) << key << " sounds like another clip";
    };
    for (const char* key : game::audiokeys::kEffects) check(key);
    for (const char* key : game::audiokeys::kMusic) check(key);
    engine::AudioClipLibrary::SetFolder(GAME_SOURCE_ASSETS "/audio");
    engine::AudioClipLibrary::Forget();
}
