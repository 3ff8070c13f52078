/*
 * Init enlarges the pool and starts a coroutine that waits, then checks the hero's distance once a
 * second and hurts him when he is near enough. It destroys the object when the hold time has run
 * out.
 */
#include "battle/yanjiang.h"

#include "battle/battle_manager.h"
#include "battle/player.h"
#include "engine/scene/game_object.h"

namespace game {

void Yanjiang::Init(float random, float dmg, float holdTime, float scale) {
    engine::Transform& t = transform();
    t.SetLocalScale(t.localScale() * scale);
    StartRoutine(YanjiangIE(random * scale, dmg, holdTime), "lava");
}

engine::Routine Yanjiang::YanjiangIE(float random, float dmg, float holdTime) {
    co_await engine::WaitSeconds{0.5f};
    // Turns table units into the world units that Distance is measured in.
    const float radius = random / BattleManager::distanceWorldRate;
    while (holdTime > 0) {
        // Taken off before the wait, so a started second still ticks: holdTime 2.5 gives three
        // checks, at 0.5, 1.5 and 2.5 seconds, and the pool goes at 3.5.
        holdTime -= 1;
        // Looked up again on each tick because the hero may be gone; that tick then does nothing,
        // but the time still runs.
        engine::GameObject* hero = BattleManager::Instance()->playerTrans.get();
        Player* player = hero ? hero->GetComponent<Player>() : nullptr;
        if (player &&
            engine::Vec3::Distance(hero->transform().position(), transform().position()) <= radius)
            player->OnAttack(nullptr, dmg, Player::kLava, 0);
        co_await engine::WaitSeconds{1};
    }
    engine::Destroy(gameObject());
}

}  // namespace game
