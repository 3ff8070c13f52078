// Loaders of the online sheets: invite rewards and the national match.
#include "core/board_slot_lists.h"
#include "core/game_data_manager.h"
#include "core/nation_sheet_checks.h"
#include "core/sheet_reader.h"
#include "core/shop_weight_checks.h"
#include "core/wave_group_checks.h"
#include "online/invite_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"

namespace game {

// Column c holds one tier, its friend count on row 1 and its rewards on row 2. The tiers gather in
// a local map and move into InviteManager only after the checks pass, so a refused sheet leaves
// the manager's data as it was.
bool GameDataManager::InitInviteRewardData() {
    SheetReader s(Book(), "邀请奖励", loadError_);
    engine::OrderedMap<int32_t, StrIntDic> rewards;
    s.ReadKeyedRecords(s.Count(), 1, [&](int32_t invites, size_t c) {
        rewards.insert(invites, s.StrIntDic(2, c));
    });
    // The tier view divides by a threshold and walks them as a rising ladder.
    int32_t previous = 0;
    // The counter names the sheet column in errors, so it must advance in step with the walk over
    // the tiers.
    size_t column = 1;
    for (const auto& [invites, tier] : rewards) {
        if (!s.ok()) break;
        // Thresholds 1, 5, 3 fail at column 3, because 3 is not above the 5 of column 2. With
        // `previous` starting at 0, a positive first threshold passes the second test, so the
        // message never names a column 0.
        if (invites <= 0)
            s.Fail(1, column, "is no positive number of friends");
        else if (invites <= previous)
            s.Fail(1, column, "is not above the threshold of column " + std::to_string(column - 1));
        previous = invites;
        ++column;
    }
    if (!s.ok()) return false;
    InviteManager::Instance()->rewardData = std::move(rewards);
    return true;
}

// Fills a local table, checks it, and passes it on only when the reader is still ok.
// EquipManager's nameList must be loaded first: an empty one offers no pieces to draw, and the
// sheet is refused.
bool GameDataManager::InitNationMatchData() {
    using N = NationMatchTable;
    constexpr size_t kWavesPerMap = 51;  // rows 3 to 53; the last is the reward wave
    NationMatchTable table;
    SheetReader s(Book(), "全国大赛", loadError_);
    for (size_t c = 1; s.More(c, s.Count()); ++c) {
        // Of the two numbers in row 2 only the second is kept.
        table.nationMapBattleIndex.push_back(s.IntArrOf(2, c, 2)[1]);
        N::WaveList waves;
        // Wave w sits on row 3 + w, so w = 0 reads row 3 and w = 50 reads row 53.
        for (size_t w = 0; w < kWavesPerMap; ++w) waves.push_back(s.StringArr(3 + w, c, "+"));
        RequireWaveGroups(s, waves, 3, c);
        table.nationEnemyInfoList.push_back(std::move(waves));
    }
    s.ReadKeyedRecords(s.Int(55, 1), 56, [&](int32_t wave, size_t c) {
        table.waveRewardDic.insert(wave, s.Int(57, c));
    });
    s.ReadCells(table, At(58, 1, &N::maxNationChallengeCount_free),
                At(59, 1, &N::maxNationChallengeCount_ad), At(60, 1, &N::enterUnlockZhangjie),
                At(61, 1, &N::refreshEquipMaxCount), At(62, 1, &N::baseBagIndex),
                At(63, 1, &N::initSilverCount), At(64, 1, &N::nationShopTypeWeight),
                At(65, 2, &N::equipLv2WeightParam), At(66, 2, &N::equipLv3WeightParam),
                At(68, 1, &N::enemyGemCount));
    // The row and column passed to these checks repeat the positions read above; move both
    // together, or errors point at the wrong cell.
    RequireTypeWeights(s, table.nationShopTypeWeight, 64, 1);
    RequireLevelWeights(s, table.equipLv2WeightParam, 65, 2);
    RequireLevelWeights(s, table.equipLv3WeightParam, 66, 2);
    // This check sees the sheet's 1-based numbers, so it has to run before the shift below.
    s.RequireList(table.baseBagIndex, 62, 1, boardslots::kStartingBag);
    for (int32_t& cell : table.baseBagIndex) --cell;  // 1-based in the sheet
    // The count in (69, 1) governs these lists, which stay parallel: one index means the same buff
    // in each of them.
    s.ReadRecords(table, s.Int(69, 1), Row(71, &N::buffNameList), Row(72, &N::buffContentList),
                  Row(73, &N::buffWeightList, "+"), Row(74, &N::buffParamList),
                  Row(75, &N::buffParamTypeList), Row(76, &N::turnShowParamIndexList),
                  Row(77, &N::turnShowParamSymbolList));
    s.RequireUnique(table.buffNameList, 71);
    // The day draws six pieces; the wheel three prizes among six slots.
    RequireNationDay(s, table, EquipManager::Instance()->nameList, 6);
    // Indexes the parallel buff lists together, so it must follow the record read above.
    RequireNationBuffs(s, table, 3, 6);
    s.ReadCells(table, At(78, 1, &N::avataRate), At(79, 1, &N::nationNoSpList),
                At(80, 1, &N::nationPlayerMaxHp));
    if (!s.ok()) return false;
    // InitData can still refuse a table that passed here. The table is moved away, so nothing may
    // read it afterwards.
    return Kept(NationMatchManager::Instance()->InitData(std::move(table)),
                "the national match refused sheet \"全国大赛\"");
}

}  // namespace game
