// The fight cell's trait gate through the trait table.
#include <algorithm>
#include <string>

#include "bag/battle_equip_cell.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/player.h"
#include "core/counter.h"
#include "engine/base/log.h"

namespace game {

namespace {

Player* Hero() {
    engine::GameObject* hero = BattleManager::Instance()->playerTrans.get();
    return hero ? hero->GetComponent<Player>() : nullptr;
}

}  // namespace

bool BattleEquipCell::SpActive(const EquipTraitRule& t) const {
    // Another piece's trait is off here whatever the gate says: no lookup needed.
    if (t.piece != equipIndex) return false;
    Player* hero = Hero();
    return hero && hero->Sp_CheckEnable(t.piece, std::string(t.name), equipIndex);
}

bool BattleEquipCell::SpOn(const EquipTraitRule& t) const {
    if (t.level == TraitLevel::Five && equipLevel != 5) return false;
    return SpActive(t);
}

float BattleEquipCell::SpValue(const EquipTraitRule& t) const {
    if (t.level == TraitLevel::Five && equipLevel != 5) return 0.f;
    if (t.piece != equipIndex) return 0.f;
    Player* hero = Hero();
    return hero ? hero->Sp_GetSpValue(t.piece, std::string(t.name), equipIndex) : 0.f;
}

int32_t BattleEquipCell::TraitCount(float value) {
    // Capped well below the range of int32_t, so that the few counts a sum adds (and
    // the 1 the attack adds to each) never wrap.
    return std::clamp(ClampedCount<int32_t>(value), 0, kMaxTraitCount);
}

int32_t BattleEquipCell::SpCount(const EquipTraitRule& t) const {
    return TraitCount(SpValue(t));
}

std::optional<std::vector<float>> BattleEquipCell::SpParamsAnyLevel(const EquipTraitRule& t) const {
    if (!SpActive(t)) return std::nullopt;
    std::vector<float> p = SpecificManager::Instance()->GetSpecificParam(std::string(t.name));
    // The start-up refuses a short group; a catalogue filled some other way answers
    // as the trait being off rather than reading past its numbers.
    if (p.size() < t.params) {
        engine::Log::Error("特性参数不足: " + std::string(t.name));
        return std::nullopt;
    }
    return p;
}

std::optional<std::vector<float>> BattleEquipCell::SpParams(const EquipTraitRule& t) const {
    if (t.level == TraitLevel::Five && equipLevel != 5) return std::nullopt;
    return SpParamsAnyLevel(t);
}

}  // namespace game
