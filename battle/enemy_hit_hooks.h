#pragma once
// What a monster's damage intake asks of the battle equipment cell that dealt the
// hit: its weapon kind, its damage factors and its on-hit and on-kill effects. The
// intake asks only through this, so the cells and their traits plug in here. The
// weapon kind is the cell's; the trait answers stay neutral until the traits in
// battle come.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/math.h"

namespace engine {
class GameObject;
}

namespace game {

class BattleEquipCell;
class Enemy;

class EnemyHitHooks {
  public:
    // The cell on the attacker; none for no attacker.
    explicit EnemyHitHooks(engine::GameObject* target);
    bool HasCell() const { return cell_ != nullptr; }

    // Weapon kinds.
    bool CheckIsPhysicalWeapon() const;
    bool CheckIsMagicWeapon() const;
    // Same-target streak.
    bool IsLastAttackTarget(const Enemy* /*enemy*/) const { return false; }
    void SetLastAttackTarget(Enemy* /*enemy*/) {}
    void Sp_AddYdytCount() {}
    void Sp_ClearYdytCount() {}
    float Sp_GetYdytDmgAdd() const { return 0; }
    // Factors against poisoned, iced and burning monsters.
    float Sp_DmgBuffWithDu() const { return 0; }
    float Sp_DmgBuffWithIce() const { return 0; }
    float Sp_DmgBuffWithZhuoshao() const { return 0; }
    // On-hit status parameters of the cell's traits: ice [value, time], freeze
    // [chance, time], hammer daze [chance, value, time]; none without the trait.
    std::optional<std::vector<float>> Sp_GetIceDebuff() const { return std::nullopt; }
    std::optional<std::vector<float>> Sp_GetFreezeDebuff() const { return std::nullopt; }
    std::optional<std::vector<float>> Sp_GetLiedichuiDizzParam() const { return std::nullopt; }
    // Effects of a hit and of a kill.
    void Sp_Huozhijian(float /*damage*/, engine::Vec3 /*pos*/, Enemy* /*enemy*/) {}
    void Sp_GenerateShizinuFire(float /*damage*/, Enemy* /*enemy*/) {}
    void Sp_Duzhiren(engine::Vec3 /*pos*/, float /*damage*/) {}
    void Sp_Shuizhijian(float /*damage*/, engine::Vec3 /*pos*/) {}
    void Sp_ShuizhijianBuff(float /*damage*/, engine::Vec3 /*pos*/) {}
    void Sp_Miaosha(Enemy* /*enemy*/, int32_t /*maxType*/) {}
    void Sp_ReduceEnemyAtk(Enemy* /*enemy*/) {}

  private:
    const BattleEquipCell* cell_ = nullptr;
};

}  // namespace game
