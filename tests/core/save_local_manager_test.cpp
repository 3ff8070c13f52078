/*
 * Follows a save record through the managers and back. SetSave supplies the record, InitSaveData
 * hands its values to the managers, and WriteSaveData gathers them into curSave again; PreviewSave
 * returns a gathered record without stamping the save time. Collections are shared between record
 * and managers while plain numbers are copied, which decides when a change becomes visible. The
 * later tests run engine frames to check the timed save and that a failed start-up blocks saving.
 */
#include "core/save_local_manager.h"

#include <gtest/gtest.h>

#include "battle/battle_manager.h"
#include "core/time_manager.h"
#include "economy/money_manager.h"
#include "engine/base/time.h"
#include "engine/io/clock.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "progression/equip_manager.h"

using namespace game;

namespace {

struct SaveLocalManagerTest : ::testing::Test {
    SaveLocalManager* slm = nullptr;
    void SetUp() override {
        // The shutdown comes first so that the scene and the manager belong to the new engine. The
        // fixed zone and stepped clock keep time stamps independent of the machine.
        engine::Engine::Shutdown();
        engine::TimeZone::SetLocal(engine::TimeZone::Fixed(8 * 60));
        engine::Clock::UseSteppedClock(
            engine::DateTime::Of(2026, 1, 5, 10, 0, 0, engine::DateKind::Local));
        engine::SceneManager::CreateScene("Main");
        slm = SaveLocalManager::Instance();
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Clock::Reset();
    }
    static void Frames(int n) {
        // Each frame is 1/60 s, so 60 * n frames are n seconds before the time scale applies.
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0 / 60);
    }
};

}  // namespace

TEST_F(SaveLocalManagerTest, CopyInSharesCollectionsAndScalarsWaitForTheWrite) {
    Save s;
    s.goldCount = 250;
    (*s.equipLevelDic)["匕首"] = 3;
    slm->SetSave(s);
    slm->InitSaveData();
    auto* equip = EquipManager::Instance();
    EXPECT_EQ(equip->equipLevelDic->at("匕首"), 3);
    EXPECT_FLOAT_EQ(MoneyManager::Instance()->goldCount, 250);
    (*equip->equipLevelDic)["长剑"] = 1;  // shows in the record before any save
    EXPECT_EQ(slm->curSave.equipLevelDic->at("长剑"), 1);
    // The number was copied at start-up, so the record still says 250 until WriteSaveData collects
    // the 10.
    MoneyManager::Instance()->goldCount = 10;
    EXPECT_FLOAT_EQ(slm->curSave.goldCount, 250);
    slm->WriteSaveData();
    EXPECT_FLOAT_EQ(slm->curSave.goldCount, 10);
}

TEST_F(SaveLocalManagerTest, ASaveOutsideABattleCarriesAnEmptySnapshotAndKeepsUnownedFields) {
    Save s;
    s.inBattle = true;
    s.battleSnapshot.saveData_equip->push_back("1_2_3-4");
    // These two times and openId must come through from the loaded record, so a write may not
    // start from a blank one.
    s.normalDrawAdTime = 77;
    s.gaojiDrawAdTime = 88;
    s.openId = "someone";
    slm->SetSave(s);
    slm->InitSaveData();
    // The snapshot the record held is handed to the battle for a resume, lists shared.
    EXPECT_TRUE(BattleManager::Instance()->snapshot.saveData_equip.SameAs(
        slm->curSave.battleSnapshot.saveData_equip));
    BattleManager::Instance()->inBattle = false;
    // The second write starts from the first one's result, so a field lost or altered on the way
    // shows up.
    slm->WriteSaveData();
    slm->WriteSaveData();
    const Save& out = slm->curSave;
    EXPECT_FALSE(out.inBattle);
    EXPECT_TRUE(out.battleSnapshot.saveData_equip->empty());
    EXPECT_TRUE(out.battleSnapshot.saveData_blessResult.isNone());
    EXPECT_FLOAT_EQ(out.battleSnapshot.saveData_bagPosX, 0);
    EXPECT_FLOAT_EQ(out.battleSnapshot.saveData_bagPosY, 0);
    EXPECT_EQ(out.battleSnapshot.saveData_dcJifen, 0);
    EXPECT_EQ(out.normalDrawAdTime, 77);
    EXPECT_EQ(out.gaojiDrawAdTime, 88);
    EXPECT_EQ(out.openId, "someone");
    // The write must give the record a new empty list. Clearing the shared one would also empty
    // the battle's own snapshot.
    EXPECT_EQ(BattleManager::Instance()->snapshot.saveData_equip->at(0), "1_2_3-4");
}

TEST_F(SaveLocalManagerTest, ABattleWaitingForItsResumeKeepsItsSnapshotThroughSaves) {
    // Reduces a save to ten battle keys as text, so a whole snapshot compares in one step. Some
    // keys differ from the member names: saveData_curHp is written as "saveData_hp".
    auto snapshotOf = [](const Save& save) {
        engine::OrderedJson all = engine::RecordToJson(save), part = engine::OrderedJson::object();
        for (const char* key :
             {"battleGoldCount", "saveData_Level", "saveData_exp", "saveData_hp",
              "saveData_spRefreshCount", "saveData_spGetAllCount", "saveData_equip",
              "saveData_blessResult", "saveData_bagPosX", "settleDcJifen"})
            part[key] = all[key];
        return part.dump();
    };
    Save interrupted;
    BattleSnapshot& b = interrupted.battleSnapshot;
    // Each value differs from its neutral one below, even the 0 for saveData_spGetAllCount, whose
    // neutral is 1, so a field reset by mistake cannot go unnoticed.
    b.saveData_goldCount = 33;
    b.saveData_Level = 7;
    b.saveData_exp = 12.5f;
    b.saveData_curHp = 64;
    b.saveData_spRefreshCount = 2;
    b.saveData_spGetAllCount = 0;
    b.saveData_equip->push_back("1_2_3-4");
    b.saveData_blessResult = engine::Shared<std::vector<std::string>>({"a", "b", "c"});
    b.saveData_bagPosX = -40;
    b.saveData_dcJifen = 9;
    const std::string kept = snapshotOf(interrupted);
    const std::string neutral =
        R"({"battleGoldCount":0.0,"saveData_Level":1,"saveData_exp":1.0,"saveData_hp":100.0,)"
        R"("saveData_spRefreshCount":1,"saveData_spGetAllCount":1,"saveData_equip":[],)"
        R"("saveData_blessResult":null,"saveData_bagPosX":0.0,"settleDcJifen":0})";
    struct Case {
        const char* what;
        bool savedInBattle;
        bool droppedBeforeTheSave;  // the battle is given up (inBattle cleared) after start-up
        // A reference, so kept and neutral must outlive the table.
        const std::string& want;
    } cases[] = {
        {"a battle in progress, not resumed yet", true, false, kept},
        {"a stale snapshot with no battle in progress", false, false, neutral},
        {"a battle given up after start-up", true, true, neutral},
    };
    for (const Case& c : cases) {
        interrupted.inBattle = c.savedInBattle;
        // Going through JSON gives each case a record with lists of its own; passing interrupted
        // directly would share its lists with the managers and let one case affect the next.
        slm->SetSave(engine::ReadRecord<Save>(interrupted.ToJson()).value());
        slm->InitSaveData();
        if (c.droppedBeforeTheSave) BattleManager::Instance()->inBattle = false;
        slm->WriteSaveData();
        slm->WriteSaveData();  // a second save reads what the first wrote
        EXPECT_EQ(snapshotOf(slm->curSave), c.want) << c.what;
        EXPECT_EQ(snapshotOf(slm->PreviewSave()), c.want) << c.what;
    }
}

TEST_F(SaveLocalManagerTest, TimedSaveCountsGameTimeAndStandsStillWhilePaused) {
    slm->InitSaveData();
    Frames(1);
    // Counted after one frame, so a push made during start-up is left out.
    int before = slm->pushCount();
    engine::Time::SetTimeScale(0);
    // 7200 frames are two minutes of real time but no game time, so no save falls due.
    Frames(60 * 120);
    EXPECT_EQ(slm->pushCount(), before);
    engine::Time::SetTimeScale(2);
    // At double speed these 1802 frames, about 30 real seconds, make just over 60 seconds of game
    // time and bring exactly one push.
    Frames(60 * 30 + 2);
    EXPECT_EQ(slm->pushCount(), before + 1);
    EXPECT_NE(slm->curSave.offlineTimeStr, "0");
}

TEST_F(SaveLocalManagerTest, PreviewNeverStampsTheSaveTime) {
    slm->InitSaveData();
    // Set to a known value so that a stamp would show, both in the preview and in the manager.
    TimeManager::Instance()->offlineTimeStr = "0";
    MoneyManager::Instance()->gemCount = 42;
    Save preview = slm->PreviewSave();
    EXPECT_FLOAT_EQ(preview.gemCount, 42);
    EXPECT_EQ(preview.offlineTimeStr, "0");
    EXPECT_EQ(TimeManager::Instance()->offlineTimeStr, "0");
}

TEST_F(SaveLocalManagerTest, NothingIsWrittenOrPushedAfterAStoppedStartUp) {
    Save s;
    s.goldCount = 500;
    slm->SetSave(s);
    slm->InitSaveData();
    slm->MarkStartupFailed();
    // Stands for managers left half loaded: this 0 must not replace the 500 in the record.
    MoneyManager::Instance()->goldCount = 0;
    int before = slm->pushCount();
    slm->SaveAsJSON();
    // Runs 61 seconds so that the timed save is covered as well as the direct call above.
    Frames(60 * 61);
    EXPECT_FLOAT_EQ(slm->curSave.goldCount, 500);
    EXPECT_EQ(slm->pushCount(), before);
}
