/*
 * Forwards the damage intake's questions and effects to the equipment cell on the attacking
 * object, with false, 0 or no value as the answer when there is no cell. The questions use the
 * pointer found at construction, so they belong to the early part of a hit, before anything can
 * destroy the cell. The effects look the cell up again through Cell() and do nothing once it is
 * gone. An instance is therefore made for one hit and not kept.
 */
#include "battle/enemy_hit_hooks.h"

#include "bag/battle_equip_cell.h"
#include "battle/enemy.h"
#include "engine/scene/game_object.h"

namespace game {

// A null target, or one without a BattleEquipCell, leaves cell_ null.
EnemyHitHooks::EnemyHitHooks(engine::GameObject* target)
    : cell_(target ? target->GetComponent<BattleEquipCell>() : nullptr), target_(target) {}

// Goes through the object reference instead of cell_, which would still hold the old address after
// the object was destroyed.
BattleEquipCell* EnemyHitHooks::Cell() const {
    engine::GameObject* target = target_.get();
    return target ? target->GetComponent<BattleEquipCell>() : nullptr;
}

bool EnemyHitHooks::CheckIsPhysicalWeapon() const {
    return cell_ && cell_->CheckIsPhysicalWeapon();
}

bool EnemyHitHooks::CheckIsMagicWeapon() const {
    return cell_ && cell_->CheckIsMagicWeapon();
}

// Compares the game objects, and a null enemy never matches, even when the cell has no last target
// either.
bool EnemyHitHooks::IsLastAttackTarget(const Enemy* enemy) const {
    return cell_ && enemy && cell_->GetLastAttackTarget() == enemy->gameObject();
}

// A null enemy clears the remembered target.
void EnemyHitHooks::SetLastAttackTarget(Enemy* enemy) {
    if (cell_) cell_->SetLastAttackTarget(enemy ? enemy->gameObject() : nullptr);
}

void EnemyHitHooks::Sp_AddYdytCount() {
    if (cell_) cell_->Sp_AddYdytCount();
}

void EnemyHitHooks::Sp_ClearYdytCount() {
    if (cell_) cell_->Sp_ClearYdytCount();
}

float EnemyHitHooks::Sp_GetYdytDmgAdd() {
    return cell_ ? cell_->Sp_GetYdytDmgAdd() : 0.f;
}

float EnemyHitHooks::Sp_DmgBuffWithDu() const {
    return cell_ ? cell_->Sp_DmgBuffWithDu() : 0.f;
}

float EnemyHitHooks::Sp_DmgBuffWithIce() const {
    return cell_ ? cell_->Sp_DmgBuffWithIce() : 0.f;
}

float EnemyHitHooks::Sp_DmgBuffWithZhuoshao() const {
    return cell_ ? cell_->Sp_DmgBuffWithZhuoshao() : 0.f;
}

std::optional<std::vector<float>> EnemyHitHooks::Sp_GetIceDebuff() const {
    return cell_ ? cell_->Sp_GetIceDebuff() : std::nullopt;
}

std::optional<std::vector<float>> EnemyHitHooks::Sp_GetFreezeDebuff() const {
    return cell_ ? cell_->Sp_GetFreezeDebuff() : std::nullopt;
}

std::optional<std::vector<float>> EnemyHitHooks::Sp_GetLiedichuiDizzParam() const {
    return cell_ ? cell_->Sp_GetLiedichuiDizzParam() : std::nullopt;
}

// The cell may be gone once the hit has killed (a kill outside a frame destroys at
// once, and an effect may end the wave); each hook asks again.

void EnemyHitHooks::Sp_Huozhijian(float damage, engine::Vec3 pos, Enemy* enemy) {
    if (BattleEquipCell* c = Cell()) c->Sp_Huozhijian(damage, pos, enemy);
}
void EnemyHitHooks::Sp_GenerateShizinuFire(float damage, Enemy* enemy) {
    if (BattleEquipCell* c = Cell()) c->Sp_GenerateShizinuFire(damage, enemy);
}
void EnemyHitHooks::Sp_Duzhiren(engine::Vec3 pos, float damage) {
    if (BattleEquipCell* c = Cell()) c->Sp_Duzhiren(pos, damage);
}
void EnemyHitHooks::Sp_Shuizhijian(float damage, engine::Vec3 pos) {
    if (BattleEquipCell* c = Cell()) c->Sp_Shuizhijian(damage, pos);
}
void EnemyHitHooks::Sp_ShuizhijianBuff(float damage, engine::Vec3 pos) {
    if (BattleEquipCell* c = Cell()) c->Sp_ShuizhijianBuff(damage, pos);
}
void EnemyHitHooks::Sp_Miaosha(Enemy* enemy, int32_t maxType) {
    if (BattleEquipCell* c = Cell()) c->Sp_Miaosha(enemy, maxType);
}
void EnemyHitHooks::Sp_ReduceEnemyAtk(Enemy* enemy) {
    if (BattleEquipCell* c = Cell()) c->Sp_ReduceEnemyAtk(enemy);
}

}  // namespace game
