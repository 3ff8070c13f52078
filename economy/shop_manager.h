#pragma once
// The shop tab's state and tables, and the game-wide weighted random choice.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "economy/shop_tables.h"
#include "engine/base/shared.h"

namespace game {

// The shop's tables are the workbook's, kept as they load.
class ShopManager : public Singleton<ShopManager>, public ShopTable {
  public:
    // Saved (the save record holds the same lists).
    int32_t remainFreeGemCount = 3;
    int32_t curFreeGemAdTime = -1;  // seconds of the gem ad cooldown; -1 none
    bool hasClaimFreeGem = false;
    engine::Shared<std::vector<std::string>> dailySaleList;  // "name_count_priceType_discount"
    engine::Shared<std::vector<bool>> dailySaleBuyState;
    int32_t drawLevel = 1;
    int32_t drawExp = 0;
    int32_t drawExtraExp = 0;
    bool hasClaimNormalAdBox = false;
    bool hasClaimGaojiAdBox = false;
    int32_t remainFreeGoldCount = 3;
    int32_t curFreeGoldAdTime = -1;
    bool hasClaimFreeGold = false;
    int32_t normalDrawFreeTime = -1;  // at or below 0: the normal box is free now
    int32_t curDailyRefreshCount = 0;
    int32_t gaojiAdCurCount = 0;

    // Set by the battle's loader ("公式与参数" row 2 columns 13 and 14).
    int32_t maxDailyRefreshCount = 0;
    int32_t gaojiAdNeedCount = 0;

    engine::RoutineHandle freeGemAdCdCorou, freeNormalAdCdCorou, freeGaojiAdCdCorou,
        freeGoldAdCdCorou, freeNormalCdCorou;

    // The tab and its pop-ups, found by Init under the canvas.
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> shopScroll;  // "MainTab/ShopTab/scroll"
    engine::Ref<engine::GameObject> dailyShopTrans, drawEquipTrans, goldShopTrans;
    engine::Ref<engine::GameObject> buyPop, drawAnimaPop, drawLevelPop, drawPoolPop, drawInfoPop,
        drawLevelUpPop;
    // Scene-set.
    engine::Ref<engine::GameObject> equipFragCell;  // a cell of the draw-pool list
    // Box opening: 0 falling box, 1 ring, 2 title, 3 stars, 4 light.
    std::vector<engine::Ref<engine::GameObject>> drawAnimaTrans;
    // Draw level-up: 2 the level badge, 3 the panel that fades in.
    std::vector<engine::Ref<engine::GameObject>> drawLvAnimaTrans;
    std::vector<std::string> boxSprite;  // per box index

    // Receiver of sheets "每日商店", "商城" and three cells of "公式与参数".
    void InitData(ShopTable table);
    void Init();
    // Weighted choice: r uniform in [0, total]; the first index whose running sum
    // exceeds r, else 0 (all weights 0, or a draw equal to the total).
    int32_t GetWeightIndex(const std::vector<float>& weightArr) const;
    // The same choice for a given draw r.
    static int32_t WeightIndexAt(const std::vector<float>& weightArr, float r);
    // 1 or 2 with equal odds.
    int32_t GetBagTwoIndex() const;
    // Takes the time away off the three cooldowns.
    void OfflineRevive();
    void OfflineRevive(int64_t awaySeconds);
    void RefreshDailySale(bool isDailyRefresh);
    // Redraws the whole tab: the daily shop, the draw boxes, the gold shop.
    void UpdateShop();
    void UpdateDailyShop();
    void UpdateDrawShop();
    void UpdateGoldShop();
    // Opens the shop tab and scrolls to "每日商店" (top), "抽卡" (middle) or "金币"
    // (bottom); any other target only opens the tab.
    void MoveToTarget(const std::string& target);
    // The free gem, free gold and free box dots, and the tab bar's dot over them.
    void UpdateTip();
    int32_t GetFreeGemMaxAdCount() const { return freeGemMaxAdCount; }
    int32_t GetFreeGoldMaxAdCount() const { return goldAdMaxCount; }

    static void Describe(engine::TypeBuilder<ShopManager>& b);

  private:
    // Counts a cooldown down by one every second of real time, to -1.
    void RestartCooldown(int32_t& counter, engine::RoutineHandle& handle, const char* name);
};

}  // namespace game
