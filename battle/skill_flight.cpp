/*
 * Moves an object a little each frame and destroys it once the summed frame times reach the limit.
 * Direction and speed stay fixed for one run, so a change of course means stopping the routine and
 * starting another, which also restarts the time.
 */
#include "battle/skill_flight.h"

#include "engine/base/time.h"
#include "engine/scene/game_object.h"

namespace game {

engine::Routine SkillFlightIE(engine::Component* self, engine::Vec3 dir, float speed, float spin) {
    for (float flown = 0;; co_await engine::NextFrame{}) {
        if (flown >= kSkillFlightSeconds) {
            engine::Destroy(self->gameObject());
            co_return;
        }
        const float dt = engine::Time::deltaTime();
        flown += dt;
        engine::Transform& t = self->transform();
        // dir is not normalized here: a longer vector flies faster, and a zero one stays put until
        // the time is up.
        t.SetPosition(t.position() + dir * (speed * dt));
        if (spin != 0) t.SetLocalEulerAngles(t.localEulerAngles() + engine::Vec3{0, 0, spin * dt});
    }
}

}  // namespace game
