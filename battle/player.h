#pragma once
// The hero at the bottom of the battle field, one per battle view. For now it holds
// the trait gate every equipment-trait effect asks: whether a trait is on for a piece
// and its value. Health, shield, hits and the hero's own traits come with the hero.
#include <cstdint>
#include <string>

#include "core/singleton.h"

namespace game {

class Player : public Singleton<Player> {
  public:
    // targetIndex is the piece kind that owns the trait (fixed at each call site),
    // equipIndex the asking piece's kind. On when they match and the trait is a base
    // trait of any piece kind or was taken in this battle. Merge levels are the call
    // sites' business.
    bool Sp_CheckEnable(int32_t targetIndex, const std::string& spName, int32_t equipIndex) const;
    // The trait's first parameter while it is on, else 0.
    float Sp_GetSpValue(int32_t targetIndex, const std::string& spName, int32_t equipIndex) const;

    // Stand-ins until the hero's health exists: no maximum health, no healing.
    float GetMaxHealth() const;
    // Refits the health to the pieces in the bag.
    void UpdateHealthByChangeEquip();
    void ReviveHp(float damage);
    // Stand-ins until the hero's shield and looks exist.
    float GetMaxShield() const;
    void ReviveShield(float damage);
    bool CheckIsFullHp() const;
    // The shield's battle cell refilled the shield.
    void Sp_Zhenjindun(int32_t equipIndex, int32_t equipLevel);
    // A battle cell fired.
    void AttackAnima();
    // Stand-ins until the hero's health, shield and skill exist: a monster's hit (from
    // its object or none; dmgType 0 melee, 1 bullet; atkType the damage number's kind),
    // whether the hero has shield points, and skill energy for a kill.
    void OnAttack(engine::GameObject* from, float damage, int32_t dmgType, int32_t atkType);
    bool CheckHasShield() const;
    void GetSkillNengliang(float count);

  private:
    // The trait's catalogue index while it is on for the piece, else -1.
    static int32_t EnabledSpIndex(int32_t targetIndex, const std::string& spName,
                                  int32_t equipIndex);
};

}  // namespace game
