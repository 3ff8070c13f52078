#pragma once
// The battle's shop and its silver. Silver buys refreshes; each refresh fills the
// strip with goods that cost nothing to take: equipment pieces, money bags and bag
// pieces. The shop also gives the silver a wave brings: its treasure, the interest
// on the silver held and the money bags' payouts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/scene/type_info.h"

namespace engine {
class Text;
}

namespace game {

class BattleEquipShop : public Singleton<BattleEquipShop> {
  public:
    // Goods types.
    static constexpr int kEquipGood = 0, kMoneyBagGood = 1, kBagGood = 2;
    static constexpr int kMoneyBagIndex = 6;
    // The interest a wave gives is capped.
    static constexpr float kMaxLixi = 30;

    float goldCount = 0;
    float waveGoldCount = 0;  // the silver at the start of the preparation phase
    engine::Ref<engine::Text> goldText;
    int32_t rollCount = 0;  // normal refreshes since one offered a bag piece
    bool firstRefresh = true;
    bool cheatLevel4 = false;
    std::vector<engine::Ref<engine::GameObject>> equipArr;   // piece template per equipment
    std::vector<engine::Ref<engine::GameObject>> bagAddArr;  // bag piece template per index
    std::vector<std::vector<float>> typeWeightList;          // per chapter: types 0, 1, 2
    std::vector<float> bagWeightArr;

    void Init(engine::Text* goldText);
    void InitOffline(engine::Text* goldText, float gold);
    void UpdateGold();
    void GetGold(float count);
    // Spends when enough is held; false and nothing spent otherwise.
    bool UseGold(float count);
    void LoseGold(float count);
    bool CheckGoldIsEnough(float count) const;
    float GetRollPrice() const;
    void AddRollCount();

    void RefreshEquip(bool isFree, bool extraEquip);
    // Rebuilds the strip from a saved goods list.
    void RefreshEquipOffline(const std::vector<std::string>& goodsList);
    // One more good without clearing the strip, or null.
    engine::GameObject* AddExtraGoods(const std::string& type, const std::string& goodsName);
    engine::GameObject* GenerateBag(int32_t index, bool isLucky);
    // One of the equipment kinds in the bag, uniformly; -1 with an empty bag.
    int32_t GetInBagEquip() const;

    float GetWaveRewardTreasure() const;
    float GetWaveRewardLixi() const;
    float GetWaveRewardQiandai() const;
    // The money bags' payout at the start of a preparation phase.
    void QiandaiAnima();

    // The weights of merge levels 1 to 3 at the wave now.
    std::vector<float> LevelWeights() const;
    static std::vector<float> LevelWeightsAt(int32_t wave, const std::vector<float>& a,
                                             const std::vector<float>& b, float luck);

    static void Describe(engine::TypeBuilder<BattleEquipShop>& b);

  private:
    // A piece from equipArr[index] in the strip; level 3 is ad-locked.
    engine::GameObject* MakeEquip(int32_t index, int32_t level);
    // The strip's good of a goods-list entry, or null (with a warning) for a bad one.
    engine::GameObject* MakeGood(const std::string& entry);
    void LayOutSoon();
    // The tutorial's fixed refreshes; true when one ran.
    bool GuideRefresh();
    // At tutorial position 3.1 a rebuild lays out that step's fixed goods.
    void GuideOffline(std::vector<std::string>& goods);
    void PlayQiandai(engine::GameObject* piece, int32_t level, int32_t payout,
                     std::function<void()> then);
};

}  // namespace game
