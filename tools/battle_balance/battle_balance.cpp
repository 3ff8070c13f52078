// The balance table of the chapters: the driver's bot fights each chapter over seeds
// 1 to N, first with a player's collection on reaching the chapter (the pieces its
// progress has unlocked, at level 1, a full loadout, the starting role), then with
// every one of those pieces at the top level; it prints each chapter's wins and
// median last wave.
//   battle_balance [--seeds N] [--chapters M]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/driver/autoplay.h"
#include "app/game_app.h"
#include "battle/battle_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/screen.h"
#include "engine/ui/widgets.h"
#include "progression/equip_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int64_t kMaxFrames = 60L * 60 * 90;  // a battle that stands still ends after 90 min

struct Run {
    bool won = false;
    int wave = 0;  // the last finished wave
};

// A fresh start at chapter c's progress, its collection at `level` (0: level 1).
bool Prepare(int chapter, bool topLevel, uint64_t seed) {
    app::Shutdown();
    app::PrepareHeadless();
    engine::Random::Seed(seed);
    app::UsePlayerPastTutorial();
    if (!app::Boot("MainScene")) return false;
    for (int i = 0; i < 2; ++i) engine::Engine::RunFrame(kFrame);
    game::ZhangjieManager* chapters = game::ZhangjieManager::Instance();
    chapters->curZhangjieLevel = chapter;
    chapters->curZhangjieWave = 0;
    chapters->curSelectZhangjie = chapter;
    game::EquipManager* equips = game::EquipManager::Instance();
    equips->InitEquipUnlockState();
    std::vector<std::string> loadout;
    for (const std::string& name : *equips->equipUnlockList) {
        equips->SetEquipLevel(name, topLevel ? equips->equipMaxLevel : 1);
        if (static_cast<int>(loadout.size()) < equips->GetSpaceCount()) loadout.push_back(name);
    }
    equips->inSpaceEquipList.Reset(std::move(loadout));
    chapters->UpdateMainTab();
    return true;
}

Run Fight() {
    const driver::BotBattle battle = driver::PlayChapterBattle(kMaxFrames);
    const game::SettleResult& result = game::BattleManager::Instance()->settleResult;
    return {.won = battle.settled && result.isWin, .wave = battle.settled ? result.settleWave : 0};
}

double Median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 20, chapters = 12;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seeds")) seeds = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--chapters")) chapters = std::atoi(argv[i + 1]);
    }
    engine::Log::SetEcho(false);
    engine::Screen::SetSize(1080, 2333);
    std::printf(
        "| chapter | waves | wins (level 1) | median wave | wins (top level) | median wave |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (int c = 1; c <= chapters; ++c) {
        int wins[2] = {};
        std::vector<int> waves[2];
        int total = 0;
        for (int top = 0; top < 2; ++top)
            for (int s = 1; s <= seeds; ++s) {
                if (!Prepare(c, top == 1, static_cast<uint64_t>(s))) {
                    std::fprintf(stderr, "the main scene did not boot\n");
                    return 1;
                }
                total = game::ZhangjieManager::Instance()->GetMaxWave(c);
                const Run run = Fight();
                wins[top] += run.won;
                waves[top].push_back(run.wave);
            }
        std::printf("| %d | %d | %d/%d | %g | %d/%d | %g |\n", c, total, wins[0], seeds,
                    Median(waves[0]), wins[1], seeds, Median(waves[1]));
        std::fflush(stdout);
    }
    app::Shutdown();
    return 0;
}
