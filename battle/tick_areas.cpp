/*
 * Runs both kinds of area through one coroutine that strikes the targets around the area, waits
 * for the gap and destroys the object when the hold time is used up. Each Init packs its settings
 * into an AreaTicks: the blizzard with damage growth and a chill callback, the fire with neither.
 * The coroutine works on its own copy, so changing a component's fields after Init does not alter
 * ticks already under way.
 */
#include "battle/tick_areas.h"

#include <functional>
#include <string>

#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {

// What one area does on its ticks; chill runs on each monster a tick leaves alive.
struct AreaTicks {
    std::string fromName;
    float atkGap, atk, holdTime, random, atkAdd;
    std::function<void(Enemy&)> chill;
};

// A hold time of 0 or less ends the area before any tick.
engine::Routine TickIE(engine::Component* area, AreaTicks t) {
    // With holdTime 3 and atkGap 1 the ticks fall at 0, 1 and 2 seconds and the area goes at 3.
    // With atk 10 and atkAdd 0.5 they deal 10, 15 and 20.
    for (int32_t n = 0;; ++n) {
        if (t.holdTime <= 0) {
            engine::Destroy(area->gameObject());
            co_return;
        }
        const float damage = t.atk * (1 + t.atkAdd * static_cast<float>(n));
        const engine::Vec3 at = area->transform().position();
        for (Enemy* e : BattleManager::Instance()->GetTarget(t.random, at)) {
            // The hit may destroy the monster, so it is reached again through the reference, and
            // one that is already dying gets no chill.
            engine::Ref<Enemy> hit(e);
            e->OnAttack(nullptr, t.fromName, damage, false, 0, true);
            if (Enemy* alive = hit.get(); alive && t.chill && !alive->inDeath) t.chill(*alive);
        }
        co_await engine::WaitSeconds{t.atkGap};
        t.holdTime -= t.atkGap;
    }
}

}  // namespace

void Baofengxue::Init(float atkGap_, float atk_, float holdTime_, float random_, float atkAdd_,
                      float iceDebuffValue_, float iceDebuffTime_) {
    atkGap = atkGap_;
    atk = atk_;
    holdTime = holdTime_;
    random = random_;
    atkAdd = atkAdd_;
    iceDebuffValue = iceDebuffValue_;
    iceDebuffTime = iceDebuffTime_;
    // The callback captures these copies rather than this, so it does not depend on the component.
    const float value = iceDebuffValue, time = iceDebuffTime;
    StartRoutine(TickIE(this, {"寒冰杖", atkGap, atk, holdTime, random, atkAdd,
                               [value, time](Enemy& e) { e.AddIceDebuff(value, time); }}),
                 "ticks");
}

void ShizinuFire::Init(float atkGap_, float atk_, float holdTime_, float random_) {
    atkGap = atkGap_;
    atk = atk_;
    holdTime = holdTime_;
    random = random_;
    StartRoutine(TickIE(this, {"十字弩", atkGap, atk, holdTime, random, 0, nullptr}), "ticks");
}

}  // namespace game
