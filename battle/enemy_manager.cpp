/*
 * Holds the monster tables, turns a battle's wave list into monsters on the field and moves the
 * battle on when a wave is beaten. GenerateEnemy sums the wave's total and starts GenerateEnemyIE,
 * which spawns the monsters one by one. Each death raises killEnemyCount and calls CheckNextWave;
 * when the kills reach the total, waveCount advances and either WaveEndIE pays the rewards and
 * returns to the ready phase, or SettleIE shows the result. InitData has to fill the tables first,
 * and checkCd lets a wave end only once.
 */
#include "battle/enemy_manager.h"

#include <cmath>

#include "bag/battle_equip_shop.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/wave_group.h"
#include "core/counter.h"
#include "core/ta_manager.h"
#include "core/table_access.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/scene/fields.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "menu/npc_manager.h"
#include "online/nation_match_manager.h"

namespace game {

namespace {

constexpr int kChestEffect = 11;  // of the battle's numbered effects

// The count a group spawns: the three factors in one truncation toward zero.
int32_t GroupTarget(float countParam, int32_t count, float countParam2) {
    // One truncation at the end keeps the fractions: 0.5 * 3 * 1.5 is 2.25 and gives 2, while
    // cutting after the first product would give 1.
    return ClampedCount<int32_t>(countParam * static_cast<float>(count) * countParam2);
}

}  // namespace

void EnemyManager::Describe(engine::TypeBuilder<EnemyManager>& b) {
    b.Field("enemyArr", &EnemyManager::enemyArr)
        .Field("bulletArr", &EnemyManager::bulletArr)
        .Field("psArr", &EnemyManager::psArr)
        .Field("healthBar", &EnemyManager::healthBar)
        .Field("xuerenSkillIcon", &EnemyManager::xuerenSkillIcon);
}

// Builds the name lookup first, then takes over the table. A duplicate name returns false with the
// lookup empty and the previous table still in place.
bool EnemyManager::InitData(EnemyTable table) {
    enemyNameDic.clear();
    const std::vector<std::string>& names = table.enemyNameList;
    for (size_t i = 0; i < names.size(); ++i)
        if (!enemyNameDic.insert(names[i], static_cast<int32_t>(i))) {
            engine::Log::Error("怪物名称重复: " + names[i]);
            enemyNameDic.clear();
            return false;
        }
    // Replaces only the EnemyTable part of the manager. It has to follow the loop, because names
    // refers into the table that is moved from here.
    static_cast<EnemyTable&>(*this) = std::move(table);
    // The spawner reads the chapters' waves from here, so the chapter sheet loads first.
    zhangjieEnemyInfoList = ZhangjieManager::Instance()->zhangjieEnemyInfoList;
    return true;
}

// Zero-based position in the name list, or -1 for an unknown name; callers have to test for that
// before using it on the tables.
int32_t EnemyManager::GetEnemyIndex(std::string_view enemyName) const {
    auto it = enemyNameDic.find(enemyName);
    return it == enemyNameDic.end() ? -1 : it->second;
}

// Takes a one-based index, unlike the getters below: 1 is the first name. SpawnEnemy passes i + 1
// for that reason.
std::string EnemyManager::GetEnemyName(int32_t index) const {
    return TableAt(enemyNameList, int64_t{index} - 1, "enemyNameList");
}

// Grows by a constant factor per level. Level 1 gives the table value itself, and with an
// enemyHpParam of 1.1 level 3 gives 1.21 times that.
float EnemyManager::GetEnemyHealth(int32_t index, float level) const {
    return TableAt(enemyHealthList, index, "enemyHealthList") *
           std::pow(BattleManager::Instance()->enemyHpParam, level - 1.f);
}

float EnemyManager::GetEnemyAttack(int32_t index, float level) const {
    return TableAt(enemyAttackList, index, "enemyAttackList") *
           std::pow(BattleManager::Instance()->enemyAtkParam, level - 1.f);
}

float EnemyManager::GetEnemyAtkDistance(int32_t index) const {
    return TableAt(enemyAtkDistanceList, index, "enemyAtkDistanceList");
}
float EnemyManager::GetEnemyMoveSpeed(int32_t index) const {
    return TableAt(enemyMoveSpeedList, index, "enemyMoveSpeedList");
}
float EnemyManager::GetEnemyAtkSpeed(int32_t index) const {
    return TableAt(enemyAtkSpeedList, index, "enemyAtkSpeedList");
}
int32_t EnemyManager::GetEnemyType(int32_t index) const {
    return TableAt(enemyTypeList, index, "enemyTypeList");
}
int32_t EnemyManager::GetEnemyAtkType(int32_t index) const {
    return TableAt(enemyAtkTypeList, index, "enemyAtkTypeList");
}
int32_t EnemyManager::GetEnemySkillNengLiang(int32_t index) const {
    return TableAt(enemySkillNengLiangList, index, "enemySkillNengLiangList");
}
std::vector<std::string> EnemyManager::GetEnemySp(int32_t index) const {
    return TableAt(enemySpList, index, "enemySpList");
}
std::vector<std::vector<float>> EnemyManager::GetEnemySpParam(int32_t index) const {
    return TableAt(enemySpParamList, index, "enemySpParamList");
}
// The national battle has its own experience list; the other battles share one.
float EnemyManager::GetEnemyExp(int32_t index) const {
    if (BattleManager::Instance()->inNationBattle)
        return TableAt(enemyNationExpList, index, "enemyNationExpList");
    return TableAt(enemyExpList, index, "enemyExpList");
}

// Picks the wave list of the running battle, with the chapter as the fallback when none of the
// three modes is on. Null means that the map or chapter index lies outside its table.
const EnemyManager::WaveList* EnemyManager::BattleWaveList() const {
    const BattleManager* battle = BattleManager::Instance();
    auto pick = [](const std::vector<WaveList>& lists, int64_t index) -> const WaveList* {
        return InTable(lists.size(), index) ? &lists[static_cast<size_t>(index)] : nullptr;
    };
    if (battle->inDcBattle) {
        const DungeonManager* d = DungeonManager::Instance();
        return pick(d->dcEnemyInfoList, d->curDcMapIndex);
    }
    if (battle->inGoldBattle) {
        const DungeonManager* d = DungeonManager::Instance();
        return pick(d->goldEnemyInfoList, d->curGoldMapIndex);
    }
    if (battle->inNationBattle) {
        const NationMatchManager* n = NationMatchManager::Instance();
        return pick(n->nationEnemyInfoList, n->curNationMapIndex);
    }
    // Chapters count from 1 and the list from 0, so chapter 1 reads entry 0. The map indices above
    // are used as they are.
    return pick(zhangjieEnemyInfoList, int64_t{battle->battleZhangjieLevel} - 1);
}

// Starts the wave that waveCount names. The counters and checkCd are reset before anything else,
// since both the early end below and the first kill rely on them.
void EnemyManager::GenerateEnemy() {
    const WaveList* list = BattleWaveList();
    if (!list) engine::Log::Error("战斗的波次表不在配置表中");
    totalEnemyCount = 0;
    killEnemyCount = 0;
    checkCd = true;
    totalWaveCount = list ? static_cast<int32_t>(list->size()) : 0;
    // A wave past the list (a saved wave counter the tables no longer reach) spawns
    // nothing and ends at once.
    if (!list || !InTable(list->size(), int64_t{waveCount} - 1)) {
        // With both counters at 0 and checkCd set, the check passes at once. A waveCount of 12
        // against 10 waves becomes 13 and settles with 12.
        CheckNextWave({0, 0, 0});
        return;
    }
    const std::vector<std::string>& groups = (*list)[static_cast<size_t>(waveCount - 1)];
    const float countParam = BattleManager::Instance()->enemyCountParam;
    const float countParam2 = DungeonManager::Instance()->GetGoldEnemyCountParam();
    // The total is fixed before the first spawn, so killing the early monsters quickly cannot end
    // the wave. A group that fails to parse adds nothing here and is skipped by the spawner too.
    // Both sides must use GroupTarget with the same factors, or the kills would not meet the
    // total.
    for (const std::string& text : groups)
        if (std::optional<WaveGroup> group = ParseWaveGroup(text))
            AddToCount(totalEnemyCount, GroupTarget(countParam, group->count, countParam2));
    generateCorou =
        StartRoutine(GenerateEnemyIE(groups, waveCount, countParam, countParam2), "generate");
}

// Takes the groups by value, because the routine runs on over many frames and must not depend on
// the caller's list. startWave likewise stays the wave it was started for when waveCount moves on.
engine::Routine EnemyManager::GenerateEnemyIE(std::vector<std::string> groups, int32_t startWave,
                                              float countParam, float countParam2) {
    const BattleManager* battle = BattleManager::Instance();
    DungeonManager* dungeon = DungeonManager::Instance();
    for (const std::string& text : groups) {
        std::string why;
        std::optional<WaveGroup> group = ParseWaveGroup(text, &why);
        if (!group) {
            engine::Log::Error("波次怪物组无法解析: " + text + " (" + why + ")");
            continue;
        }
        const int32_t target = GroupTarget(countParam, group->count, countParam2);
        for (int32_t i = 0; i < target; ++i) {
            // Drawn anew for each monster, so one group can mix its entries.
            const WaveGroupEntry& entry = group->entries[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(group->entries.size())))];
            // The entry's own level holds in chapter and national battles. The daily challenge
            // replaces it with a level taken from the wave, and the gold battle derives its level
            // from it.
            float level = entry.level;
            if (battle->inDcBattle) level = dungeon->GetDcEnemyLevel(startWave);
            if (battle->inGoldBattle) level = dungeon->GetGoldEnemyLevel(level);
            const float left = battle->AreaBoundX("left");
            const float right = battle->AreaBoundX("right");
            engine::Vec3 at =
                battle->enemyParent ? battle->enemyParent->transform().position() : engine::Vec3{};
            // Only x is random, between the area's bounds; the rest comes from the monster layer.
            at.x = engine::Random::Range(left, right);
            SpawnMonster(entry.name, level, at);
            // The gold battle bends the pace. While its minimum check holds, the next monster
            // follows without the group's gap; while its maximum check holds, spawning pauses and
            // looks again every 2 seconds. Otherwise the group's own gap applies.
            if (battle->inGoldBattle && dungeon->CheckGoldClgMinEnemy()) {
                co_await engine::WaitSeconds{0};
            } else if (battle->inGoldBattle && dungeon->CheckGoldClgMaxEnemy()) {
                while (dungeon->CheckGoldClgMaxEnemy()) co_await engine::WaitSeconds{2};
            } else {
                co_await engine::WaitSeconds{group->spawnGap};
            }
        }
        // The same choice between groups, except that the crowd limit here is kMaxFieldMonsters
        // and applies in every kind of battle.
        if (battle->inGoldBattle && dungeon->CheckGoldClgMinEnemy()) {
            co_await engine::WaitSeconds{0};
        } else if (GetFieldEnemyCount() > kMaxFieldMonsters) {
            // The group gap is skipped once the field has made room.
            while (GetFieldEnemyCount() > kMaxFieldMonsters) co_await engine::WaitSeconds{2};
        } else {
            co_await engine::WaitSeconds{group->groupGap};
        }
    }
}

void EnemyManager::SpawnMonster(const std::string& name, float level, engine::Vec3 at) {
    const int32_t i = GetEnemyIndex(name);
    if (i < 0) {
        engine::Log::Error("怪物表中没有怪物: " + name);
        return;
    }
    SpawnEnemy(i, level, at, false);
}

// Clones the template at index i, places it and hands it the table values for its level. Returns
// null, after logging, when the template, the monster layer or the Enemy component is absent, so
// callers have to check the result.
Enemy* EnemyManager::SpawnEnemy(int32_t i, float level, engine::Vec3 at, bool isFenlie) {
    const std::string name = GetEnemyName(i + 1);
    engine::GameObject* tmpl =
        InTable(enemyArr.size(), i) ? enemyArr[static_cast<size_t>(i)].get() : nullptr;
    engine::GameObject* parent = BattleManager::Instance()->enemyParent.get();
    if (!tmpl || !parent) {
        engine::Log::Error("场景缺少怪物模板或怪物层: " + name);
        return nullptr;
    }
    engine::GameObject* monster = engine::Instantiate(tmpl, parent);
    monster->transform().SetPosition(at);
    monster->SetActive(true);
    Enemy* enemy = monster->GetComponent<Enemy>();
    if (!enemy) {
        engine::Log::Error("怪物模板缺少 Enemy: " + name);
        return nullptr;
    }
    enemy->Init({name, level, GetEnemyHealth(i, level), GetEnemyAttack(i, level),
                 GetEnemyAtkDistance(i), GetEnemyMoveSpeed(i), GetEnemyAtkSpeed(i), GetEnemyType(i),
                 GetEnemyAtkType(i), GetEnemyExp(i), GetEnemySp(i), GetEnemySpParam(i), isFenlie});
    return enemy;
}

// Counts the children of the monster layer, not Enemy components; without a layer it is 0.
int32_t EnemyManager::GetFieldEnemyCount() const {
    const engine::GameObject* parent = BattleManager::Instance()->enemyParent.get();
    return parent ? static_cast<int32_t>(parent->childCount()) : 0;
}

// Called after every kill. The first call that finds the total reached closes checkCd, so later
// calls do nothing until GenerateEnemy opens it again. Beating wave 3 of 5 moves waveCount to 4
// and runs the wave end; beating wave 5 moves it to 6 and settles. pos is where the last monster
// died.
void EnemyManager::CheckNextWave(engine::Vec3 pos) {
    if (killEnemyCount < totalEnemyCount || !checkCd) return;
    checkCd = false;
    AddToCount(waveCount, 1);
    if (waveCount <= totalWaveCount)
        StartRoutine(WaveEndIE(pos), "waveEnd");
    else
        StartRoutine(SettleIE(), "waveEnd");
}

engine::Routine EnemyManager::SettleIE() {
    co_await engine::WaitSeconds{0.5f};
    BattleManager* battle = BattleManager::Instance();
    // waveCount already stands one past the beaten wave, hence the minus one.
    battle->ShowSettle(true, battle->battleZhangjieLevel, waveCount - 1);
}

// Runs the rewards in timed steps: interest at once, chest money after 0.7 seconds, a possible
// guide chat 1.5 seconds later, then the cleanup and the ready phase.
engine::Routine EnemyManager::WaveEndIE(engine::Vec3 pos) {
    BattleManager* battle = BattleManager::Instance();
    BattleEquipShop* shop = BattleEquipShop::Instance();
    MoneyManager* money = MoneyManager::Instance();
    NationMatchManager* nation = NationMatchManager::Instance();
    // Kept for the whole routine: after beating wave 3 waveCount is 4, and the gems are those of
    // wave 3.
    const int32_t wave = waveCount - 1;

    // At once: the field clears, the chests drop and the interest is paid.
    battle->ClearBattle();
    engine::GameObject* chestTmpl = battle->BattlePs(kChestEffect);
    auto dropChest = [&](engine::Vec3 at) -> engine::Ref<engine::GameObject> {
        if (!chestTmpl || !battle->bulletParent) return nullptr;
        engine::GameObject* chest = engine::Instantiate(chestTmpl, battle->bulletParent.get());
        chest->transform().SetPosition(at);
        chest->SetActive(true);
        return chest;
    };
    // Held as a reference, not a pointer, because the chest has to outlast several waits and may
    // be destroyed in between.
    engine::Ref<engine::GameObject> chest = dropChest(pos);
    const float gems = nation->GetWaveGemCount(wave);
    engine::Ref<engine::GameObject> gemChest;
    if (gems > 0) gemChest = dropChest(pos + engine::Vec3{0, 0.5f, 0});
    const float lixi = shop->GetWaveRewardLixi();
    // Interest below 1 is neither shown nor paid.
    if (lixi >= 1) {
        engine::GameObject* label = money->silverText ? money->silverText->gameObject() : nullptr;
        money->ShowCountText(label, ClampedCount<int32_t>(lixi), 1, "+");
        shop->GetGold(lixi);
    }

    co_await engine::WaitSeconds{0.7f};
    money->FlyMoney("银币", chest.get());
    money->ShowCountText(chest.get(), ClampedCount<int32_t>(shop->GetWaveRewardTreasure()), 0, "+");
    if (gemChest) {
        money->FlyMoney("全国大赛钻石", gemChest.get());
        money->ShowCountText(gemChest.get(), ClampedCount<int32_t>(gems), 0, "+");
        nation->UpdateGemText(wave, false);
    }
    // Paid whether or not a chest could be dropped; the chest only carries the display.
    shop->GetGold(shop->GetWaveRewardTreasure());

    co_await engine::WaitSeconds{1.5f};
    GuideManager* guide = GuideManager::Instance();
    // Moves the guide on to step 3 before showing the chat, so a later wave end no longer meets
    // this condition.
    if (guide->At(2, 2)) {
        guide->guideStep = 3;
        guide->smallStep = 1;
        // Stops the game's clock for the chat. The mask's callback sets it back to
        // gameNormalSpeed; without that the wait below would not end.
        engine::Time::SetTimeScale(0);
        NPCManager* npc = NPCManager::Instance();
        npc->ShowChat("休整", {0, 0, 0});
        engine::GameObject* skip = npc->skipBtn ? npc->skipBtn->gameObject() : nullptr;
        if (skip) skip->SetActive(true);
        guide->ShowMask(
            0, skip,
            [] {
                NPCManager* n = NPCManager::Instance();
                n->HideChat();
                if (n->skipBtn) n->skipBtn->gameObject()->SetActive(false);
                engine::Time::SetTimeScale(BattleManager::Instance()->gameNormalSpeed);
            },
            nullptr);
        TAManager::Instance()->Guide(11);
    }

    // Game time: this waits while the rest chat holds the game.
    co_await engine::WaitSeconds{0.5f};
    if (chest) engine::Destroy(chest.get());
    if (gemChest) engine::Destroy(gemChest.get());
    EnterReadyAfterWave();
}

// The common way back to the ready phase for a beaten wave and for EnterNextWave.
void EnemyManager::EnterReadyAfterWave() {
    BattleManager::Instance()->EnterReady(true, false);
}

// True once waveCount has passed the chapter's last wave: with 10 waves, 10 is false and 11 is
// true. It reads the chapter list whatever battle is running.
bool EnemyManager::CheckOutMaxWave() const {
    const int64_t level = BattleManager::Instance()->battleZhangjieLevel;
    return static_cast<int64_t>(
               TableAt(zhangjieEnemyInfoList, level - 1, "zhangjieEnemyInfoList").size()) <
           waveCount;
}

// Moves on one wave without looking at kills or paying rewards. totalWaveCount is read again here
// because GenerateEnemy may not have set it for this battle yet; with no list it is 0 and the
// battle settles.
void EnemyManager::EnterNextWave() {
    AddToCount(waveCount, 1);
    const WaveList* list = BattleWaveList();
    totalWaveCount = list ? static_cast<int32_t>(list->size()) : 0;
    BattleManager* battle = BattleManager::Instance();
    if (waveCount <= totalWaveCount)
        EnterReadyAfterWave();
    else
        battle->ShowSettle(true, battle->battleZhangjieLevel, waveCount - 1);
}

// The spawner stops first, so no new monster appears after the ones on the field have been
// stopped.
void EnemyManager::StopAllEnemy() {
    StopRoutine(generateCorou);
    for (Enemy* enemy : BattleManager::Instance()->GetFieldEnemies()) enemy->Stop();
}

// Repeatedly takes the monster with the lowest health share out of a copy of the field. The result
// is shorter than count when the field runs out, and empty for a count of 0 or less.
std::vector<Enemy*> EnemyManager::GetMinHpEnemy(int32_t count) const {
    std::vector<Enemy*> pool = BattleManager::Instance()->GetFieldEnemies();
    std::vector<Enemy*> result;
    for (int32_t n = 0; n < count; ++n) {
        float best = 1;
        size_t at = pool.size();
        // Starting from 1 with <= lets monsters at full health qualify and gives ties to the later
        // one: shares of 0.5, 0.2 and 0.2 with a count of 2 yield the third, then the second.
        for (size_t i = 0; i < pool.size(); ++i)
            if (pool[i]->GetHealthPercent() <= best) {
                best = pool[i]->GetHealthPercent();
                at = i;
            }
        if (at == pool.size()) continue;
        result.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return result;
}

}  // namespace game
