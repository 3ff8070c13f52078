// Random pieces one level up or down: the "强化" trait during a fight, and the
// national match's wheel in preparation.
#include <vector>

#include "bag/battle_equip_cell.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "battle/battle_manager.h"
#include "engine/base/random.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {

// Up to count distinct candidates, drawn uniformly one after another.
template <class T>
std::vector<T*> PickDistinct(std::vector<T*> candidates, int32_t count) {
    // Each pick is erased before the next draw, so no pointer can come out twice. Three candidates
    // and a count of 5 give all three; a count of zero or less gives an empty list.
    std::vector<T*> picked;
    while (count-- > 0 && !candidates.empty()) {
        const int n = static_cast<int>(candidates.size());
        const size_t i = static_cast<size_t>(engine::Random::Range(0, n));
        picked.push_back(candidates[i]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return picked;
}

template <class T, class Keep>
std::vector<T*> ChildrenWith(const engine::Ref<engine::GameObject>& parent, Keep keep) {
    // A null parent gives an empty list. Direct children alone are looked at, and those without a
    // T are skipped.
    std::vector<T*> out;
    if (engine::GameObject* p = parent.get())
        for (engine::GameObject* child : p->children())
            if (T* c = child->GetComponent<T>(); c && keep(*c)) out.push_back(c);
    return out;
}

}  // namespace

void BattleExpManager::UpgradeRandomEquip(int32_t count) {
    auto cells =
        ChildrenWith<BattleEquipCell>(BattleManager::Instance()->battleEquipGrid,
                                      [](const BattleEquipCell& c) { return c.GetLevel() <= 3; });
    // Every pick is made before the first upgrade, so one call cannot raise the same cell twice.
    for (BattleEquipCell* cell : PickDistinct(std::move(cells), count)) cell->UpgradeLevel();
}

std::vector<Equip*> BattleExpManager::UpgradeRandomEquipInReady(int32_t count) {
    // A piece under the player's finger has been moved to tempMove, if that object exists, and is
    // then no candidate.
    auto pieces = ChildrenWith<Equip>(BattleManager::Instance()->equipBag,
                                      [](const Equip& e) { return e.equipLevel <= 3; });
    std::vector<Equip*> picked = PickDistinct(std::move(pieces), count);
    for (Equip* piece : picked) piece->UpgradeEquip();
    return picked;
}

std::vector<Equip*> BattleExpManager::DowngradeRandomEquipInReady(int32_t count) {
    // DowngradeEquip stops at level 1, so a level 1 piece would use up a draw without changing.
    auto pieces = ChildrenWith<Equip>(BattleManager::Instance()->equipBag,
                                      [](const Equip& e) { return e.equipLevel >= 2; });
    std::vector<Equip*> picked = PickDistinct(std::move(pieces), count);
    for (Equip* piece : picked) piece->DowngradeEquip();
    // May hold fewer than count pieces, or none. The pointers do not own them.
    return picked;
}

}  // namespace game
