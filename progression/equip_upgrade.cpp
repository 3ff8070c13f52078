// The collection's two transactions started from the equipment info pop-up: the
// level-up paid with gold and fragments, and the reset after a rewarded ad that pays
// back what the levels consumed.
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/save_local_manager.h"
#include "core/ta_manager.h"
#include "core/tip_pop.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

constexpr float kTipSeconds = 0.5f;
const char* const kGold = "金币";

void Tip(const char* text) {
    TipPop::Instance()->GenerateTip(text, kTipSeconds);
}

}  // namespace

EquipManager::UpgradeOutcome EquipManager::UpgradeEquipWithCost(const std::string& equipName) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (!IsCatalogueName(equipName)) {
        // Its quality is unknown, so is its price: nothing can be charged for it.
        engine::Log::Error("没有这个装备: " + equipName);
        return UpgradeOutcome::NotAPiece;
    }
    int32_t level = GetEquipLevel(equipName);
    // At the top level the pop-up shows its maxBtn; the press does nothing more.
    if (level >= equipMaxLevel) return UpgradeOutcome::TopLevel;
    int32_t rate = GetEquipRate(equipName);
    int32_t need = GetUNeedFragCount(level, rate);
    int32_t price = GetUpgradePrice(level, rate);
    if (GetEquipFragCount(equipName) < need) {
        Tip("碎片不足");
        return UpgradeOutcome::NotEnoughFrag;
    }
    MoneyManager* money = MoneyManager::Instance();
    auto cost = static_cast<float>(price);
    if (money->goldCount < cost || !money->UseMoney(kGold, cost, "升级装备")) {
        Tip("金币不足");
        return UpgradeOutcome::NotEnoughGold;
    }
    // A step that needs no fragments spends none, held entry or not.
    if (need > 0 && !UseEquipFrag(equipName, need)) {
        money->GetMoney(kGold, cost, false, "升级装备");
        Tip("碎片不足");
        return UpgradeOutcome::NotEnoughFrag;
    }
    UpgradeEquip(equipName);
    UpdateEquipTab();
    UpdateTip();
    TAManager::Instance()->EquipLevelUp(equipName, GetEquipLevel(equipName), need,
                                        GetEquipFragCount(equipName),
                                        ZhangjieManager::Instance()->curZhangjieLevel);
    AudioManager::Instance()->PlayAudio("装备升级", false);
    SaveLocalManager::Instance()->SaveAsJSON();
    return UpgradeOutcome::Upgraded;
}

bool EquipManager::CheckCanResetEquip(const std::string& equipName) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (GetEquipLevel(equipName) >= 2) return true;
    Tip("等级1的装备不能进行重置");
    return false;
}

EquipManager::ResetRefund EquipManager::GetResetRefund(const std::string& equipName) const {
    if (!IsCatalogueName(equipName)) return {};
    return {GetXiaohaoGoldCount(equipName), GetXiaohaoFragCount(equipName)};
}

void EquipManager::ResetEquipByAd(const std::string& equipName, ResetRefund refund,
                                  std::function<void()> onReset) {
    // Not saved here: the next periodic or milestone save carries the reset.
    auto reset = [equipName, refund, onReset = std::move(onReset)] {
        EquipManager* equip = EquipManager::Instance();
        MoneyManager* money = MoneyManager::Instance();
        equip->SetEquipLevel(equipName, 1);
        money->GetMoney(kGold, static_cast<float>(refund.gold), false, "装备重置");
        equip->GetEquipFrag(equipName, refund.frag);
        RewardDic shown;
        shown[kGold] = refund.gold;
        shown[equipName + "[碎片]"] = refund.frag;
        money->OpenCommonRewardPop(shown, [] {});
        equip->UpdateEquipTab();
        if (onReset) onReset();
    };
    AdManager::Instance()->ShowAd(std::move(reset), ad_placement::kEquipReset);
}

}  // namespace game
