#include "economy/money_manager.h"

#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "online/push_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"
#include "progression/table_access.h"

namespace game {

namespace {

const std::string kEquipFrag = "[碎片]";
const std::string kRoleFrag = "[角色碎片]";

// The part of key before its suffix, when key carries it.
bool StripSuffix(const std::string& key, const std::string& suffix, std::string& name) {
    size_t at = key.find(suffix);
    if (at == std::string::npos) return false;
    name = key.substr(0, at) + key.substr(at + suffix.size());
    return true;
}

int32_t RandomFragRate(const std::string& key) {
    if (key == "普通随机碎片") return 1;
    if (key == "高级随机碎片") return 2;
    if (key == "稀有随机碎片") return 3;
    return 0;
}

bool IsCurrency(const std::string& key) {
    return key == "金币" || key == "钻石" || key == "体力" || key == "免广告券" || key == "肉块";
}

// Reward-type lookups fall back to the gold row.
std::string Lookup(const engine::OrderedMap<std::string, std::string>& table,
                   const std::string& key) {
    auto it = table.find(key);
    if (it == table.end()) it = table.find("金币");
    return it == table.end() ? std::string() : it->second;
}

}  // namespace

void MoneyManager::Init() {
    // The counters, their "+" buttons and the reward pop-up come with the UI widgets.
}

void MoneyManager::GetMoney(const std::string& type, float count, bool /*withAnima*/,
                            const std::string& /*from*/) {
    // Counter redraws, icon flights and the money-change analytics event join with
    // the UI widgets and the analytics wrapper.
    if (type == "金币") {
        goldCount += count;
    } else if (type == "钻石") {
        gemCount += count;
    } else if (type == "体力") {
        tiliCount += static_cast<int32_t>(count);
        TiliManager::Instance()->UpdateReviveTime();
    } else if (type == "免广告券") {
        adTicketCount += static_cast<int32_t>(count);
    } else if (type == "肉块") {
        roleMeatCount += static_cast<int32_t>(count);
        RoleManager::Instance()->UpdateTip();
    }
}

bool MoneyManager::UseMoney(const std::string& type, float count, const std::string& /*from*/) {
    if (type == "金币" || type == "钻石") {
        float& balance = type == "金币" ? goldCount : gemCount;
        if (count > balance) return false;
        balance -= count;
        return true;
    }
    int32_t n = static_cast<int32_t>(count);
    if (type == "体力") {
        if (tiliCount < n) return false;
        tiliCount -= n;
        TiliManager::Instance()->UpdateReviveTime();
        PushManager::Instance()->ApplyPermission("消耗体力");
        return true;
    }
    if (type == "免广告券") {
        if (adTicketCount < n) return false;
        adTicketCount -= n;
        // The shop's ticket icons change once the last ticket is gone.
        if (adTicketCount <= 0) ShopManager::Instance()->UpdateShop();
        return true;
    }
    if (type == "肉块") {
        if (roleMeatCount < n) return false;
        roleMeatCount -= n;
        return true;
    }
    return false;
}

RewardDic MoneyManager::GetRewardFromDic(const RewardDic& dic, const std::string& from) {
    RewardDic granted;
    EquipManager* equip = EquipManager::Instance();
    ShopManager* shop = ShopManager::Instance();
    auto grantTickets = [&](int32_t k) {
        granted["免广告券"] += k;
        GetMoney("免广告券", static_cast<float>(k), false, from);
    };
    for (const auto& [key, n] : dic) {
        std::string name;
        if (IsCurrency(key)) {
            GetMoney(key, static_cast<float>(n), false, from);
            granted[key] += n;
        } else if (int32_t rate = RandomFragRate(key)) {
            for (const auto& [piece, got] : equip->GetRandomEquipFrag(rate, n))
                granted[piece] += got;
        } else if (StripSuffix(key, kEquipFrag, name)) {
            equip->GetEquipFrag(name, n);
            granted[key] += n;
        } else if (key == "免广告随机礼包") {
            // One pack whatever the count.
            static const std::vector<float> kWeights = {3, 12, 35, 38, 12};
            static const std::vector<int32_t> kCounts = {10, 8, 6, 4, 2};
            grantTickets(kCounts[static_cast<size_t>(shop->GetWeightIndex(kWeights))]);
        } else if (key == "免广告券礼盒") {
            int32_t i = shop->GetWeightIndex(shop->adTicketPkgWeightParam);
            grantTickets(TableAt(shop->adTicketPkgCountParam, i, "adTicketPkgCountParam"));
        } else if (StripSuffix(key, kRoleFrag, name)) {
            RoleManager::Instance()->GetRoleFrag(name, n);
            granted[key] += n;
        }
    }
    equip->UpdateTip();
    return granted;
}

std::string MoneyManager::GetRewardSprite(const std::string& type) const {
    if (rewardSpritesDic.contains(type)) return rewardSpritesDic.at(type);
    std::string name;
    if (StripSuffix(type, kEquipFrag, name))
        return EquipManager::Instance()->GetEquipUISprite(name);
    if (StripSuffix(type, kRoleFrag, name)) return RoleManager::Instance()->GetFragUISprite(name);
    return Lookup(rewardSpritesDic, type);
}

std::string MoneyManager::GetRewardSpriteBg(const std::string& type) const {
    if (rewardSpriteBgDic.contains(type)) return rewardSpriteBgDic.at(type);
    std::string name;
    if (StripSuffix(type, kEquipFrag, name))
        return TableAt(rewardBgSpriteArr, EquipManager::Instance()->GetEquipRate(name) - 1,
                       "rewardBgSpriteArr");
    if (StripSuffix(type, kRoleFrag, name))
        return TableAt(rewardBgSpriteArr, RoleManager::Instance()->GetRoleRate(name) - 1,
                       "rewardBgSpriteArr");
    return Lookup(rewardSpriteBgDic, type);
}

void MoneyManager::OpenCommonRewardPop(const RewardDic& rewardDic,
                                       std::function<void()> /*closeAction*/) {
    if (rewardDic.empty()) return;  // nothing to show, and the close action never runs
    engine::Log::Warning("MoneyManager.OpenCommonRewardPop: not built yet");
}

void MoneyManager::FlyMoney(const std::string& /*type*/, engine::GameObject* /*startTrans*/) {
    engine::Log::Warning("MoneyManager.FlyMoney: not built yet");
}

void MoneyManager::ShowCountText(engine::GameObject* /*startTrans*/, int32_t /*count*/,
                                 int32_t /*type*/, const std::string& /*symbol*/) {
    engine::Log::Warning("MoneyManager.ShowCountText: not built yet");
}

void MoneyManager::RefreshAdIcon(engine::GameObject* btn, bool couldUseTicket) {
    if (!btn) return;
    for (engine::Image* image : btn->GetComponentsInChildren<engine::Image>())
        if (image->gameObject()->name == "adIcon") {
            // Battle offers may take a ticket in place of the ad; the menus never do.
            image->sprite =
                couldUseTicket && adTicketCount > 0 ? GetRewardSprite("免广告券") : adSprite;
            return;
        }
}

void MoneyManager::Describe(engine::TypeBuilder<MoneyManager>& b) {
    b.Field("rewardSpriteArr", &MoneyManager::rewardSpriteArr)
        .Field("rewardBgSpriteArr", &MoneyManager::rewardBgSpriteArr)
        .Field("adSprite", &MoneyManager::adSprite)
        .Field("rewardCell", &MoneyManager::rewardCell)
        .Field("silverText", &MoneyManager::silverText);
}

}  // namespace game
