#pragma once
// The five currencies between battles and the reward dictionaries: grants, all-or-
// nothing spends, and the reward-type lookups for pictures, prices and texts.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/core/ordered_map.h"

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
    engine::Ref<engine::GameObject> rewardCell;  // reward-cell template
    engine::Ref<engine::GameObject> silverText;  // the battle's silver counter

    void Init();
    // Adds count of a currency; stamina, tickets and meat as whole numbers. A key
    // that is not a currency changes nothing.
    void GetMoney(const std::string& type, float count, bool withAnima, const std::string& from);
    // All or nothing: false, and nothing spent, when the balance is short or the key
    // is not a currency.
    bool UseMoney(const std::string& type, float count, const std::string& from);
    // Grants a whole dictionary and returns what was granted, each key once.
    RewardDic GetRewardFromDic(const RewardDic& dic, const std::string& from);
    bool CheckEnoughAdTicket(int32_t count) const { return adTicketCount >= count; }

    std::string GetRewardSprite(const std::string& type) const;
    std::string GetRewardSpriteBg(const std::string& type) const;

    void OpenCommonRewardPop(const RewardDic& rewardDic, std::function<void()> closeAction);
    void FlyMoney(const std::string& type, engine::GameObject* startTrans);
    void ShowCountText(engine::GameObject* startTrans, int32_t count, int32_t type,
                       const std::string& symbol);
    void RefreshAdIcon(engine::GameObject* btn, bool couldUseTicket);

    static void Describe(engine::TypeBuilder<MoneyManager>& b);
};

}  // namespace game
