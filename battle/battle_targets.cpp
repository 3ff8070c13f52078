// Which monsters an attack may hit: plain distance tests over the monsters on the
// field at the moment of the call, in their order under the monster layer.
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "core/table_access.h"
#include "engine/base/random.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

engine::Vec3 PositionOf(const Enemy* enemy) {
    return enemy->gameObject()->transform().position();
}

// Draws up to count distinct monsters from the pool, in the order drawn; the pool is
// used up.
std::vector<Enemy*> DrawDistinct(std::vector<Enemy*>& pool, int32_t count) {
    // The draw works on the caller's vector itself, so a pool must be refilled before it is drawn
    // from again.
    std::vector<Enemy*> out;
    // A count of 0 or less gives an empty list, and a count above the pool's size gives the whole
    // pool in drawn order.
    for (int32_t n = 0; n < count && !pool.empty(); ++n) {
        const size_t at =
            static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())));
        out.push_back(pool[at]);
        // Erasing the drawn entry keeps it from coming up twice. From A, B, C a draw of 1 takes B
        // and leaves A, C for the next draw.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
}

}  // namespace

// Walked again only after a monster was enabled or disabled (spawned, deactivated,
// destroyed at a frame's end) or under another monster layer: between those the walk
// would give the same list.
const std::vector<Enemy*>& BattleManager::FieldEnemies() const {
    const engine::GameObject* parent = enemyParent.get();
    // The list is reused only while both the change count and the parent match the last walk. The
    // flag makes the very first call walk whatever those two hold.
    if (fieldEnemiesWalked_ && fieldEnemiesAt_ == Enemy::FieldChanges() &&
        fieldEnemiesParent_ == parent)
        return fieldEnemies_;
    // Without a parent the list stays empty, and that result is remembered like any other.
    fieldEnemies_.clear();
    if (parent)
        for (engine::GameObject* child : parent->children())
            if (child->activeInHierarchy())
                if (Enemy* enemy = child->GetComponent<Enemy>()) fieldEnemies_.push_back(enemy);
    fieldEnemiesParent_ = parent;
    fieldEnemiesAt_ = Enemy::FieldChanges();
    fieldEnemiesWalked_ = true;
    // This refers to the member itself, so a later call that walks again changes the list under a
    // caller still looping over it.
    return fieldEnemies_;
}

// Returns a copy, whose length and order stay put while monsters spawn or die; the pointers in it
// do not keep their monsters alive.
std::vector<Enemy*> BattleManager::GetFieldEnemies() const {
    return FieldEnemies();
}

Enemy* BattleManager::GetTarget(int32_t equipIndex, const Enemy* removeEnemy,
                                const std::string& aim) {
    EquipManager* equips = EquipManager::Instance();
    const std::string& aimType = equips->GetAimType(equipIndex);
    const float range = equips->GetDistance(equipIndex);
    engine::GameObject* hero = playerTrans.get();
    if (!hero) return nullptr;
    const engine::Vec3 from = hero->transform().position();
    // A given aim overrides the equipment's own; an empty one falls back to it.
    const std::string& how = aim.empty() ? aimType : aim;
    const bool nearest = how == "最近目标";
    const bool random = how == "随机目标";
    Enemy* best = nullptr;
    float bestDistance = 0;
    // The pool is a member shared by the target methods, so each one that uses it clears it first.
    targetPool_.clear();
    for (Enemy* enemy : FieldEnemies()) {
        if (enemy == removeEnemy) continue;
        const float d = engine::Vec3::Distance(PositionOf(enemy), from);
        // The range is inclusive, and written this way the test also drops a distance that is not
        // a number.
        if (!(range >= d)) continue;
        if (random) {
            targetPool_.push_back(enemy);
        } else if (!nearest) {
            return enemy;  // any other aim: the first in range
        } else if (!best || d < bestDistance) {
            best = enemy;  // the earliest of equal distances
            bestDistance = d;
        }
    }
    // In a random search best is never set, so an empty pool gives null here, as does a nearest
    // search with nobody in range.
    if (!random || targetPool_.empty()) return best;
    return targetPool_[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(targetPool_.size())))];
}

std::vector<Enemy*> BattleManager::GetTarget(float random, engine::Vec3 point) const {
    // The radius comes in table units and is divided down to world units before it is compared
    // with world distances.
    const float radius = random / distanceWorldRate;
    std::vector<Enemy*> out;
    for (Enemy* enemy : FieldEnemies())
        if (engine::Vec3::Distance(PositionOf(enemy), point) <= radius) out.push_back(enemy);
    return out;
}

// Measures the equipment's range from the given point instead of the hero, and draws at random
// among the monsters inside it, or gives null.
Enemy* BattleManager::GetTansheTarget(int32_t equipIndex, const Enemy* removeEnemy,
                                      engine::Vec3 point) {
    const float range = EquipManager::Instance()->GetDistance(equipIndex);
    targetPool_.clear();
    for (Enemy* enemy : FieldEnemies())
        if (enemy != removeEnemy && engine::Vec3::Distance(PositionOf(enemy), point) <= range)
            targetPool_.push_back(enemy);
    if (targetPool_.empty()) return nullptr;
    return targetPool_[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(targetPool_.size())))];
}

// No distance is tested: every monster on the field but the excluded one can be drawn.
std::vector<Enemy*> BattleManager::GetTargetByCount(int32_t count, const Enemy* removeEnemy) {
    targetPool_.clear();
    for (Enemy* enemy : FieldEnemies())
        if (enemy != removeEnemy) targetPool_.push_back(enemy);
    return DrawDistinct(targetPool_, count);
}

std::vector<Enemy*> BattleManager::GetSmallTargetByCount(int32_t count) {
    // Only type 0 enters the pool, so bosses are never picked, even when fewer than count ordinary
    // monsters are left.
    targetPool_.clear();
    for (Enemy* enemy : FieldEnemies())
        if (enemy->type == 0) targetPool_.push_back(enemy);
    return DrawDistinct(targetPool_, count);
}

float BattleManager::AreaBoundX(const char* side) const {
    // A missing area or side reads as x 0 rather than failing.
    engine::GameObject* node = areaBound ? areaBound->Find(side) : nullptr;
    return node ? node->transform().position().x : 0.f;
}

engine::GameObject* BattleManager::BattlePs(int index) const {
    // An index outside the table gives null, so callers test the result before making the effect.
    return InTable(battlePsArr.size(), index) ? battlePsArr[static_cast<size_t>(index)].get()
                                              : nullptr;
}

engine::GameObject* BattleManager::GetEquipBulletTrans(int32_t equipIndex) const {
    return TableAt(equipBulletArr, equipIndex, "equipBulletArr").get();
}

}  // namespace game
