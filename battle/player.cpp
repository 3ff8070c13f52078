/*
 * Decides whether an equipment trait counts for the piece that asks, and hands out the trait's
 * first number. Sp_CheckEnable and Sp_GetSpValue both go through EnabledSpIndex, so they cannot
 * disagree on whether a trait is on. The methods from GetMaxHealth down log a warning and change
 * nothing, and those with a result return 0 or false.
 */
#include "battle/player.h"

#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "engine/base/log.h"
#include "progression/equip_manager.h"

namespace game {

int32_t Player::EnabledSpIndex(int32_t targetIndex, const std::string& spName, int32_t equipIndex) {
    // The catalogue lookup first, so that a name it lacks is logged wherever it is asked.
    const int32_t index = SpecificManager::Instance()->GetSpecificIndex(spName);
    // An unknown name and a piece of another kind end the same way: a trait owned by kind 3 and
    // asked for by kind 5 gives -1.
    if (index < 0 || targetIndex != equipIndex) return -1;
    if (EquipManager::Instance()->CheckIsInitSp(spName)) return index;
    // Existing may give null, and then only base traits can be on.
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
    // The index is not negative here, so the casts hold, but the parameter list may still be
    // shorter than the catalogue. A trait that is on without a number yields 0, just like one that
    // is off; a caller that must tell them apart asks Sp_CheckEnable.
    if (static_cast<size_t>(index) >= params.size() || params[static_cast<size_t>(index)].empty()) {
        engine::Log::Error("特性没有参数: " + spName);
        return 0.f;
    }
    return params[static_cast<size_t>(index)][0];
}

float Player::GetMaxHealth() const {
    engine::Log::Warning("Player.GetMaxHealth: not built yet");
    return 0.f;
}

void Player::UpdateHealthByChangeEquip() {
    engine::Log::Warning("Player.UpdateHealthByChangeEquip: not built yet");
}

void Player::ReviveHp(float /*damage*/) {
    engine::Log::Warning("Player.ReviveHp: not built yet");
}

void Player::OnAttack(engine::GameObject* /*from*/, float /*damage*/, int32_t /*dmgType*/,
                      int32_t /*atkType*/) {
    engine::Log::Warning("Player.OnAttack: not built yet");
}

float Player::GetMaxShield() const {
    engine::Log::Warning("Player.GetMaxShield: not built yet");
    return 0.f;
}

void Player::ReviveShield(float /*damage*/) {
    engine::Log::Warning("Player.ReviveShield: not built yet");
}

bool Player::CheckIsFullHp() const {
    engine::Log::Warning("Player.CheckIsFullHp: not built yet");
    return false;
}

void Player::Sp_Zhenjindun(int32_t /*equipIndex*/, int32_t /*equipLevel*/) {
    engine::Log::Warning("Player.Sp_Zhenjindun: not built yet");
}

void Player::AttackAnima() {
    engine::Log::Warning("Player.AttackAnima: not built yet");
}

bool Player::CheckHasShield() const {
    engine::Log::Warning("Player.CheckHasShield: not built yet");
    return false;
}

void Player::GetSkillNengliang(float /*count*/) {
    engine::Log::Warning("Player.GetSkillNengliang: not built yet");
}

}  // namespace game
