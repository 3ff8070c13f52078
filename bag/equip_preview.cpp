// Stand-ins for the neighbour-buff preview and the national buff arrow shown while
// a piece is dragged.
#include "bag/equip.h"
#include "engine/base/log.h"

namespace game {

bool Equip::CheckCouldRandomBuff() const {
    engine::Log::Warning("Equip: the neighbour-buff preview and the buff arrow are not built yet");
    return false;
}

void Equip::UpdateRandomState() {}

void Equip::ClearRandomState(bool /*pudown*/) {}

void Equip::UpdateBagBuffState() {}

}  // namespace game
