/*
 * Binds the buff's name and value list to named fields for scene data.
 */
#include "bag/nation_buff.h"

#include "engine/scene/fields.h"

namespace game {

void NationBuff::Describe(engine::TypeBuilder<NationBuff>& b) {
    b.Field("buffName", &NationBuff::buffName).Field("buffValue", &NationBuff::buffValue);
}

}  // namespace game
