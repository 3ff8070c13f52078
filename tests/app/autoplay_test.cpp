#include "app/driver/autoplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "bag/battle_exp_manager.h"
#include "battle/battle_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/engine.h"
#include "engine/ui/screen.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "tests/support/today_rolled_over.h"

namespace {

constexpr int64_t kMaxFrames = 60L * 60 * 30;

// Everything a bot battle adds up: how it ended, how long it took, what it paid, and
// what each source dealt and each level-up gave.
struct Totals {
    bool settled = false, won = false;
    int wave = 0;
    int64_t frames = 0;
    int level = 0;
    float exp = 0;
    int shopRefreshes = 0;
    std::vector<std::pair<std::string, int32_t>> rewards;
    std::vector<std::pair<std::string, float>> damage;
    std::vector<std::string> traits;

    bool operator==(const Totals&) const = default;
};

void PrintTo(const Totals& t, std::ostream* os) {
    *os << (t.won ? "won" : "lost") << " at wave " << t.wave << " after " << t.frames
        << " frames, level " << t.level << ", " << t.shopRefreshes << " shop refreshes;";
    for (const auto& [name, value] : t.rewards) *os << " " << name << " " << value;
    *os << ";";
    for (const auto& [name, value] : t.damage) *os << " " << name << " " << value;
    *os << ";";
    for (const auto& name : t.traits) *os << " " << name;
}

// Chapter 1 from the chapter tab, as a player past the tutorial starts it, under a seed.
Totals BotBattle(uint64_t seed) {
    app::Shutdown();
    engine::Screen::SetSize(1080, 2333);
    app::PrepareHeadless();
    engine::Random::Seed(seed);
    app::UsePlayerPastTutorial();
    EXPECT_TRUE(app::Boot("MainScene"));
    for (int i = 0; i < 2; ++i) engine::Engine::RunFrame(1.0 / 60);
    testsupport::MarkTodayRolledOver();
    const driver::BotBattle played = driver::PlayChapterBattle(kMaxFrames);
    Totals t;
    game::BattleManager* battle = game::BattleManager::Instance();
    const game::SettleResult& result = battle->settleResult;
    t.settled = played.settled;
    t.won = result.isWin;
    t.wave = result.settleWave;
    t.frames = played.frames;
    for (const auto& [name, count] : result.rewardDic) t.rewards.emplace_back(name, count);
    if (battle->battle_dmgStateDic)
        for (const auto& [name, value] : *battle->battle_dmgStateDic)
            t.damage.emplace_back(name, value);
    t.shopRefreshes = battle->accuBattleShopRefreshCount;
    game::BattleExpManager* exp = game::BattleExpManager::Instance();
    t.level = exp->curLevel;
    t.exp = exp->curExp;
    t.traits = exp->selectName;
    app::Shutdown();
    return t;
}

// Blocks of many sizes, every other one freed again: the next run's objects land at
// other addresses than the first run's.
std::vector<std::unique_ptr<char[]>> ShuffleTheHeap(int salt) {
    std::vector<std::unique_ptr<char[]>> kept;
    for (int i = 0; i < 3000; ++i) {
        auto block = std::make_unique<char[]>(static_cast<size_t>(16 + (i * 37 + salt) % 700));
        if ((i + salt) % 2) kept.push_back(std::move(block));
    }
    return kept;
}

// The bot plays each seeded battle to its settlement (a press under a fade or on a
// sliding neighbour would lose pieces and leave a fight that never ends), and the same
// seed gives the same battle whatever the heap looked like before it: the bot must not
// tell the shop's goods apart by where they were allocated.
TEST(Autoplay, ASeededBattleSettlesAndAddsUpTheSameWhereverItsObjectsLand) {
    engine::Log::SetEcho(false);
    for (uint64_t seed : {1u, 2u, 3u}) {
        const Totals first = BotBattle(seed);
        ASSERT_TRUE(first.settled) << "seed " << seed;
        for (int salt : {1, 2}) {
            const auto padding = ShuffleTheHeap(salt + static_cast<int>(seed));
            EXPECT_EQ(BotBattle(seed), first) << "seed " << seed << ", heap shuffle " << salt;
        }
    }
}

// The shots of the bow, the ice staff, the crossbow and the fire staff take their
// pictures from lists of the main scene, one per merge stage (the bow and the crossbow
// with both second forms): a battle at any stage finds its picture, a piece in either
// second form its glow, and every battle its background.
TEST(Autoplay, TheMainSceneListsEveryShotPictureAndBattleBackground) {
    engine::Log::SetEcho(false);
    app::Shutdown();
    app::PrepareHeadless();
    app::UsePlayerPastTutorial();
    ASSERT_TRUE(app::Boot("MainScene"));
    for (int i = 0; i < 2; ++i) engine::Engine::RunFrame(1.0 / 60);
    engine::Log::Clear();
    const game::EquipManager& equip = *game::EquipManager::Instance();
    for (int32_t piece : {2, 7, 12, 13})
        for (int32_t level = 1; level <= 5; ++level)
            EXPECT_NE(equip.GetEquipBulletSprite(piece, level), "")
                << "piece " << piece << " level " << level;
    for (size_t piece = 0; piece < equip.nameList.size(); ++piece)
        for (int32_t form : {1, 2})
            EXPECT_NE(equip.GetDoubleEquipPs(static_cast<int32_t>(piece), form), nullptr)
                << "piece " << piece << " form " << form;
    EXPECT_EQ(equip.gongjianBulletSprite.size(), 6u);
    EXPECT_EQ(equip.shizinuBulletSprite.size(), 6u);
    for (const engine::LogLine& line : engine::Log::Lines())
        EXPECT_EQ(line.text.find("配置表缺少数据"), std::string::npos) << line.text;
    // Every battle background a chapter, challenge or national map names is a picture.
    const size_t maps = game::ZhangjieManager::Instance()->zhangjieMapArr.size();
    const auto* dungeon = game::DungeonManager::Instance();
    const std::vector<int32_t>* lists[] = {
        &game::ZhangjieManager::Instance()->zhangjieMapIndexList, &dungeon->dcMapBattleIndex,
        &dungeon->goldMapBattleIndex, &game::NationMatchManager::Instance()->nationMapBattleIndex};
    for (const std::vector<int32_t>* list : lists)
        for (int32_t m : *list) EXPECT_TRUE(m >= 1 && static_cast<size_t>(m) <= maps) << m;
    app::Shutdown();
}

}  // namespace
