#pragma once
// What a monster's damage intake asks of the battle equipment cell that dealt the
// hit: its weapon kind, its damage factors and its on-hit and on-kill effects. The
// intake asks only through this, so the cells and their traits plug in here. Without
// a cell every answer is neutral.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/object.h"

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
    // Same-target streak: the dagger's stacks.
    bool IsLastAttackTarget(const Enemy* enemy) const;
    void SetLastAttackTarget(Enemy* enemy);
    void Sp_AddYdytCount();
    void Sp_ClearYdytCount();
    float Sp_GetYdytDmgAdd();
    // Factors against poisoned, iced and burning monsters.
    float Sp_DmgBuffWithDu() const;
    float Sp_DmgBuffWithIce() const;
    float Sp_DmgBuffWithZhuoshao() const;
    // On-hit status parameters of the cell's traits: ice [value, time], freeze
    // [chance, time], hammer daze [chance, value, time]; none without the trait.
    std::optional<std::vector<float>> Sp_GetIceDebuff() const;
    std::optional<std::vector<float>> Sp_GetFreezeDebuff() const;
    std::optional<std::vector<float>> Sp_GetLiedichuiDizzParam() const;
    // Effects of a hit and of a kill, set off in the cell.
    void Sp_Huozhijian(float damage, engine::Vec3 pos, Enemy* enemy);
    void Sp_GenerateShizinuFire(float damage, Enemy* enemy);
    void Sp_Duzhiren(engine::Vec3 pos, float damage);
    void Sp_Shuizhijian(float damage, engine::Vec3 pos);
    void Sp_ShuizhijianBuff(float damage, engine::Vec3 pos);
    void Sp_Miaosha(Enemy* enemy, int32_t maxType);
    void Sp_ReduceEnemyAtk(Enemy* enemy);

  private:
    // The cell as it is now: none once its object is gone.
    BattleEquipCell* Cell() const;

    BattleEquipCell* cell_ = nullptr;
    engine::Ref<engine::GameObject> target_;
};

}  // namespace game
