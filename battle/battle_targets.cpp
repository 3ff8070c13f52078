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

// Draws up to count distinct monsters from the pool, in the order drawn.
std::vector<Enemy*> DrawDistinct(std::vector<Enemy*> pool, int32_t count) {
    std::vector<Enemy*> out;
    for (int32_t n = 0; n < count && !pool.empty(); ++n) {
        const size_t at =
            static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())));
        out.push_back(pool[at]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
}

}  // namespace

std::vector<Enemy*> BattleManager::GetFieldEnemies() const {
    std::vector<Enemy*> out;
    if (engine::GameObject* parent = enemyParent.get())
        for (engine::GameObject* child : parent->children())
            if (child->activeInHierarchy())
                if (Enemy* enemy = child->GetComponent<Enemy>()) out.push_back(enemy);
    return out;
}

Enemy* BattleManager::GetTarget(int32_t equipIndex, const Enemy* removeEnemy,
                                const std::string& aim) {
    EquipManager* equips = EquipManager::Instance();
    const std::string aimType = equips->GetAimType(equipIndex);
    const float range = equips->GetDistance(equipIndex);
    engine::GameObject* hero = playerTrans.get();
    if (!hero) return nullptr;
    const engine::Vec3 from = hero->transform().position();
    std::vector<Enemy*> inRange;
    std::vector<float> distances;
    for (Enemy* enemy : GetFieldEnemies()) {
        if (enemy == removeEnemy) continue;
        const float d = engine::Vec3::Distance(PositionOf(enemy), from);
        if (range >= d) {
            inRange.push_back(enemy);
            distances.push_back(d);
        }
    }
    if (inRange.empty()) return nullptr;
    const std::string& how = aim.empty() ? aimType : aim;
    if (how == "最近目标") {
        size_t best = 0;
        for (size_t i = 1; i < inRange.size(); ++i)
            if (distances[i] < distances[best]) best = i;
        return inRange[best];
    }
    if (how == "随机目标")
        return inRange[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(inRange.size())))];
    return inRange.front();
}

std::vector<Enemy*> BattleManager::GetTarget(float random, engine::Vec3 point) const {
    const float radius = random / distanceWorldRate;
    std::vector<Enemy*> out;
    for (Enemy* enemy : GetFieldEnemies())
        if (engine::Vec3::Distance(PositionOf(enemy), point) <= radius) out.push_back(enemy);
    return out;
}

Enemy* BattleManager::GetTansheTarget(int32_t equipIndex, const Enemy* removeEnemy,
                                      engine::Vec3 point) {
    const float range = EquipManager::Instance()->GetDistance(equipIndex);
    std::vector<Enemy*> pool;
    for (Enemy* enemy : GetFieldEnemies())
        if (enemy != removeEnemy && engine::Vec3::Distance(PositionOf(enemy), point) <= range)
            pool.push_back(enemy);
    if (pool.empty()) return nullptr;
    return pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

std::vector<Enemy*> BattleManager::GetTargetByCount(int32_t count, const Enemy* removeEnemy) {
    std::vector<Enemy*> pool;
    for (Enemy* enemy : GetFieldEnemies())
        if (enemy != removeEnemy) pool.push_back(enemy);
    return DrawDistinct(std::move(pool), count);
}

std::vector<Enemy*> BattleManager::GetSmallTargetByCount(int32_t count) {
    std::vector<Enemy*> pool;
    for (Enemy* enemy : GetFieldEnemies())
        if (enemy->type == 0) pool.push_back(enemy);
    return DrawDistinct(std::move(pool), count);
}

float BattleManager::AreaBoundX(const char* side) const {
    engine::GameObject* node = areaBound ? areaBound->Find(side) : nullptr;
    return node ? node->transform().position().x : 0.f;
}

engine::GameObject* BattleManager::BattlePs(int index) const {
    return InTable(battlePsArr.size(), index) ? battlePsArr[static_cast<size_t>(index)].get()
                                              : nullptr;
}

engine::GameObject* BattleManager::GetEquipBulletTrans(int32_t equipIndex) const {
    return TableAt(equipBulletArr, equipIndex, "equipBulletArr").get();
}

}  // namespace game
