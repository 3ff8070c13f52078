#pragma once
// The shop tab's state and tables, and the game-wide weighted random choice.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "economy/shop_tables.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"

namespace game {

// A fragment quality whose count rises from one draw level to another.
struct DrawGain {
    int32_t quality = 0;  // 1 .. 3
    int32_t count = 0;
};

// The highest contents index holding at least 1 (0 when none): the box's label.
int32_t DrawGuaranteeIndex(const std::vector<int32_t>& contents);
// Up to three gains of the qualities 1, 2, 3 in order; gold is not compared.
std::vector<DrawGain> DrawGains(const std::vector<int32_t>& cur, const std::vector<int32_t>& last);
// "每个装备碎片的概率：" + the uniform share with two decimals + "%".
std::string DrawPoolRateText(size_t unlockedCount);
// Items of an open: 1 for the gold entry plus every fragment.
int32_t DrawAnimaItemCount(const engine::OrderedMap<std::string, int32_t>& rewardList);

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
    // Takes the time away off the three cooldowns, restarts the routines of those
    // still running, and always restarts the midnight countdown.
    void OfflineRevive();
    void OfflineRevive(int64_t awaySeconds);
    // The countdown routines; the caller keeps the handle and stops the old one.
    engine::Routine FreeGemAdCdIe();
    engine::Routine FreeGoldAdCdIe();
    engine::Routine FreeNormalCdIe();
    engine::Routine FreeGaojiAdCdIe();
    // Rolls a new set of daily-shop entries, all unbought; the day's roll puts the
    // two fixed ad offers in slots 0 and 1. Neither redraws nor saves.
    void RefreshDailySale(bool isDailyRefresh);
    // Drops saved entries and flags that cannot be read and brings the draw level
    // into range; run by Init before the first drawing.
    void ReadSavedState();
    // Redraws the whole tab: the daily shop, the draw boxes, the gold shop.
    void UpdateShop();
    void UpdateDailyShop();
    void UpdateDrawShop();
    void UpdateGoldShop();
    // The buy pop-up shared by the daily shop and the gold shop: pays moneyCount of
    // moneyType (or an ad), runs endAction, then gives the item.
    void OpenBuyPop(const std::string& cellName, int32_t cellCount, const std::string& moneyType,
                    int32_t moneyCount, std::function<void()> endAction, const std::string& from);

    // Gems asked by gold-shop cell 1 or 2: truncate((gem value of gold x count) x factor).
    int32_t GoldCellPrice(size_t cell) const;

    // Draw boxes: 0 the normal box, 1 the advanced one.
    // Adds draw experience, at most one level a call; true when the level rose.
    bool GetDrawExp(int32_t exp);
    void OpenDrawLevelPop();
    void OpenDrawInfoPop(int32_t boxIndex, engine::GameObject* gemTrans,
                         engine::GameObject* adTrans, engine::GameObject* freeTrans);
    void OpenDrawPoolPop(int32_t rate);
    void OpenDrawAnimaPop(int32_t boxIndex,
                          const engine::OrderedMap<std::string, int32_t>& rewardList,
                          bool couldLevelUp);
    void OpenDrawLevelUpPop();
    // What curLevel adds over lastLevel, per box (at level 1 the "+ 0" cells).
    void InitDrawAddTrans(engine::GameObject* normalTrans, engine::GameObject* gaojiTrans,
                          int32_t curLevel, int32_t lastLevel);
    // Pays out one open of a box at the current level and adds its experience.
    void OpenBox(int32_t boxIndex, int32_t exp, const std::string& source);
    int32_t DrawLevelCount() const { return static_cast<int32_t>(drawLevelExpList.size()); }
    // The contents of a box at a draw level: gold, then fragments of quality 1, 2, 3.
    std::vector<int32_t> DrawContents(int32_t boxIndex, int32_t level) const;
    // Opens the shop tab and scrolls to "每日商店" (top), "抽卡" (middle) or "金币"
    // (bottom); any other target only opens the tab.
    void MoveToTarget(const std::string& target);
    // The free gem, free gold and free box dots, and the tab bar's dot over them.
    void UpdateTip();
    int32_t GetFreeGemMaxAdCount() const { return freeGemMaxAdCount; }
    int32_t GetFreeGoldMaxAdCount() const { return goldAdMaxCount; }

    static void Describe(engine::TypeBuilder<ShopManager>& b);

  private:
    void RestartRoutine(engine::RoutineHandle& handle, engine::Routine routine, const char* name);
    void GrantFreeGem();
    void GrantFreeGold();
    void GiveBoughtItem(const std::string& cellName, int32_t cellCount, const std::string& from);
    void DrawBoxPanel(int32_t boxIndex, engine::GameObject* panel);
    void ShowDrawLevel(int32_t level);
};

}  // namespace game
