// Loaders of the online sheets: invite rewards and the national match.
#include "core/game_data_manager.h"
#include "core/sheet_reader.h"
#include "online/invite_manager.h"
#include "online/nation_match_manager.h"

namespace game {

bool GameDataManager::InitInviteRewardData() {
    SheetReader s(Book(), "邀请奖励", loadError_);
    std::vector<int32_t> thresholds;
    engine::OrderedMap<int32_t, StrIntDic> rewards;
    for (size_t c = 1; s.More(c, s.Count()); ++c) {
        thresholds.push_back(s.Int(1, c));
        rewards.insert(thresholds.back(), s.StrIntDic(2, c));
    }
    s.RequireUnique(thresholds, 1);
    if (!s.ok()) return false;
    InviteManager::Instance()->rewardData = std::move(rewards);
    return true;
}

bool GameDataManager::InitNationMatchData() {
    using WaveList = NationMatchManager::WaveList;
    constexpr size_t kWavesPerMap = 51;  // rows 3 to 53; the last is the reward wave
    SheetReader s(Book(), "全国大赛", loadError_);
    std::vector<int32_t> mapBattleIndex;
    std::vector<WaveList> enemyInfo;
    for (size_t c = 1; s.More(c, s.Count()); ++c) {
        mapBattleIndex.push_back(s.IntArrOf(2, c, 2)[1]);
        WaveList waves;
        for (size_t w = 0; w < kWavesPerMap; ++w) waves.push_back(s.StringArr(3 + w, c, "+"));
        enemyInfo.push_back(std::move(waves));
    }
    std::vector<int32_t> rewardWaves;
    engine::OrderedMap<int32_t, int32_t> waveRewards;
    const int32_t rewardCount = s.Int(55, 1);
    for (size_t c = 1; s.More(c, rewardCount); ++c) {
        rewardWaves.push_back(s.Int(56, c));
        waveRewards.insert(rewardWaves.back(), s.Int(57, c));
    }
    s.RequireUnique(rewardWaves, 56);
    const int32_t freeRuns = s.Int(58, 1), adRuns = s.Int(59, 1);
    const int32_t unlockChapter = s.Int(60, 1), equipRefreshes = s.Int(61, 1);
    std::vector<int32_t> baseBag = s.IntArr(62, 1);
    for (int32_t& cell : baseBag) --cell;  // 1-based in the sheet
    const int32_t initSilver = s.Int(63, 1);
    std::vector<float> shopWeights = s.FloatArr(64, 1);
    std::vector<float> lv2Weights = s.FloatArr(65, 2), lv3Weights = s.FloatArr(66, 2);
    const float gemsPerKill = s.Float(68, 1);
    std::vector<std::string> buffNames, buffContents;
    std::vector<std::vector<float>> buffWeights;
    std::vector<std::vector<std::vector<float>>> buffParams;
    std::vector<std::vector<int32_t>> buffParamTypes;
    std::vector<int32_t> showIndex, showSymbol;
    const int32_t buffCount = s.Int(69, 1);
    for (size_t c = 1; s.More(c, buffCount); ++c) {
        buffNames.push_back(s.Text(71, c));
        buffContents.push_back(s.Text(72, c));
        buffWeights.push_back(s.FloatArr(73, c, "+"));
        buffParams.push_back(s.FloatListArr(74, c));
        buffParamTypes.push_back(s.IntArr(75, c));
        showIndex.push_back(s.Int(76, c));
        showSymbol.push_back(s.Int(77, c));
    }
    s.RequireUnique(buffNames, 71);
    const float avataRate = s.Float(78, 1);
    std::vector<std::string> noSp = s.StringArr(79, 1, "_");
    const float playerMaxHp = s.Float(80, 1);
    if (!s.ok()) return false;
    if (!NationMatchManager::Instance()->InitData(
            std::move(mapBattleIndex), std::move(enemyInfo), std::move(waveRewards), freeRuns,
            adRuns, unlockChapter, equipRefreshes, std::move(baseBag), initSilver,
            std::move(shopWeights), std::move(lv2Weights), std::move(lv3Weights), gemsPerKill,
            std::move(buffNames), std::move(buffContents), std::move(buffWeights),
            std::move(buffParams), std::move(buffParamTypes), std::move(showIndex),
            std::move(showSymbol), avataRate, std::move(noSp), playerMaxHp)) {
        loadError_ = "the national match refused sheet \"全国大赛\"";
        return false;
    }
    return true;
}

}  // namespace game
