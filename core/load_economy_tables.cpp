// Loaders of the economy sheets: currencies, stamina, chapters, the shop, the two
// challenges and the newcomer event.
#include "core/game_data_manager.h"
#include "core/sheet_reader.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"

namespace game {

namespace {

using WaveList = std::vector<std::vector<std::string>>;

// 1-based bag cell numbers as the battle keeps them, 0-based.
std::vector<int32_t> ZeroBased(std::vector<int32_t> cells) {
    for (int32_t& cell : cells) --cell;
    return cells;
}

}  // namespace

bool GameDataManager::InitMoneyData() {
    SheetReader s(Book(), "货币", loadError_);
    std::vector<std::string> keys, describes;
    std::vector<int32_t> rates;
    std::vector<float> gold, gem;
    for (size_t c = 1; s.More(c, s.Count()); ++c) {
        keys.push_back(s.Text(1, c));
        rates.push_back(s.Int(2, c));
        gold.push_back(s.Float(3, c));
        gem.push_back(s.Float(4, c));
        describes.push_back(s.Text(5, c));
    }
    s.RequireUnique(keys, 1);
    if (!s.ok()) return false;
    MoneyManager::Instance()->InitData(std::move(keys), std::move(rates), std::move(gold),
                                       std::move(gem), std::move(describes));
    return true;
}

bool GameDataManager::InitTiliData() {
    SheetReader s(Book(), "体力", loadError_);
    int32_t v[8];
    for (size_t r = 0; r < 8; ++r) v[r] = s.Int(r, 1);
    // Regeneration and its catch-up divide by the seconds per point.
    if (s.ok() && v[2] <= 0) s.Fail(2, 1, "the seconds per stamina point must be positive");
    if (!s.ok()) return false;
    TiliManager::Instance()->InitData(v[0], v[1], v[2], static_cast<float>(v[3]), v[4], v[5], v[6],
                                      v[7]);
    return true;
}

bool GameDataManager::InitZhangjieData() {
    SheetReader s(Book(), "关卡", loadError_);
    std::vector<std::string> names;
    std::vector<int32_t> waves, mapIndex, enterMapIndex;
    std::vector<std::vector<int32_t>> rewardLevels;
    std::vector<std::vector<StrIntDic>> rewards;
    std::vector<std::vector<float>> shopWeights;
    std::vector<WaveList> enemyInfo;
    for (size_t c = 1; s.More(c, s.Count()); ++c) {
        names.push_back(s.Text(2, c));
        const int32_t waveCount = s.Int(3, c);
        waves.push_back(waveCount);
        rewardLevels.push_back(s.IntArr(4, c));
        rewards.push_back({s.StrIntDic(5, c), s.StrIntDic(6, c), s.StrIntDic(7, c)});
        shopWeights.push_back(s.FloatArr(8, c));
        const std::vector<int32_t> maps = s.IntArrOf(9, c, 2);
        enterMapIndex.push_back(maps[0]);
        mapIndex.push_back(maps[1]);
        // Exactly the chapter's wave count of rows, so its count and its list agree.
        WaveList chapter;
        for (size_t w = 0; s.More(w + 1, waveCount); ++w)
            chapter.push_back(s.StringArr(10 + w, c, "+"));
        enemyInfo.push_back(std::move(chapter));
    }
    if (!s.ok()) return false;
    ZhangjieManager::Instance()->InitData(std::move(names), std::move(waves),
                                          std::move(rewardLevels), std::move(rewards),
                                          std::move(shopWeights), std::move(mapIndex),
                                          std::move(enterMapIndex), std::move(enemyInfo));
    return true;
}

bool GameDataManager::InitShopData() {
    SheetReader daily(Book(), "每日商店", loadError_);
    const int32_t freeGemMaxAdCount = daily.Int(0, 1);
    const int32_t freeGemMaxAdCd = daily.Int(1, 1);
    const float freeGemRewardCount = daily.Float(2, 1);
    std::vector<dailySaleData> sales;
    // Ten rows per sale slot from row 4; the tenth row of a block is free.
    const int32_t slotCount = daily.Int(3, 1);
    for (size_t k = 0; daily.More(k + 1, slotCount); ++k) {
        const size_t at = 10 * k + 4;
        dailySaleData sale;
        const int32_t typeCount = daily.Int(at, 1);
        for (size_t c = 1; daily.More(c, typeCount); ++c) {
            sale.saleType.push_back(daily.Text(at + 1, c));
            sale.saleWeight.push_back(daily.Float(at + 2, c));
            sale.saleCountList.push_back(daily.IntArr(at + 3, c));
            sale.saleCountWeightList.push_back(daily.FloatArr(at + 4, c));
            sale.salePriceTypeList.push_back(daily.StringArr(at + 5, c, "_"));
            sale.salePriceTypeWeightList.push_back(daily.FloatArr(at + 6, c));
            sale.saleDiscountList.push_back(daily.FloatArr(at + 7, c));
            sale.saleDiscountWeightList.push_back(daily.FloatArr(at + 8, c));
        }
        sales.push_back(std::move(sale));
    }
    SheetReader params(Book(), "公式与参数", loadError_);
    const float minFragExtraWeight = params.Float(2, 22);
    std::vector<int32_t> ticketPackCounts = params.IntArr(13, 1);
    std::vector<float> ticketPackWeights = params.FloatArr(14, 1);
    SheetReader shop(Book(), "商城", loadError_);
    std::vector<std::string> boxNames;
    std::vector<int32_t> freeDrawTimes, levelExp;
    std::vector<float> drawPrices, goldCounts, goldDiscounts;
    const int32_t boxCount = shop.Int(0, 1);
    for (size_t b = 1; shop.More(b, boxCount); ++b) {
        boxNames.push_back(shop.Text(1, b));
        freeDrawTimes.push_back(shop.Int(2, b));
        drawPrices.push_back(shop.Float(3, b));
    }
    const int32_t levelCount = shop.Int(14, 1);
    std::vector<std::vector<std::vector<int32_t>>> drawRewards;
    for (size_t b = 1; shop.More(b, boxCount); ++b) {
        std::vector<std::vector<int32_t>> levels;
        for (size_t l = 0; shop.More(l + 1, levelCount); ++l)
            levels.push_back(shop.IntArr(4 + l, b));
        drawRewards.push_back(std::move(levels));
    }
    for (size_t l = 1; shop.More(l, levelCount); ++l) levelExp.push_back(shop.Int(16, l));
    for (size_t i = 1; i <= 3; ++i) {
        goldCounts.push_back(shop.Float(17, i));
        goldDiscounts.push_back(shop.Float(18, i));
    }
    const int32_t goldAdMaxCount = shop.Int(19, 1);
    if (!shop.ok()) return false;
    ShopManager::Instance()->InitData(
        freeGemMaxAdCount, freeGemMaxAdCd, freeGemRewardCount, std::move(sales),
        std::move(freeDrawTimes), std::move(drawPrices), std::move(drawRewards),
        std::move(levelExp), std::move(goldCounts), std::move(goldDiscounts), goldAdMaxCount,
        std::move(boxNames), std::move(ticketPackCounts), std::move(ticketPackWeights),
        minFragExtraWeight);
    return true;
}

bool GameDataManager::InitDungeonData() {
    DungeonManager* dungeon = DungeonManager::Instance();
    // The daily challenge ("每日挑战"): per-box values in columns 1 to 4, per-map values too.
    SheetReader dc(Book(), "每日挑战", loadError_);
    std::vector<int32_t> levelWaves = dc.IntArr(0, 1);
    std::vector<float> levelBases = dc.FloatArr(1, 1);
    std::vector<int32_t> treasureNeed;
    std::vector<std::vector<std::vector<int32_t>>> treasureRewards;
    for (size_t box = 1; box <= 4; ++box) {
        treasureNeed.push_back(dc.Int(4, box));
        std::vector<std::vector<int32_t>> rules;  // gold, gems, random fragments of rate 1 to 3
        for (size_t r = 7; r <= 11; ++r) rules.push_back(dc.IntArr(r, box));
        treasureRewards.push_back(std::move(rules));
    }
    const int32_t enemyJifen = dc.Int(13, 1), bossJifen = dc.Int(14, 1);
    const std::vector<int32_t> buffCounts = dc.IntArrOf(15, 1, 2);  // bonuses, handicaps
    std::vector<int32_t> upIds, downIds;
    std::vector<std::vector<float>> upValues, downValues;
    for (size_t c = 1; dc.More(c, buffCounts[0]); ++c) {
        upIds.push_back(dc.Int(17, c));
        upValues.push_back(dc.FloatArr(18, c));
    }
    for (size_t c = 1; dc.More(c, buffCounts[1]); ++c) {
        downIds.push_back(dc.Int(19, c));
        downValues.push_back(dc.FloatArr(20, c));
    }
    std::vector<float> dcShopWeights = dc.FloatArr(21, 1);
    std::vector<int32_t> dcMapEnter, dcMapBattle;
    std::vector<WaveList> dcWaves;
    for (size_t m = 1; m <= 4; ++m) {
        const std::vector<int32_t> maps = dc.IntArrOf(23, m, 2);
        dcMapEnter.push_back(maps[0]);
        dcMapBattle.push_back(maps[1]);
        WaveList waves;
        for (size_t w = 0; w < 10; ++w) waves.push_back(dc.StringArr(24 + w, m, "+"));
        dcWaves.push_back(std::move(waves));
    }
    std::vector<std::string> dcNoSp = dc.StringArr(35, 1, "_");
    const int32_t dcFree = dc.Int(36, 1), dcAd = dc.Int(37, 1), dcUnlock = dc.Int(38, 1);
    const int32_t dcTili = dc.Int(39, 1), dcFreeRoll = dc.Int(40, 1);
    std::vector<int32_t> dcBag = ZeroBased(dc.IntArr(41, 1));
    std::vector<int32_t> blockKeys;
    engine::OrderedMap<int32_t, std::vector<int32_t>> blockedCells;
    const int32_t blockSets = dc.Int(42, 1);
    for (size_t c = 1; dc.More(c, blockSets); ++c) {
        blockKeys.push_back(dc.Int(43, c));
        blockedCells.insert(blockKeys.back(), dc.IntArr(44, c));
    }
    dc.RequireUnique(blockKeys, 43);
    const int32_t dcSilver = dc.Int(45, 1);

    // The gold challenge ("一站到底"): per-map values in columns 1 to its map count.
    SheetReader gold(Book(), "一站到底", loadError_);
    std::vector<float> goldShopWeights = gold.FloatArr(0, 1);
    const int32_t goldMaps = gold.Int(1, 1);
    std::vector<int32_t> goldMapEnter, goldMapBattle;
    std::vector<WaveList> goldWaves;
    for (size_t m = 1; gold.More(m, goldMaps); ++m) {
        const std::vector<int32_t> maps = gold.IntArrOf(3, m, 2);
        goldMapEnter.push_back(maps[0]);
        goldMapBattle.push_back(maps[1]);
        goldWaves.push_back({gold.StringArr(4, m, "+")});  // the map's only wave
    }
    int32_t g[5];
    for (size_t r = 5; r <= 9; ++r) g[r - 5] = gold.Int(r, 1);
    std::vector<int32_t> goldBag = ZeroBased(gold.IntArr(10, 1));
    const int32_t goldSilver = gold.Int(11, 1), goldTime = gold.Int(12, 1);
    const int32_t goldMinEnemy = gold.Int(13, 1);
    const float goldRewardParam = gold.Float(15, 1);
    const int32_t goldSilverAds = gold.Int(16, 1);

    // The modifier texts ("每日挑战词条"), by modifier id.
    SheetReader words(Book(), "每日挑战词条", loadError_);
    std::vector<int32_t> ids;
    engine::OrderedMap<int32_t, std::string> describes;
    engine::OrderedMap<int32_t, std::vector<int32_t>> valueTypes;
    for (size_t c = 1; words.More(c, words.Count()); ++c) {
        ids.push_back(words.Int(1, c));
        describes.insert(ids.back(), words.Text(3, c));
        valueTypes.insert(ids.back(), words.IntArr(4, c));
    }
    words.RequireUnique(ids, 1);

    // Points per monster kind: row 13 for the daily challenge, row 15 for the gold one.
    SheetReader monsters(Book(), "怪物", loadError_);
    std::vector<int32_t> dcPoints;
    std::vector<float> goldPoints;
    for (size_t c = 1; monsters.More(c, monsters.Count()); ++c) {
        dcPoints.push_back(monsters.Int(13, c));
        goldPoints.push_back(monsters.Float(15, c));
    }
    if (!monsters.ok()) return false;

    dungeon->InitData(
        std::move(levelWaves), std::move(levelBases), std::move(treasureNeed),
        std::move(treasureRewards), enemyJifen, bossJifen, std::move(dcShopWeights),
        std::move(dcMapEnter), std::move(dcMapBattle), std::move(dcWaves), std::move(dcNoSp),
        dcFree, dcAd, dcUnlock, dcTili, dcFreeRoll, std::move(dcBag), std::move(describes),
        std::move(valueTypes), std::move(upIds), std::move(upValues), std::move(downIds),
        std::move(downValues), std::move(blockedCells), dcSilver, std::move(dcPoints));
    dungeon->InitGoldData(std::move(goldShopWeights), goldMaps, std::move(goldMapEnter),
                          std::move(goldMapBattle), std::move(goldWaves), g[0], g[1], g[2], g[3],
                          g[4], std::move(goldBag), goldSilver, std::move(goldPoints), goldTime,
                          goldMinEnemy, goldRewardParam, goldSilverAds);
    return true;
}

bool GameDataManager::InitNewComerRewardData() {
    SheetReader s(Book(), "新人闯关礼", loadError_);
    std::vector<int32_t> keys;
    engine::OrderedMap<int32_t, std::string> rewards;
    for (size_t c = 1; s.More(c, s.Count()); ++c) {
        keys.push_back(s.Int(1, c));
        rewards.insert(keys.back(), s.Text(2, c));
    }
    s.RequireUnique(keys, 1);
    const int32_t days = s.Int(3, 1);
    if (!s.ok()) return false;
    NewcomerManager::Instance()->InitData(std::move(rewards), days);
    return true;
}

}  // namespace game
