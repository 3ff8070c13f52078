// A seeded chapter battle played by the bot, saved at a moment of wave 3, and rebuilt
// from that record in a fresh run: the rebuilt battle stands at wave 3's preparation as
// the original stood there, and a reseeded paid refresh gives both the same goods.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/driver/autoplay.h"
#include "app/game_app.h"
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/save_local_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/screen.h"
#include "engine/ui/widgets.h"

namespace {

using game::BattleManager;

constexpr uint64_t kBattleSeed = 1;
constexpr uint64_t kRefreshSeed = 99;
constexpr int kWave = 3;
constexpr int64_t kMaxFrames = 60L * 60 * 20;

// What a battle at a wave's preparation is: the pieces and goods, the silver, the
// battle level and traits, the hero, the speed, and what the statistics counted.
struct Standing {
    int wave = 0;
    std::vector<std::string> pieces, goods;
    float silver = 0;
    int level = 0;
    float exp = 0;
    int spRefresh = 0, spGetAll = 0;
    std::vector<std::string> traits;
    std::vector<float> spPool;
    std::vector<std::pair<std::string, float>> buffs;
    float health = 0;
    bool fuhuo = false;
    bool couldDoubleSpeed = false;
    float tempGameSpeed = 0;
    int freeRolls = 0, extraBagAds = 0;
    int shopRefreshes = 0, spRefreshes = 0, silverAds = 0;
    std::vector<std::pair<std::string, float>> damage;

    bool operator==(const Standing&) const = default;
};

void PrintTo(const Standing& s, std::ostream* os) {
    *os << "wave " << s.wave << ", silver " << s.silver << ", level " << s.level << " exp " << s.exp
        << ", health " << s.health << "; pieces";
    for (const auto& p : s.pieces) *os << " " << p;
    *os << "; goods";
    for (const auto& g : s.goods) *os << " " << g;
    *os << "; traits";
    for (const auto& t : s.traits) *os << " " << t;
    *os << "; damage";
    for (const auto& [name, value] : s.damage) *os << " " << name << " " << value;
    *os << "; refreshes " << s.shopRefreshes << "/" << s.spRefreshes << "/" << s.spRefresh << "/"
        << s.spGetAll << ", free " << s.freeRolls << ", ads " << s.silverAds << "/" << s.extraBagAds
        << ", revive " << s.fuhuo << ", speed " << s.couldDoubleSpeed << " " << s.tempGameSpeed
        << "; pool";
    for (float w : s.spPool) *os << " " << w;
    *os << "; buffs";
    for (const auto& [name, value] : s.buffs) *os << " " << name << " " << value;
}

// The battle as its last snapshot holds it (the wave copy of the level and traits, the
// hero's health at the wave's start), with the pieces, goods and silver given.
Standing SnapshotOf(std::vector<std::string> pieces, float silver) {
    BattleManager* battle = BattleManager::Instance();
    const game::BattleExpManager* exp = game::BattleExpManager::Existing();
    const game::Player* hero = game::Player::Existing();
    Standing s;
    s.wave = game::EnemyManager::Instance()->waveCount;
    s.pieces = std::move(pieces);
    s.goods = *battle->GetBattleShopResult();
    s.silver = silver;
    s.level = exp->waveLevel;
    s.exp = exp->waveExp;
    s.spRefresh = exp->waveRefreshCount;
    s.spGetAll = exp->waveGetAllCount;
    for (size_t i = 0; i < exp->waveSelectName.size(); ++i)
        s.traits.push_back(exp->waveSelectName[i] + "|" + exp->waveSelectDes[i] + "|" +
                           std::to_string(exp->waveSelectRate[i]) + "|" +
                           std::to_string(exp->waveSelectType[i]));
    s.spPool = exp->waveSpWeightPool;
    for (const auto& [name, value] : exp->waveBuffDic) s.buffs.emplace_back(name, value);
    s.health = hero->waveHealth;
    s.fuhuo = hero->hasFuhuo;
    s.couldDoubleSpeed = battle->couldDoubleSpeed;
    s.tempGameSpeed = battle->tempGameSpeed;
    s.freeRolls = battle->freeRollCount;
    s.extraBagAds = battle->extraBagAdCount;
    return s;
}

// The counters the statistics keep, as they are now.
void CountersNow(Standing& s) {
    BattleManager* battle = BattleManager::Instance();
    s.shopRefreshes = battle->accuBattleShopRefreshCount;
    s.spRefreshes = battle->accuBattleSpRefreshCount;
    s.silverAds = battle->accuBattleSilverAdCount;
    s.damage.clear();
    for (const auto& [name, value] : *battle->battle_dmgStateDic)
        s.damage.emplace_back(name, value);
}

void Frame() {
    engine::Engine::RunFrame(1.0 / 60);
}
void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) Frame();
}

// A fresh run on the record, its main scene started.
void BootOn(game::Save record) {
    app::Shutdown();
    engine::Log::Clear();
    engine::Screen::SetSize(1080, 2333);
    app::PrepareHeadless();
    engine::Random::Seed(5);
    game::SaveLocalManager::Instance()->SetSave(std::move(record));
    ASSERT_TRUE(app::Boot("MainScene")) << engine::SceneManager::lastError();
    Seconds(0.1);
}

// The bot plays frames until the condition holds after one (it acts no further).
bool PlayUntil(const std::function<bool()>& reached) {
    driver::Autoplay& bot = driver::Bot();
    for (int64_t i = 0; i < kMaxFrames; ++i) {
        Frame();
        if (reached()) return true;
        bot.AfterFrame();
    }
    return false;
}

bool InWave(int wave, bool ready) {
    return game::EnemyManager::Instance()->waveCount == wave &&
           BattleManager::Instance()->CheckInReady() == ready;
}

// The paid refresh pressed under a seed: the goods it gives.
std::vector<std::string> PaidRefresh() {
    BattleManager* battle = BattleManager::Instance();
    engine::Random::Seed(kRefreshSeed);
    battle->rollBtn->GetComponent<engine::Button>()->onClick.Invoke();
    return *battle->GetBattleShopResult();
}

// The rebuilt battle of a fresh run on the record, continued from the offer.
Standing Rebuilt(const std::string& json) {
    auto record = game::Save::FromJson(json);
    EXPECT_TRUE(record) << record.error();
    BootOn(std::move(*record));
    engine::GameObject* pop = BattleManager::Instance()->continuePop.get();
    EXPECT_TRUE(pop && pop->activeSelf()) << "no continue offer";
    pop->Find("content/btn")->GetComponent<engine::Button>()->onClick.Invoke();
    Seconds(1.5);  // the resume step, the bag's fit and the strip's layout
    EXPECT_TRUE(BattleManager::Instance()->CheckInReady());
    Standing s = SnapshotOf(*BattleManager::Instance()->GetBattleEquipData(),
                            game::BattleEquipShop::Instance()->goldCount);
    CountersNow(s);
    return s;
}

// What the rebuild of a battle that stood so should show: its first fight starts at
// double speed whenever double speed may be switched on.
Standing RebuildOf(Standing s) {
    if (s.couldDoubleSpeed) s.tempGameSpeed = BattleManager::Instance()->GetDoubleSpeedParam();
    return s;
}

struct BattleResume : ::testing::Test {
    void SetUp() override {
        engine::Log::SetEcho(false);
        game::Save past;
        past.guideStep = 7;
        past.useEquipGuideFinish = true;
        BootOn(std::move(past));
        engine::Random::Seed(kBattleSeed);
        driver::Bot().Reset();
        driver::Bot().on = true;
        engine::Find("Canvas/MainTab/ZhangjieTab/btnGrid/btn")
            ->GetComponent<engine::Button>()
            ->onClick.Invoke();
    }
    void TearDown() override {
        driver::Bot().on = false;
        app::Shutdown();
    }
    static std::string RecordNow() {
        return game::SaveLocalManager::Instance()->PreviewSave().ToJson();
    }
};

TEST_F(BattleResume, ASaveAtAWavesPreparationIsRebuiltAsTheBattleStood) {
    ASSERT_TRUE(PlayUntil([] { return InWave(kWave, true); }));
    driver::Bot().on = false;
    Seconds(1.5);  // the slide back, the phase's free refresh, the money bags' payout
    Standing original = SnapshotOf(*BattleManager::Instance()->GetBattleEquipData(),
                                   game::BattleEquipShop::Instance()->goldCount);
    CountersNow(original);
    ASSERT_FALSE(original.pieces.empty());
    // The pity counter of the shop is not in the record: a rebuilt battle starts it
    // again, so the comparison holds while the original's has not reached its bag piece.
    ASSERT_LT(game::BattleEquipShop::Instance()->rollCount + 1,
              BattleManager::Instance()->baodiBagParam);
    const std::string json = RecordNow();
    const std::vector<std::string> originalRefresh = PaidRefresh();

    EXPECT_EQ(Rebuilt(json), RebuildOf(original));
    EXPECT_EQ(PaidRefresh(), originalRefresh);
}

// Saved in the middle of wave 3's fight, or after it is won before the next preparation
// takes its snapshot: the rebuild is wave 3's preparation with the pieces and silver of
// its go step and the level, traits and health of its start.
TEST_F(BattleResume, ASaveDuringTheFightOrAfterItsWinReplaysTheWaveFromItsStart) {
    // The go step of wave 3 (the wave counter moves on before the preparation shows).
    ASSERT_TRUE(PlayUntil([] { return InWave(kWave, true); }));
    ASSERT_TRUE(PlayUntil([] { return InWave(kWave, false); }));
    const Standing atGo = SnapshotOf(BattleManager::Instance()->waveEquipData,
                                     game::BattleEquipShop::Instance()->goldCount);
    // Some monsters of the wave down, experience gained since the go step.
    game::EnemyManager* waves = game::EnemyManager::Instance();
    ASSERT_TRUE(PlayUntil([&] { return waves->killEnemyCount >= 3; }));
    const std::string midFight = RecordNow();
    Standing wantMid = RebuildOf(atGo);
    CountersNow(wantMid);
    // The wave won: the counter moves on and the interest is paid before the snapshot.
    ASSERT_TRUE(PlayUntil([] { return InWave(kWave + 1, false); }));
    int frames = 0;
    ASSERT_TRUE(PlayUntil([&] { return ++frames == 60; }));  // the chest's silver paid
    ASSERT_FALSE(BattleManager::Instance()->CheckInReady());
    const std::string afterWin = RecordNow();
    Standing wantWin = RebuildOf(atGo);
    CountersNow(wantWin);
    EXPECT_NE(game::BattleEquipShop::Instance()->goldCount, atGo.silver);

    EXPECT_EQ(Rebuilt(midFight), wantMid);
    EXPECT_EQ(Rebuilt(afterWin), wantWin);
}

}  // namespace
