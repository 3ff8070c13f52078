// The whole record through a main-scene start-up: every field seeded with a value of
// its own, the game booted, the record saved and compared field by field with the
// seeds. The only differences allowed are the changes the start-up steps are meant
// to make, each listed below with the reason. (The boot also proves that every
// component of the main scene's files is registered: the loader refuses an unknown type.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game_app.h"
#include "battle/battle_manager.h"
#include "core/save_local_manager.h"
#include "core/time_manager.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/io/json_record.h"
#include "engine/io/settings.h"
#include "engine/scene/engine.h"
#include "engine/ui/widgets.h"
#include "platform/local_service_keys.h"

namespace {

using engine::OrderedJson;

// The record fields of the battle snapshot.
constexpr const char* kSnapshotKeys[] = {
    "battleGoldCount",        "saveData_bag",          "saveData_equip",
    "saveData_Level",         "saveData_exp",          "saveData_spRefreshCount",
    "saveData_spGetAllCount", "saveData_hp",           "saveData_fuhuo",
    "saveData_commonBuffDic", "saveData_spWeightPool", "saveData_spSelect",
    "saveData_blessResult",   "saveData_shopResult",   "saveData_bagPosX",
    "saveData_bagPosY",       "settleDcJifen"};

OrderedJson Seeds() {
    std::ifstream in(GAME_TEST_DATA "/seeded_record.json");
    std::stringstream text;
    text << in.rdbuf();
    auto seeds = engine::ParseJson(text.str());
    EXPECT_TRUE(seeds) << seeds.error();
    // Saved at the moment the main scene starts, 2 s into the loading scene (its wait,
    // its bar's top-up and its fade), so that no time away is caught up.
    if (seeds)
        (*seeds)["offlineTimeStr"] =
            std::to_string(engine::Clock::UnbiasedNow().AddSeconds(2).ToBinary());
    // The archive is the player's own: another player's would be refused at the login.
    if (seeds) (*seeds)["openId"] = game::local_services::kDefaultUnionId;
    return seeds ? *seeds : OrderedJson::object();
}

// The snapshot fields of a record saved outside a battle.
OrderedJson NoBattleSnapshot() {
    OrderedJson out = OrderedJson::object();
    game::Save record;
    record.battleSnapshot = game::BattleManager::Instance()->GetBattleSnapshot();
    OrderedJson written = engine::RecordToJson(record);
    for (const char* key : kSnapshotKeys) out[key] = written[key];
    return out;
}

// What the record holds after the start-up and a save where it is not the seed.
std::map<std::string, OrderedJson> ExpectedChanges(const OrderedJson& seeds) {
    std::map<std::string, OrderedJson> c;
    // The login analytics event counts this start-up.
    c["loginCount"] = seeds["loginCount"].get<int>() + 1;
    // The cheating pop-up's continue button clears the flag.
    c["cheatingPlayer"] = false;
    // The saved battle is offered once: the offer clears the flags, and a record
    // without a battle carries the snapshot of no battle.
    for (const char* flag : {"inBattle", "inDcBattle", "inGoldBattle", "inNationBattle"})
        c[flag] = false;
    // The offer saves at once, and a push stamps the record with the app id.
    c["openId"] = game::SaveLocalManager::Instance()->appid();
    const OrderedJson none = NoBattleSnapshot();
    for (const auto& [key, value] : none.items()) c[key] = value;
    return c;
}

// The fields no manager owns: a save keeps what the record held.
const std::vector<std::string> kUnowned = {"normalDrawAdTime", "gaojiDrawAdTime", "openId",
                                           "cheatingPlayer"};

// Frames (a few host milliseconds apart, for the replies) until the object is shown.
bool FramesUntil(const char* path) {
    for (int i = 0; i < 600; ++i) {
        engine::GameObject* o = engine::Find(path);
        if (o && o->activeInHierarchy()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine::Engine::RunFrame(1.0 / 60);
    }
    for (const auto& line : engine::Log::Lines()) ADD_FAILURE() << line.text;
    return false;
}

struct RecordRoundTripTest : ::testing::Test {
    void SetUp() override {
        app::PrepareHeadless();
        engine::Settings::Set(game::local_services::kLoginSetting, "stored");
    }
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
    // The login pulls the seeded archive from the local services; the flagged record
    // stops on the cheating pop-up, whose continue button lets the main scene in.
    ASSERT_TRUE(FramesUntil("Canvas/cheatingPop"));
    engine::Find("Canvas/cheatingPop/content/clearBtn")
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    ASSERT_TRUE(FramesUntil("Canvas/MainTab"));
    // Past the start-up's day check (0.1 s), before the first second of the countdowns.
    for (int i = 0; i < 10; ++i) engine::Engine::RunFrame(1.0 / 60);
    // The snapshot reached the battle driver whole, for the offered rebuild.
    {
        game::Save held;
        held.battleSnapshot = game::BattleManager::Instance()->snapshot;
        OrderedJson written = engine::RecordToJson(held);
        for (const char* key : kSnapshotKeys) EXPECT_EQ(written[key], seeds[key]) << key;
    }
    EXPECT_TRUE(engine::Find("Canvas/Pop/continuePop")->activeSelf());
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
