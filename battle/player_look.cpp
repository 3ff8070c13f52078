// What the hero shows: the health bar, the hit flash, the attack animations and the
// effects at its "buffPos".
#include <cmath>

#include "battle/battle_effects.h"
#include "battle/player.h"
#include "core/tool_manager.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

namespace {

constexpr const char* kFillPhase = "_FillPhase";

// A share of a maximum; no maximum shows an empty bar.
float Share(float value, float max) {
    // The share is not clamped, so 150 of 100 gives 1.5.
    const float r = max > 0 ? value / max : 0.f;
    return std::isfinite(r) ? r : 0.f;
}

std::string RoundedText(float value) {
    return ToolManager::FloatText(ToolManager::GetIntRound(value));
}

}  // namespace

void Player::UpdateHealthBar() {
    const float ratio = Share(curHealth, GetMaxHealth());
    if (engine::Image* fill = hpFill.get()) {
        // Sprite 0 is for half or more, 1 for the middle and 2 for less than a fifth: 30 of 100
        // picks sprite 1. With fewer than three sprites the bar keeps the one it has.
        if (hpBarSpriteArr.size() >= 3)
            fill->sprite = hpBarSpriteArr[ratio >= 0.5f ? 0 : ratio < 0.2f ? 2 : 1];
        // The running tween is ended first, or two quick changes would pull the same bar towards
        // two targets.
        engine::Tween::Kill(fill);
        engine::Tween::Fill(fill, ratio, 0.2f);
    }
    if (engine::Image* fill = shieldFill.get()) {
        engine::Tween::Kill(fill);
        engine::Tween::Fill(fill, Share(curShield, GetMaxShield()), 0.2f);
    }
    if (engine::Text* label = hpValueText.get()) label->SetText(RoundedText(curHealth));
    if (engine::Text* label = shieldValueText.get()) {
        label->SetText(RoundedText(curShield));
        label->gameObject()->SetActive(curShield > 0);
    }
}

void Player::ShowWhiteHit() {
    // A hit during a flash does not restart it. The flash takes 0.1 seconds up, 0.05 of delay and
    // 0.1 down.
    if (inWhite) return;
    engine::SkeletonAnimation* body =
        gameObject()->GetComponentInChildren<engine::SkeletonAnimation>();
    if (!body) return;
    inWhite = true;
    engine::Material* material = &body->material;
    material->SetFloat(kFillPhase, 0);
    // The tween callbacks run later, when the hero or its skeleton may be gone, so they hold Refs.
    // done has to run on each path, because while inWhite stays set no further flash starts.
    engine::Ref<Player> self(this);
    engine::Ref<engine::SkeletonAnimation> skin(body);
    auto done = [self, skin] {
        if (skin) skin->material.SetFloat(kFillPhase, 0);
        if (self) self->inWhite = false;
    };
    engine::Tween::MaterialFloat(body, material, kFillPhase, 0.7f, 0.1f).OnComplete([skin, done] {
        if (!skin) return done();
        engine::Tween::MaterialFloat(skin.get(), &skin->material, kFillPhase, 0, 0.1f)
            .SetDelay(0.05f)
            .OnComplete(done);
    });
}

void Player::AttackAnima() {
    // Calls within 0.3 seconds of an accepted one are ignored. With calls at 0, 0.2 and 0.4
    // seconds the first plays one animation, the second nothing and the third the other.
    if (animaCd) return;
    animaCd = true;
    StartRoutine(AnimaCdRoutine(), "AnimaCd");
    if (animation) animation->state().SetAnimation(0, animaIndex == 0 ? "1" : "2", false);
    animaIndex = animaIndex == 0 ? 1 : 0;
    // Each accepted attack restarts the wait for idle, so idle returns 0.6 seconds after the last
    // one and does not cut into a newer attack.
    StopRoutine(idleCorou_);
    idleCorou_ = StartRoutine(ReturnIdle(), "ReturnIdle");
}

engine::Routine Player::AnimaCdRoutine() {
    co_await engine::WaitSeconds{0.3f};
    animaCd = false;
}

engine::Routine Player::ReturnIdle() {
    co_await engine::WaitSeconds{0.6f};
    if (animation) animation->state().SetAnimation(0, "idle", true);
}

engine::Vec3 Player::BuffPos() const {
    engine::GameObject* at = gameObject()->Find("buffPos");
    // Without a "buffPos" node the hero's own position serves.
    return (at ? at->transform() : transform()).position();
}

void Player::BuffPosPs(int32_t index, float life) {
    SpawnBattlePs(index, gameObject(), BuffPos(), life);
}

void Player::GenerateHpRevivePs() {
    BuffPosPs(16, 3);
}

engine::Vec3 Player::GetHpUIPos() const {
    return hpValueText ? hpValueText->transform().position() : transform().position();
}

}  // namespace game
