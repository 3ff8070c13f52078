#pragma once
// The flight of a skill object (the burn ball, the vibranium shield): along dir at
// speed world units a second, turning spin degrees a second about z, until it has
// flown kSkillFlightSeconds, when it is destroyed. The routine runs on the object.
#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace game {

inline constexpr float kSkillFlightSeconds = 5;

engine::Routine SkillFlightIE(engine::Component* self, engine::Vec3 dir, float speed, float spin);

}  // namespace game
