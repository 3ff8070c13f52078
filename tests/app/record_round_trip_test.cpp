// The whole record through a main-scene start-up: every field seeded with a value of
// its own, the game booted, the record saved and compared field by field with the
// seeds. The only differences allowed are the changes the start-up steps are meant
// to make, each listed below with the reason. (The boot also proves that every
// component of the main scene's files is registered: the loader refuses an unknown type.)
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "core/save_local_manager.h"
#include "core/time_manager.h"
#include "engine/io/json_record.h"
#include "engine/scene/engine.h"

namespace {

using engine::OrderedJson;

OrderedJson Seeds() {
    std::ifstream in(GAME_TEST_DATA "/seeded_record.json");
    std::stringstream text;
    text << in.rdbuf();
    auto seeds = engine::ParseJson(text.str());
    EXPECT_TRUE(seeds) << seeds.error();
    // Saved at the moment of the boot, so that no time away is caught up.
    if (seeds) (*seeds)["offlineTimeStr"] = game::TimeManager::NowCode();
    return seeds ? *seeds : OrderedJson::object();
}

// What the record holds after the start-up and a save where it is not the seed.
std::map<std::string, OrderedJson> ExpectedChanges(const OrderedJson& seeds) {
    std::map<std::string, OrderedJson> c;
    // The login analytics event counts this start-up.
    c["loginCount"] = seeds["loginCount"].get<int>() + 1;
    return c;
}

// The fields no manager owns: a save keeps what the record held.
const std::vector<std::string> kUnowned = {"normalDrawAdTime", "gaojiDrawAdTime", "openId",
                                           "cheatingPlayer"};

struct RecordRoundTripTest : ::testing::Test {
    void SetUp() override { app::PrepareHeadless(); }
    void TearDown() override { app::Shutdown(); }
};

TEST_F(RecordRoundTripTest, EveryFieldComesBackFromAMainSceneStartUp) {
    OrderedJson seeds = Seeds();
    ASSERT_EQ(seeds.size(), engine::RecordFieldsOf<game::Save>().fields().size())
        << "every field of the record has a seed";
    OrderedJson fresh = engine::RecordToJson(game::Save{});
    for (auto it = seeds.begin(); it != seeds.end(); ++it) {
        EXPECT_NE(it.value(), fresh[it.key()]) << it.key() << " is seeded with its default";
        std::string error;
        ASSERT_TRUE(app::SeedRecordField(it.key(), it.value(), error)) << it.key() << ": " << error;
    }
    ASSERT_TRUE(app::Boot(""));
    // Past the start-up's day check (0.1 s), before the first second of the countdowns.
    for (int i = 0; i < 10; ++i) engine::Engine::RunFrame(1.0 / 60);
    auto* saves = game::SaveLocalManager::Instance();
    saves->WriteSaveData();
    OrderedJson saved = engine::RecordToJson(saves->curSave);
    // The managers alone, copied onto a new record: a field whose copy back is lost
    // shows here as the new record's default.
    saves->SetSave(game::Save{});
    OrderedJson owned = engine::RecordToJson(saves->PreviewSave());

    const auto changes = ExpectedChanges(seeds);
    for (auto it = seeds.begin(); it != seeds.end(); ++it) {
        const std::string& key = it.key();
        if (key == "offlineTimeStr") {  // every save stamps its own time
            EXPECT_EQ(saved[key], game::TimeManager::NowCode());
            continue;
        }
        auto change = changes.find(key);
        bool changed = change != changes.end();
        EXPECT_EQ(saved[key], changed ? change->second : it.value())
            << key << (changed ? " (an expected change)" : "");
        bool unowned = std::find(kUnowned.begin(), kUnowned.end(), key) != kUnowned.end();
        EXPECT_EQ(owned[key], unowned ? fresh[key] : saved[key]) << key << " from its manager";
    }
}

}  // namespace
