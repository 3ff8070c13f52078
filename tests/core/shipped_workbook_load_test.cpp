// The shipped game workbook, as the build makes it, through the whole start-up load:
// every receiver gets its tables, and every name the battle code looks up
// (tests/tools/data/looked_up_names.txt) is in the loaded tables where the code asks.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "menu/head_manager.h"
#include "online/invite_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"
#include "tests/core/game_data_fixture.h"
#include "tests/tools/looked_up_names.h"

using namespace game;

namespace {

using Names = std::set<std::string>;

// Builds a set, so order and duplicates are lost. That is enough to ask whether a name is loaded,
// but not where it sits, which is why the index checks below use the raw lists.
template <class List>
Names NamesOf(const List& list) {
    return Names(list.begin(), list.end());
}
// Flattens a list of lists into one set. An empty inner list adds nothing, and a name found in
// several lists counts once.
template <class Lists>
Names UnionOf(const Lists& lists) {
    Names all;
    for (const auto& list : lists) all.insert(list.begin(), list.end());
    return all;
}
// Takes maps keyed by text or by number and gives text for both, because the names file holds
// text: a numeric key 12 becomes "12".
template <class Map>
Names KeysOf(const Map& map) {
    Names keys;
    for (const auto& [key, value] : map) {
        // The test must be made at compile time, since std::to_string has no overload for a
        // std::string key. decay_t strips the const that map keys carry, without which the string
        // branch would not be chosen.
        if constexpr (std::is_same_v<std::decay_t<decltype(key)>, std::string>)
            keys.insert(key);
        else
            keys.insert(std::to_string(key));
    }
    return keys;
}

// Repeats the whole load before each test, so a test never depends on what another one did to the
// managers.
struct ShippedWorkbookLoad : gamedatatest::GameDataTest {
    void SetUp() override {
        // The base fixture is prepared before the load. A failed ASSERT here keeps the test body
        // from running, so a broken workbook shows up as the load error and not as many empty
        // tables.
        GameDataTest::SetUp();
        // No data asset set: the loader reads the built workbook folder.
        ASSERT_TRUE(GameDataManager::Instance()->Init())
            << GameDataManager::Instance()->loadError();
    }
};

TEST_F(ShippedWorkbookLoad, EveryReceiverGetsItsTables) {
    EXPECT_TRUE(GameDataManager::Instance()->loaded());
    // A load that returns true may still have logged errors on the way, so each log line is
    // checked too. Lines of other levels pass.
    for (const auto& line : engine::Log::Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    // Pairs a sheet with a count taken from the manager that receives it. The lambdas bring
    // containers of different types, and one plain number (baseTiliMax), to the same size_t. A
    // count above zero shows that the data arrived, not that it is complete.
    const std::pair<const char*, std::function<size_t()>> tables[] = {
        {"货币", [] { return MoneyManager::Instance()->rewardDescribeDic.size(); }},
        {"体力", [] { return size_t(TiliManager::Instance()->baseTiliMax); }},
        {"关卡", [] { return ZhangjieManager::Instance()->zhangjieEnemyInfoList.size(); }},
        {"每日商店", [] { return ShopManager::Instance()->dailySaleDataList.size(); }},
        {"商城", [] { return ShopManager::Instance()->drawRewardList.size(); }},
        {"装备", [] { return EquipManager::Instance()->nameList.size(); }},
        {"装备升级", [] { return EquipManager::Instance()->upgradeCostGoldList.size(); }},
        {"装备特性", [] { return SpecificManager::Instance()->equipSpNameList.size(); }},
        {"通用特性", [] { return SpecificManager::Instance()->commonSpNameList.size(); }},
        {"背包扩充", [] { return BattleManager::Instance()->bagWeightList.size(); }},
        {"局内升级", [] { return BattleManager::Instance()->expList.size(); }},
        {"怪物", [] { return EnemyManager::Instance()->enemyNameList.size(); }},
        {"怪物特性", [] { return EnemyManager::Instance()->xuerenSkillDes.size(); }},
        {"每日挑战", [] { return DungeonManager::Instance()->dcEnemyInfoList.size(); }},
        {"一站到底", [] { return DungeonManager::Instance()->goldEnemyInfoList.size(); }},
        {"每日挑战词条", [] { return DungeonManager::Instance()->dcBuffDescribeDic.size(); }},
        {"角色", [] { return RoleManager::Instance()->roleNameList.size(); }},
        {"角色特性", [] { return RoleManager::Instance()->roleSpNameList.size(); }},
        {"邀请奖励", [] { return InviteManager::Instance()->rewardData.size(); }},
        {"新人闯关礼", [] { return NewcomerManager::Instance()->rewardData.size(); }},
        {"全国大赛", [] { return NationMatchManager::Instance()->buffIndexDic.size(); }},
        {"头像头像框", [] { return HeadManager::Instance()->frameInfos.size(); }},
        {"装备 avatars", [] { return HeadManager::Instance()->headInfos.size(); }},
    };
    // EXPECT lets the loop go on, so one run names every sheet that came out empty.
    for (const auto& [sheet, size] : tables) EXPECT_GT(size(), 0u) << sheet;
    // Values set directly by the battle loader and the scalar rows of "公式与参数".
    EXPECT_GT(ZhangjieManager::Instance()->maxRaidCount, 0);
    EXPECT_GT(ShopManager::Instance()->maxDailyRefreshCount, 0);
    // These two have an exact length, so a missing or an extra entry fails as well as an empty
    // list.
    EXPECT_EQ(BattleManager::Instance()->settleRewardParamArr.size(), 5u);
    EXPECT_EQ(BattleManager::Instance()->tianfuRateWeightList.size(), 3u);
    EXPECT_FALSE(EquipManager::Instance()->specificUnlockLevel.empty());
    // The chapters' wave counts and wave lists agree.
    const ZhangjieManager& chapters = *ZhangjieManager::Instance();
    // If zhangjieWaveList[2] is 10, zhangjieEnemyInfoList.at(2) must hold 10 entries. The at()
    // call throws when a chapter has a wave count but no enemy list, so the mismatch fails the
    // test instead of reading past the end.
    for (size_t c = 0; c < chapters.zhangjieWaveList.size(); ++c)
        EXPECT_EQ(chapters.zhangjieEnemyInfoList.at(c).size(),
                  size_t(chapters.zhangjieWaveList[c]));
}

// Walks the names file group by group, and the group's mode picks the check: "owner" wants a trait
// carried by a given piece of equipment, "at" wants a name at an exact index, and other modes only
// want the name somewhere in the loaded table.
TEST_F(ShippedWorkbookLoad, EveryNameTheBattleCodeLooksUpIsInTheLoadedTables) {
    const EquipManager& equip = *EquipManager::Instance();
    const SpecificManager& traits = *SpecificManager::Instance();
    const EnemyManager& monsters = *EnemyManager::Instance();
    const RoleManager& roles = *RoleManager::Instance();
    // The rank is a field of each frame and not its key, so KeysOf cannot collect it. Frames that
    // share a rank give one entry.
    Names frameRanks;
    for (const auto& [id, frame] : HeadManager::Instance()->frameInfos)
        frameRanks.insert(frame->rankIndex);
    // Where each listed sheet row ends up once loaded.
    const std::map<std::pair<std::string, size_t>, Names> loaded = {
        {{"装备", 5}, NamesOf(equip.typeList)},
        {{"装备", 6}, NamesOf(equip.targetList)},
        {{"装备特性", 2}, NamesOf(traits.equipSpNameList)},
        {{"通用特性", 2}, NamesOf(traits.commonSpNameList)},
        {{"怪物", 2}, NamesOf(monsters.enemyNameList)},
        {{"怪物", 10}, UnionOf(monsters.enemySpList)},
        {{"角色", 1}, NamesOf(roles.roleNameList)},
        {{"角色", 6}, UnionOf(roles.levelSpList)},
        {{"角色", 8}, UnionOf(roles.starSpList)},
        {{"货币", 1}, KeysOf(MoneyManager::Instance()->rewardDescribeDic)},
        {{"全国大赛", 71}, NamesOf(NationMatchManager::Instance()->buffNameList)},
        {{"每日挑战词条", 1}, KeysOf(DungeonManager::Instance()->dcBuffDescribeDic)},
        {{"头像头像框", 9}, frameRanks},
    };
    // Holds pointers to the managers' own lists, so positions are kept and nothing is copied. Row
    // 2 of "怪物" is also in the map above; the group's mode decides which of the two is asked.
    const std::map<std::pair<std::string, size_t>, const std::vector<std::string>*> byIndex = {
        {{"装备", 1}, &equip.nameList}, {{"怪物", 2}, &monsters.enemyNameList}};

    const auto groups = tools_test::ReadLookedUpGroups(LOOKED_UP_NAMES);
    // Without this, a names file that yields no groups would run the loop zero times and the test
    // would pass having checked nothing.
    ASSERT_FALSE(groups.empty());
    for (const auto& g : groups) {
        // Adds the group to each failure message raised in this pass, because the checks below
        // print only the entry's own line.
        SCOPED_TRACE("group at line " + std::to_string(g.line) + " (" + g.sheet + ")");
        // The monster trait catalogue loads only the snowman's skill text, not its names.
        if (g.sheet == "怪物特性") continue;
        // Each entry here is two words, the trait and then the piece that must carry it.
        if (g.mode == "owner") {
            for (const auto& [line, text] : g.entries) {
                std::istringstream words(text);
                std::string trait, piece;
                words >> trait >> piece;
                // The index is used on three lists below, so a negative result for an unknown
                // piece has to end the test before it is used as a subscript.
                const int32_t p = equip.GetEquipIndex(piece);
                ASSERT_GE(p, 0) << "line " << line;
                // A piece can carry a trait through any of these three lists, so they are merged
                // before the lookup. The lists run in parallel: the same p selects the same piece
                // in each.
                const Names carried = UnionOf(std::vector<std::vector<std::string>>{
                    equip.baseSpecificList[p], equip.specificList[p],
                    equip.doubleEquipNameList[p]});
                EXPECT_TRUE(carried.count(trait)) << "line " << line << ": " << piece;
                // Slot and second-form traits name their owner; base traits have none.
                const std::string owner = traits.GetEquipNameBySpecific(trait);
                // A wrong owner fails even when the piece does carry the trait, since the trait
                // would then lead back to a different piece.
                EXPECT_TRUE(owner.empty() || owner == piece) << "line " << line << ": " << owner;
            }
        } else if (g.mode == "at") {
            const auto list = byIndex.find({g.sheet, g.row});
            ASSERT_NE(list, byIndex.end());
            // Each entry is an index and a name: "3 X" means that element 3, counted from zero,
            // must be X. A row inserted higher up in the sheet therefore fails here although every
            // name is still present.
            for (const auto& [line, text] : g.entries) {
                std::istringstream words(text);
                size_t index = 0;
                std::string name;
                words >> index >> name;
                // Stops with the entry's line in the message, where at() on a short list would
                // only throw.
                ASSERT_LT(index, list->second->size()) << "line " << line;
                EXPECT_EQ(list->second->at(index), name) << "line " << line;
            }
        } else {
            // A group whose sheet and row are not in the map fails instead of being skipped, so a
            // new group in the names file needs an entry in that map.
            const auto names = loaded.find({g.sheet, g.row});
            ASSERT_NE(names, loaded.end()) << "no loaded table for row " << g.row;
            for (const auto& [line, name] : g.entries)
                EXPECT_TRUE(names->second.count(name)) << "line " << line << ": " << name;
        }
    }
}

}  // namespace

// The unlock queue after a chapter stops at a slot's pop-up, so a system that opened
// on the same chapter would never be announced (and the national guide never start).
TEST_F(ShippedWorkbookLoad, NoSystemOpensOnAChapterThatOpensALoadoutSlot) {
    const EquipManager& equip = *EquipManager::Instance();
    // Holds the chapter each system opens on, read from the loaded managers, so moving an unlock
    // in the workbook is enough to put the new chapter to the test.
    struct System {
        const char* name;
        int32_t chapter;
    } systems[] = {{"角色系统", RoleManager::Instance()->enterUnlockZhangjie},
                   {"全国大赛系统", NationMatchManager::Instance()->enterUnlockZhangjie}};
    for (const auto& s : systems) {
        // Checked first because a chapter left at zero could pass the slot check below without
        // saying anything about a real chapter.
        EXPECT_GT(s.chapter, 0) << s.name;
        EXPECT_FALSE(equip.GetUnlockSpace(s.chapter))
            << s.name << " opens with a slot on chapter " << s.chapter;
    }
}
