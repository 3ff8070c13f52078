// The hero's set-up, its health and shield, the phases of a battle and the trait gate.
#include "battle/player.h"

#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "engine/base/log.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/scene/fields.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

void Player::Describe(engine::TypeBuilder<Player>& b) {
    b.Field("hpBarSpriteArr", &Player::hpBarSpriteArr);
}

int32_t Player::EnabledSpIndex(int32_t targetIndex, const std::string& spName, int32_t equipIndex) {
    // The catalogue lookup first, so that a name it lacks is logged wherever it is asked.
    const int32_t index = SpecificManager::Instance()->GetSpecificIndex(spName);
    if (index < 0 || targetIndex != equipIndex) return -1;
    if (EquipManager::Instance()->CheckIsInitSp(spName)) return index;
    const BattleExpManager* battle = BattleExpManager::Existing();
    return battle && battle->CheckHasEquipSp(spName) ? index : -1;
}

bool Player::Sp_CheckEnable(int32_t targetIndex, const std::string& spName,
                            int32_t equipIndex) const {
    return EnabledSpIndex(targetIndex, spName, equipIndex) >= 0;
}

float Player::Sp_GetSpValue(int32_t targetIndex, const std::string& spName,
                            int32_t equipIndex) const {
    const int32_t index = EnabledSpIndex(targetIndex, spName, equipIndex);
    if (index < 0) return 0.f;
    // Element 0 read in place: the gate runs on every hit, and a copy of the list buys
    // nothing here.
    const auto& params = SpecificManager::Instance()->equipSpParamArr;
    if (static_cast<size_t>(index) >= params.size() || params[static_cast<size_t>(index)].empty()) {
        engine::Log::Error("特性没有参数: " + spName);
        return 0.f;
    }
    return params[static_cast<size_t>(index)][0];
}

void Player::Init(float health, float shield) {
    NationMatchManager* nation = NationMatchManager::Instance();
    if (BattleManager::Instance()->inNationBattle) health = nation->nationPlayerMaxHp;
    health *= 1 + RoleManager::Instance()->GetHpValue();
    baseHealth = health;
    baseShield = shield;
    curHealth = health;
    curShield = shield;
    FindBarNodes();
    EnterToReady();
    UpdateHealthBar();
    ShowRole();
    jijiuCount = jisuCount = inBattleTime = 0;
    InitSkill();
}

void Player::FindBarNodes() {
    engine::GameObject* view = BattleManager::Instance()->curBattleTrans.get();
    auto find = [view](const char* path) -> engine::GameObject* {
        engine::GameObject* node = view ? view->Find(path) : nullptr;
        if (!node) engine::Log::Error(std::string("战斗界面缺少血条节点 ") + path);
        return node;
    };
    engine::GameObject* fill = find("healthBar/fill");
    engine::GameObject* shield = find("healthBar/shieldFill");
    engine::GameObject* hp = find("healthBar/hpValue");
    engine::GameObject* shieldValue = find("healthBar/shieldValue");
    hpFill = fill ? fill->GetComponent<engine::Image>() : nullptr;
    shieldFill = shield ? shield->GetComponent<engine::Image>() : nullptr;
    hpValueText = hp ? hp->GetComponent<engine::Text>() : nullptr;
    shieldValueText = shieldValue ? shieldValue->GetComponent<engine::Text>() : nullptr;
}

void Player::ShowRole() {
    engine::GameObject* roles = gameObject()->Find("anima/roleAnimaBattle");
    if (!roles) {
        engine::Log::Error("英雄缺少 anima/roleAnimaBattle");
        return;
    }
    const std::string role = BattleManager::Instance()->inNationBattle
                                 ? NationMatchManager::Instance()->curNationRole
                                 : RoleManager::Instance()->inUseRole;
    animation = nullptr;
    for (engine::GameObject* child : roles->children()) {
        const bool shown = child->name == role;
        child->SetActive(shown);
        if (!shown) continue;
        animation = child->GetComponent<engine::SkeletonAnimation>();
        if (animation) animation->state().SetAnimation(0, "idle", true);
    }
    if (!animation) engine::Log::Error("英雄没有角色骨骼: " + role);
}

std::vector<Equip*> Player::BagPieces() {
    std::vector<Equip*> pieces;
    engine::GameObject* bag = BattleManager::Instance()->equipBag.get();
    if (!bag) return pieces;
    for (engine::GameObject* child : bag->children())
        if (auto* piece = child->GetComponent<Equip>()) pieces.push_back(piece);
    return pieces;
}

float Player::GetMaxHealth() const {
    const EquipManager* equips = EquipManager::Instance();
    float max = baseHealth;
    for (const Equip* piece : BagPieces())
        max += equips->GetHp(piece->drawLevel, piece->equipIndex, piece->equipLevel) *
               (1 + Sp_GetHpAdd(piece->equipIndex) + GetTurnBuff_Hp(*piece));
    return max;
}

float Player::GetMaxShield() const {
    return GetMaxHealth() * BattleManager::Instance()->maxHpMaxShieldRateParam;
}

void Player::UpdateHealthByChangeEquip() {
    const float max = GetMaxHealth();
    if (tempHealth <= max && max <= tempMaxHealth)
        curHealth = tempHealth;
    else if (max > tempMaxHealth)
        curHealth = max + tempHealth - tempMaxHealth;
    else
        curHealth = max;
    UpdateHealthBar();
}

void Player::EnterToReady() {
    tempHealth = curHealth;
    tempMaxHealth = GetMaxHealth();
    waveHealth = curHealth;
    jijiuCount = jisuCount = 0;
    StopRoutine(battleTimeCorou_);
    battleTimeCorou_ = {};
    inBattleTime = 0;
}

void Player::EnterToBattle() {
    Sp_GuangzhidunPs();
    BattleManager* battle = BattleManager::Instance();
    battle->UpdateGameSpeed();
    if (!battle->inGoldBattle) {
        StopRoutine(battleTimeCorou_);
        battleTimeCorou_ = StartRoutine(BattleTime(), "BattleTime");
    }
    RoleManager::Instance()->Sp_BingShuangGuangHuan();
}

void Player::Revive() {
    curHealth = GetMaxHealth();
    UpdateHealthBar();
}

void Player::ReviveHp(float damage) {
    curHealth = std::min(curHealth + damage, GetMaxHealth());
    UpdateHealthBar();
}

void Player::ReviveShield(float damage) {
    curShield = std::min(curShield + damage, GetMaxShield());
    UpdateHealthBar();
}

void Player::ClearShield() {
    curShield = 0;
    UpdateHealthBar();
}

bool Player::CheckIsFullHp() const {
    return hpFill && hpFill->fillAmount >= 1;
}

float Player::GetHpPercent() const {
    return hpFill ? hpFill->fillAmount : 0.f;
}

}  // namespace game
