// A save's way to the cloud and back: a full record (every field set, a battle
// snapshot in progress, the collections of a long-played account) to JSON, gzip,
// base64 and the HMAC digest, and the login's check of that archive back into a
// record. Target: at most 0.3 ms for each step.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/save.h"
#include "core/save_local_manager.h"
#include "engine/io/base64.h"
#include "engine/io/digest.h"
#include "engine/io/gzip.h"
#include "engine/io/json_record.h"
#include "engine/io/settings.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "online/archive_envelope.h"

namespace {

// The seeded record of the tests, its lists and maps grown to an account's size.
const game::Save& FullRecord() {
    static const game::Save save = [] {
        std::ifstream in(GAME_TEST_DATA "/seeded_record.json");
        std::stringstream text;
        text << in.rdbuf();
        engine::OrderedJson j = engine::ParseJson(text.str()).value();
        for (auto it = j.begin(); it != j.end(); ++it) {
            engine::OrderedJson& v = it.value();
            if (v.is_object() && !v.empty() && v.begin()->is_number_integer()) {
                for (int i = 0; v.size() < 40; ++i) v["条目" + std::to_string(i)] = i;
            } else if (v.is_array() && !v.empty() && v[0].is_string()) {
                std::string first = v[0].get<std::string>();
                while (v.size() < 30) v.push_back(first + "_" + std::to_string(v.size()));
            }
        }
        j["openId"] = "";
        return engine::ReadRecord<game::Save>(j.dump()).value();
    }();
    return save;
}

void BM_RecordToJson(benchmark::State& state) {
    const game::Save& save = FullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(save.ToJson());
    state.counters["bytes"] = static_cast<double>(save.ToJson().size());
}
BENCHMARK(BM_RecordToJson);

void BM_Gzip(benchmark::State& state) {
    const std::string json = FullRecord().ToJson();
    for (auto _ : state) benchmark::DoNotOptimize(engine::GzipCompress(json));
    state.counters["bytes"] = static_cast<double>(engine::GzipCompress(json).size());
}
BENCHMARK(BM_Gzip);

void BM_Base64(benchmark::State& state) {
    const auto zipped = engine::GzipCompress(FullRecord().ToJson());
    for (auto _ : state) benchmark::DoNotOptimize(engine::Base64Encode(zipped));
}
BENCHMARK(BM_Base64);

void BM_Hmac(benchmark::State& state) {
    const std::string payload = game::CompressArchiveText(FullRecord().ToJson());
    const std::string key = engine::Settings::String("archive_signing_key");
    for (auto _ : state) benchmark::DoNotOptimize(engine::HmacSha256Hex(key, payload));
}
BENCHMARK(BM_Hmac);

// The login's side: the digest checked, the payload unpacked and read into a record.
void BM_CheckArchive(benchmark::State& state) {
    engine::Engine::Shutdown();
    engine::SceneManager::CreateScene("Bench");
    const std::string archive = game::PackArchive(FullRecord().ToJson());
    game::SaveLocalManager* saves = game::SaveLocalManager::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(saves->GetSaveFromRemoteJson(archive));
    if (!saves->GetSaveFromRemoteJson(archive)) state.SkipWithError("the archive was refused");
}
BENCHMARK(BM_CheckArchive);

}  // namespace

BENCHMARK_MAIN();
