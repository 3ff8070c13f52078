/*
 * Works out the figures the two special modes run on: today's entries, tries left, monster levels,
 * points, box rewards and modifier values. Today's choices come from one day number taken modulo a
 * list's length, so callers on the same day with the same offset agree. The modifier queries read
 * the entries stored for the battle instead, and give a neutral answer outside a daily battle. The
 * tables come in through InitData and InitGoldData, which must run before the queries that read
 * them.
 */
#include "economy/dungeon_manager.h"

#include <cstdio>

#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/counter.h"
#include "core/startup_trace.h"
#include "core/table_access.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/scene/fields.h"
#include "menu/main_manager.h"
#include "menu/setting_manager.h"

namespace game {

namespace {

constexpr int32_t kMaxFieldMonsters = 60;

// The day of the year on the clock the player cannot move, plus the rotation offset.
int32_t RotationDay(int32_t offset) {
    // The day number falls back at New Year, so the rotation jumps there instead of running on.
    return engine::Clock::UnbiasedNow().DayOfYear() + offset;
}

// Day 100 over 4 entries gives 0, and day 101 gives 1. A count of 0 also gives 0, so a caller must
// still check the index against its list. The day must not be negative, as the cast would make it
// a huge number.
int32_t Rotate(int32_t day, size_t count) {
    return count == 0 ? 0 : static_cast<int32_t>(static_cast<size_t>(day) % count);
}

// Chapter progress sets the level of challenge monsters.
float ChapterLevelTerm(float base, float aboveFifty) {
    // Up to chapter 50 each chapter adds 0.25 to base; from 51 on each adds 0.03 to aboveFifty.
    // Chapter 10 gives 2 + base, and chapter 51 gives 1.5 + aboveFifty.
    int32_t c = ZhangjieManager::Instance()->curZhangjieLevel;
    if (c - 1 >= 50) return static_cast<float>(c - 1) * 0.03f + aboveFifty;
    return static_cast<float>(c - 2) * 0.25f + base;
}

}  // namespace

// Daily challenge.

int32_t DungeonManager::GetRemainDcCount() const {
    return maxDailyChallengeCount_free + maxDailyChallengeCount_ad - curDailyChallengeCount;
}

int32_t DungeonManager::RotationIndex(size_t count) const {
    return Rotate(RotationDay(lunhuanIndex), count);
}

// Bonus and handicap share the day but not the list length, so their pairing changes: on rotation
// day 100, a list of 6 gives entry 4 and a list of 7 gives entry 2.
int32_t DungeonManager::GetDcBuffIndex() const {
    return RotationIndex(dcUpBuffIndexList.size());
}

int32_t DungeonManager::GetDcDebuffIndex() const {
    return RotationIndex(dcDownBuffIndexList.size());
}

RewardDic DungeonManager::GetDcTreasureReward(int32_t treasureIndex) const {
    static const char* kKeys[] = {"金币", "钻石", "普通随机碎片", "高级随机碎片", "稀有随机碎片"};
    int32_t level = ZhangjieManager::Instance()->curZhangjieLevel;
    const auto& rules = TableAt(dcTreasureRewardList, treasureIndex, "dcTreasureRewardList");
    RewardDic reward;
    // Row n of a box's rules belongs to kKeys[n], so the order of the rows carries meaning.
    for (size_t row = 0; row < std::size(kKeys); ++row) {
        const auto& rule = TableAt(rules, static_cast<int64_t>(row), "dcTreasureRewardList");
        auto at = [&rule](int k) { return TableAt(rule, k, "dcTreasureRewardList"); };
        int32_t start = at(0), step = at(1);
        // A rule holds the start level, the step, the first amount and the gain per full step.
        // With 5, 10, 20 and 3, level 27 makes (27 - 5) / 10 = 2 steps and pays 20 + 2 * 3 = 26. A
        // level below the start gives 0, and the test on step also prevents a division by zero.
        int32_t amount = level >= start && step >= 1 ? at(2) + (level - start) / step * at(3) : 0;
        if (amount > 0) reward[kKeys[row]] = amount;
    }
    return reward;
}

// Searches the wave thresholds from the last down, so with rising ones the highest reached wins:
// with 0, 10 and 20, wave 15 takes entry 1.
float DungeonManager::GetDcEnemyLevel(int32_t wave) const {
    float base = 1.f;
    // Index 0 is never consulted: below the second threshold the base stays 1.
    for (size_t i = dcLevelParam_wave.size(); i-- > 1;)
        if (wave >= dcLevelParam_wave[i]) {
            base =
                TableAt(dcLevelParam_initLevel, static_cast<int64_t>(i), "dcLevelParam_initLevel");
            break;
        }
    // With base 1, chapter 20 gives 18 * 0.25 + 1 = 5.5, and chapter 51 gives 1.5 + 14 = 15.5.
    return ChapterLevelTerm(base, 2 * base + 12);
}

int32_t DungeonManager::GetEnemyDcJifen(int32_t index) const {
    return TableAt(enemyJifenArr, index, "enemyJifenArr");
}

// Fills the markers [1], [2] and so on with the values in order. Value type 2 is a ratio shown
// times 100, so 0.2 appears as 20. An id without a text gives an empty string.
std::string DungeonManager::ModifierText(int32_t id, const std::vector<float>& values) const {
    auto text = dcBuffDescribeDic.find(id);
    if (text == dcBuffDescribeDic.end()) return {};
    std::string out = text->second;
    auto types = dcBuffValueTypeDic.find(id);
    for (size_t k = 0; k < values.size(); ++k) {
        bool percent =
            types != dcBuffValueTypeDic.end() && k < types->second.size() && types->second[k] == 2;
        float shown = percent ? values[k] * 100 : values[k];
        std::string marker = "[" + std::to_string(k + 1) + "]";
        char number[32];
        // Seven significant digits without trailing zeros: 20.0 prints as 20, and float noise
        // further down is cut.
        std::snprintf(number, sizeof number, "%.7g", static_cast<double>(shown));
        std::string value = std::string("<color=#F032C3>") + number + "</color>";
        // A marker used twice is filled twice; the search goes on behind the inserted text.
        for (size_t at = out.find(marker); at != std::string::npos;
             at = out.find(marker, at + value.size()))
            out.replace(at, marker.size(), value);
    }
    return out;
}

std::string DungeonManager::GetDcBuffDes(int32_t tempIndex) const {
    int32_t p = tempIndex == -1 ? GetDcBuffIndex() : tempIndex;
    return ModifierText(TableAt(dcUpBuffIndexList, p, "dcUpBuffIndexList"),
                        TableAt(dcUpBuffValueList, p, "dcUpBuffValueList"));
}

std::string DungeonManager::GetDcDebuffDes(int32_t tempIndex) const {
    int32_t p = tempIndex == -1 ? GetDcDebuffIndex() : tempIndex;
    return ModifierText(TableAt(dcDownBuffIndexList, p, "dcDownBuffIndexList"),
                        TableAt(dcDownBuffValueList, p, "dcDownBuffValueList"));
}

// Modifier queries.

float DungeonManager::GetUpBuffCitiaoValue(int32_t targetIndex) const {
    // 0 is neutral here because the multiplier getters add 1 to it. Only the id of the battle's
    // stored entry gets a value.
    if (!BattleManager::Instance()->inDcBattle ||
        !InTable(dcUpBuffIndexList.size(), tempBuffIndex) ||
        dcUpBuffIndexList[static_cast<size_t>(tempBuffIndex)] != targetIndex)
        return 0.f;
    return TableAt(TableAt(dcUpBuffValueList, tempBuffIndex, "dcUpBuffValueList"), 0,
                   "dcUpBuffValueList");
}

std::optional<std::vector<float>> DungeonManager::GetDownBuffCitiaoValueArr(
    int32_t targetIndex) const {
    // No value rather than an empty list tells the caller that this handicap is not in force.
    if (!BattleManager::Instance()->inDcBattle ||
        !InTable(dcDownBuffIndexList.size(), tempDebuffIndex) ||
        dcDownBuffIndexList[static_cast<size_t>(tempDebuffIndex)] != targetIndex)
        return std::nullopt;
    return TableAt(dcDownBuffValueList, tempDebuffIndex, "dcDownBuffValueList");
}

float DungeonManager::GetDownBuffCitiaoValue(int32_t targetIndex) const {
    auto values = GetDownBuffCitiaoValueArr(targetIndex);
    return values ? TableAt(*values, 0, "dcDownBuffValueList") : 0.f;
}

std::vector<int32_t> DungeonManager::GetMaxBagLimit() const {
    auto values = GetDownBuffCitiaoValueArr(10);
    if (!values) return {};
    // The handicap's first value is a key into this table, not a number of cells; a key the table
    // lacks closes none.
    auto it = maxBagNoIndexDic.find(ClampedCount<int32_t>(TableAt(*values, 0, "maxBagNoIndexDic")));
    return it == maxBagNoIndexDic.end() ? std::vector<int32_t>() : it->second;
}

// Gold challenge.

int32_t DungeonManager::GetRemainGoldCount() const {
    return maxGoldChallengeCount_free + maxGoldChallengeCount_ad - curGoldChallengeCount;
}

float DungeonManager::GetGoldEnemyLevel(float baseLevel) const {
    // The daily curve with another upper base: baseLevel 3 at chapter 51 gives 1.5 + 16 = 17.5.
    return ChapterLevelTerm(baseLevel, baseLevel + 13);
}

float DungeonManager::GetEnemyGoldJifen(int32_t index, float enemyLevel) const {
    // Points grow with the monster's level: 5 points at level 20 with a parameter of 0.1 give 5 *
    // (2 + 1) = 15.
    return TableAt(enemyGoldJifenArr, index, "enemyGoldJifenArr") *
           (goldClgRewardParam * enemyLevel + 1);
}

float DungeonManager::GetGoldEnemyCountParam() const {
    if (!BattleManager::Instance()->inGoldBattle) return 1.f;
    if (goldClgMaxTime <= 0) return 1.f;  // a table without a run length scales nothing
    return static_cast<float>(SettingManager::Instance()->goldInitMaxTime / goldClgMaxTime);
}

bool DungeonManager::CheckGoldClgMinEnemy() const {
    return EnemyManager::Instance()->GetFieldEnemyCount() < goldClgMinEnemyCount;
}

// Both limits are strict: exactly 60 monsters is not yet too many, 61 is, and a field at exactly
// the minimum is not too few.
bool DungeonManager::CheckGoldClgMaxEnemy() const {
    return EnemyManager::Instance()->GetFieldEnemyCount() > kMaxFieldMonsters;
}

// Can fall below 0; GoldClgTimeIe clamps it for the label.
int32_t DungeonManager::GetGoldClgRemainTime() const {
    return SettingManager::Instance()->goldInitMaxTime - curGoldClgTime;
}

void DungeonManager::Describe(engine::TypeBuilder<DungeonManager>& b) {
    b.Field("dcJifenSprite", &DungeonManager::dcJifenSprite)
        .Field("dcBuffSpriteArr", &DungeonManager::dcBuffSpriteArr);
}

void DungeonManager::InitData(DailyChallengeTable table) {
    // Assigning through the base reference replaces the daily tables alone; saved counts, the
    // running battle's figures and the gold tables keep their values.
    static_cast<DailyChallengeTable&>(*this) = std::move(table);
}

void DungeonManager::InitGoldData(GoldChallengeTable table) {
    // Likewise just the gold part, so the two tables can arrive in either order.
    static_cast<GoldChallengeTable&>(*this) = std::move(table);
}

}  // namespace game
