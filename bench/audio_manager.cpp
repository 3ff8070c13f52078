// Effects are the most frequent calls of the game (every click, every attack, every
// hit), so one PlayAudio must stay cheap: a key lookup, a pooled source, no new
// object. Measured: one effect on a warm pool of 64 sources, and frames of a busy
// fight, N effects each, with the sources going back 3 s of game time later (so
// about 180 N sources are live). Targets: at most 5 us per effect on a warm pool, at
// most 0.2 ms for a frame of 10 effects.
#include <benchmark/benchmark.h>

#include "core/audio_manager.h"
#include "engine/audio/audio_backend.h"
#include "engine/scene/engine.h"
#include "engine/scene/pool.h"
#include "engine/scene/scene.h"

namespace {

using engine::GameObject;
using game::AudioManager;

AudioManager* SetUp(int poolSize) {
    engine::Engine::Shutdown();
    engine::Audio::SetBackend(nullptr);
    engine::SceneManager::CreateScene("Bench");
    auto* audio = GameObject::Create("Managers")->AddComponent<AudioManager>();
    audio->couldSound = true;
    GameObject* templ = GameObject::Create("AudioSource");
    templ->AddComponent<engine::AudioSource>();
    templ->SetActive(false);
    engine::Pool::Register(AudioManager::kPool, templ, poolSize);
    return audio;
}

void BM_PlayOneEffect(benchmark::State& state) {
    AudioManager* audio = SetUp(64);
    int n = 0;
    for (auto _ : state) {
        engine::AudioSource* s = audio->PlayAudio(n % 2 ? "按钮点击" : "远程普攻", false);
        benchmark::DoNotOptimize(s);
        engine::Pool::Return(s->gameObject());
        if (++n % 4096 == 0) engine::Audio::recording()->Clear();
    }
    engine::Engine::Shutdown();
}
BENCHMARK(BM_PlayOneEffect);

void BM_FightFrame(benchmark::State& state) {
    AudioManager* audio = SetUp(0);
    const char* keys[] = {"远程普攻", "物理小型普攻", "小怪近战普攻", "获得银币"};
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) audio->PlayAudio(keys[i % 4], false);
        engine::Engine::RunFrame(1.0 / 60);
        if (++frame % 256 == 0) engine::Audio::recording()->Clear();
    }
    state.counters["sources"] = engine::Pool::FreeCount(AudioManager::kPool) +
                                engine::Pool::InUseCount(AudioManager::kPool);
    engine::Engine::Shutdown();
}
BENCHMARK(BM_FightFrame)->Arg(10)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
