// The battle's damage statistics: every damage path credits its source's display
// name, kept in the saved per-battle map.
#include "battle/battle_manager.h"
#include "core/counter.h"
#include "core/number_format.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"

namespace game {

void BattleManager::AddDmgState(const std::string& name, float value) {
    if (!battle_dmgStateDic) battle_dmgStateDic.Reset({});
    auto& dic = *battle_dmgStateDic;
    auto it = dic.find(name);
    if (it == dic.end())
        dic.insert(name, value);
    else
        AddToCount(it->second, value);
}

void BattleManager::ShowDamageText(float damage, engine::GameObject* target, bool isCrit,
                                   int32_t atkType) {
    engine::Log::Warning("BattleManager.ShowDamageText(" + numfmt::FloatText(damage) + ", " +
                         (target ? target->name : std::string("none")) + ", " +
                         (isCrit ? "crit" : "plain") + ", " + std::to_string(atkType) +
                         "): the damage numbers are not built yet");
}

}  // namespace game
