#pragma once
// The five currencies between battles and the reward dictionaries: grants, all-or-
// nothing spends, and the reward-type lookups for pictures, prices and texts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "economy/money_tables.h"
#include "engine/base/ordered_map.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// Reward key to count, granted in insertion order.
using RewardDic = engine::OrderedMap<std::string, int32_t>;

class MoneyManager : public Singleton<MoneyManager> {
  public:
    // Saved.
    float goldCount = 0.f;      // "金币"
    float gemCount = 0.f;       // "钻石"
    int32_t tiliCount = 30;     // "体力"
    int32_t adTicketCount = 0;  // "免广告券"
    int32_t roleMeatCount = 0;  // "肉块"

    // The reward-type table (sheet "货币"), keyed by reward key.
    engine::OrderedMap<std::string, std::string> rewardSpritesDic, rewardSpriteBgDic,
        rewardDescribeDic;
    engine::OrderedMap<std::string, float> rewardGoldValueDic, rewardGemValueDic;

    // Scene-set.
    std::vector<std::string> rewardSpriteArr;    // icons in the sheet's column order
    std::vector<std::string> rewardBgSpriteArr;  // rarity backgrounds, index rarity - 1
    std::string adSprite;
    // Templates of the reward feedback; those the scene leaves unset are taken from
    // the reward pop-up's "templates" node by Init.
    engine::Ref<engine::GameObject> rewardCell;         // children "bg", "target", "count", "frag"
    engine::Ref<engine::GameObject> rewardPopBaozhaPs;  // burst shown as the pop-up opens
    engine::Ref<engine::GameObject> flyGold, flyGem, flyTili, flySilver;
    engine::Ref<engine::GameObject> countTextTrans;  // a label with hidden "利息", "金币", "钻石"

    // Found by Init under the canvas.
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::Text> goldText, gemText, tiliText, adTicketText1;
    engine::Ref<engine::Text> adTicketText2;  // the battle HUD's ticket count
    engine::Ref<engine::Text> silverText;     // the battle HUD's silver, a flight target
    engine::Ref<engine::GameObject> rewardPop;

    // Receiver of sheet "货币": the five reward-type dictionaries, keyed by reward key
    // (icon and background from the scene-set arrays by column and rate).
    void InitData(MoneyTable table);
    // Binds the counters and the top bar's "+" buttons, and draws the counters.
    void Init();
    void UpdateGold();
    void UpdateGem();
    void UpdateTili();
    void UpdateAdTicket();

    // Adds count of a currency; stamina, tickets and meat as whole numbers. A key
    // that is not a currency changes no balance (the analytics event still goes).
    void GetMoney(const std::string& type, float count, bool withAnima, const std::string& from);
    // All or nothing: false, and nothing spent, when the balance is short or the key
    // is not a currency.
    bool UseMoney(const std::string& type, float count, const std::string& from);
    void GetGold(float count, bool whitAnima, const std::string& from);
    void GetGem(float count, bool whitAnima, const std::string& from);
    void GetTili(int32_t count, bool whitAnima, const std::string& from);
    void GetAdTicket(int32_t count, bool whitAnima, const std::string& from);
    void GetRoleMeat(int32_t count, bool whitAnima, const std::string& from);
    bool UseGold(float count, const std::string& from);
    bool UseGem(float count, const std::string& from);
    bool UseTili(int32_t count, const std::string& from);
    bool UseAdTicket(int32_t count, const std::string& from);
    bool UseRoleMeat(int32_t count, const std::string& from);
    // Grants a whole dictionary in its order and returns what was granted, each key
    // once with its counts summed: random fragments as the pieces drawn, ticket packs
    // as their tickets. Keys of no known kind are skipped.
    RewardDic GetRewardFromDic(const RewardDic& dic, const std::string& from);
    // Whether GetRewardFromDic grants something for the key: a currency, a random
    // fragment, a ticket pack, or the fragments of a piece or a role that exists.
    bool IsRewardKey(const std::string& key) const;
    bool CheckEnoughAdTicket(int32_t count) const { return adTicketCount >= count; }

    // Reward-type lookups: the table first, then the fragment forms, then the gold row.
    std::string GetRewardSprite(const std::string& type) const;
    std::string GetRewardSpriteBg(const std::string& type) const;
    float GetRewardGoldValue(const std::string& type) const;
    float GetRewardGemValue(const std::string& type) const;
    std::string GetRewardDescribeValue(const std::string& type) const;
    // Fills a reward cell: background, icon, the count, and the fragment mark for
    // any key holding "碎片".
    void InitRewardCell(engine::GameObject* rewardCellNode, const std::string& cellName,
                        int32_t cellCount) const;
    // Fills a reward cell with the key's background and icon, the count text and the
    // fragment mark as asked.
    void FillRewardCell(engine::GameObject* cell, const std::string& key, const std::string& count,
                        bool showFrag) const;

    // The reward pop-up: one cell per entry, growing one after another; the first
    // close press while they grow only hurries them. An empty dictionary shows
    // nothing and never runs closeAction.
    void OpenCommonRewardPop(const RewardDic& rewardDic, std::function<void()> closeAction);
    // Currency icons fly to their counter (game time).
    void FlyMoney(const std::string& type, engine::GameObject* startTrans);
    void FlyAnima(engine::GameObject* endUi, engine::GameObject* targetFly, int32_t number,
                  engine::GameObject* startTrans);
    // A floating symbol + count at startTrans: type 1 interest, 2 gold, 3 gems, else plain.
    void ShowCountText(engine::GameObject* startTrans, int32_t count, int32_t type,
                       const std::string& symbol);
    // The first active image named "adIcon" under btn shows the ticket when one may
    // replace the ad and one is held, else the ad symbol.
    void RefreshAdIcon(engine::GameObject* btn, bool couldUseTicket);
    void RefreshAdIcon(engine::Image* adIcon, bool couldUseTicket);

    static void Describe(engine::TypeBuilder<MoneyManager>& b);

  private:
    struct RewardPopOpening;
    engine::Routine RewardAppearIe(std::shared_ptr<RewardPopOpening> opening);
    void FindTemplates();
};

}  // namespace game
