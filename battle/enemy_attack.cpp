// A monster's landed attack on the hero: the miss draw, the shield breaker and the
// rage, then a bullet, the snowman's three punches or one blow; and the attack traits:
// the combo, the shield breaker and the burn on the hero.
#include <cmath>

#include "bag/fly_equip.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/table_access.h"
#include "engine/base/random.h"
#include "engine/motion/tween.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {

constexpr int kDodgeEffect = 37;      // of the battle's numbered effects
constexpr float kBulletSpeed = 3;     // world units per second
constexpr float kSpinSeconds = 0.8f;  // one turn of a spinning bullet

// How one bullet looks at launch. template_ is a position in EnemyManager's bulletArr, and offset
// is scaled by the skeleton's x scale before it is added to the monster's position.
struct BulletKind {
    int template_;
    engine::Vec3 offset;
    bool spins;
};

// The bullet each ranged skeleton throws, by monster index.
std::optional<BulletKind> BulletOf(int32_t index) {
    // Indices that share a skeleton row share a bullet, as 1 and 9 do. 16 and 17 have a row of
    // their own but throw the bullet of 6 and 14, which ShootBullet shrinks for them.
    switch (index) {
        case 1:
        case 9:
            return BulletKind{0, {0, 0, 0}, true};
        case 6:
        case 14:
        case 16:
        case 17:
            return BulletKind{1, {0, 0, 0}, false};
        case 7:
        case 15:
            return BulletKind{2, {0, 0, 0}, false};
        case 21:
        case 25:
            return BulletKind{3, {0.3f, 0.4f, 0}, true};
        case 28:
        case 32:
            return BulletKind{4, {-0.2f, 0, 0}, true};
        case 30:
        case 34:
            return BulletKind{5, {0, 0, 0}, true};
        default:
            return std::nullopt;
    }
}

// Looked up afresh on each call, so code that runs after a wait or a flight gets null instead of
// an old pointer once the hero is gone.
Player* Hero() {
    engine::GameObject* hero = BattleManager::Instance()->playerTrans.get();
    return hero ? hero->GetComponent<Player>() : nullptr;
}

}  // namespace

void Enemy::AttackTarget() {
    BattleManager* battle = BattleManager::Instance();
    engine::GameObject* heroObject = battle->playerTrans.get();
    Player* hero = Hero();
    if (!heroObject || !hero) return;

    // 1. The miss.
    if (engine::Random::Value() >= 1 - zuijiuMissDebuffValue) {
        // A zuijiuMissDebuffValue of 0.3 sends draws from 0.7 upward here, about three attacks in
        // ten. Only the effect depends on the template and the parent; the sound and the miss
        // itself do not.
        engine::GameObject* tmpl = battle->BattlePs(kDodgeEffect);
        if (tmpl && battle->bulletParent) {
            engine::RandomStream& jitter = engine::Random::Cosmetic();
            const engine::Vec3 offset{jitter.Range(-0.2f, 0.2f), jitter.Range(-0.4f, -0.2f), 0};
            engine::GameObject* dodge = engine::Instantiate(tmpl, battle->bulletParent.get());
            dodge->transform().SetPosition(heroObject->transform().position() + offset);
            dodge->SetActive(true);
            engine::Destroy(dodge, 2);
        }
        AudioManager::Instance()->PlayAudio("闪避", false);
        return;
    }

    // 2 to 4. The attack value and the kind of the hero's damage number.
    float a = GetAttack() * xuruoDebuffValue;
    // Stays 0 unless the hero has a shield and the shield breaker adds something; then it is 2. It
    // travels with the damage through all three kinds of attack.
    int32_t t = 0;
    if (hero->CheckHasShield()) {
        const float p = Sp_GetPodunAdd();
        a *= 1 + p;
        if (p > 0) t = 2;
    }
    // The factors multiply. An attack of 100 with xuruoDebuffValue 0.8, a shield breaker of 0.5
    // and a baozaoValue of 0.2 gives 80, then 120, then 144.
    a *= 1 + baozaoValue;

    // 5 to 7.
    if (atkType != 0) {
        ShootBullet(a, t);
    } else if (enemyName == "拳击雪人") {
        // Each punch carries a third, so 144 lands as three times 48. This branch adds no burn.
        StartRoutine(XuerenPunches(a / 3, t), "punch");
    } else {
        hero->OnAttack(gameObject(), a, 0, t);
        Sp_AddZhuoshaoDebuff(GetSpParam("灼伤"), a);
        AudioManager::Instance()->PlayAudio("小怪近战普攻", false);
    }
}

// Draws against the first parameter and, on success, returns the second as a whole number, never
// below 0. Without the trait it returns before drawing.
int32_t Enemy::Sp_GetLianjiCount() const {
    std::optional<std::vector<float>> p = GetSpParam("连击");
    if (!p) return 0;
    if (!(engine::Random::Value() < SpParamAt(*p, 0))) return 0;
    return std::max(ClampedCount<int32_t>(SpParamAt(*p, 1)), 0);
}

float Enemy::Sp_GetPodunAdd() const {
    std::optional<std::vector<float>> p = GetSpParam("破盾");
    return p ? SpParamAt(*p, 0) : 0.f;
}

// The first two parameters pass through unchanged and the third is a share of the damage: 0.1 of a
// 144 hit hands over 14.4. It uses nothing of the monster, so the bullet can call it after the
// monster's death.
void Enemy::Sp_AddZhuoshaoDebuff(const std::optional<std::vector<float>>& burn, float dmg) {
    if (!burn) return;
    if (Player* hero = Hero())
        hero->AddZhuoshaoDebuff(SpParamAt(*burn, 0), SpParamAt(*burn, 1),
                                SpParamAt(*burn, 2) * dmg);
}

void Enemy::ShootBullet(float attack, int32_t textType) {
    std::optional<BulletKind> kind = BulletOf(enemyIndex);
    if (!kind) return;  // a ranged skeleton without a bullet does nothing
    BattleManager* battle = BattleManager::Instance();
    const auto& bullets = EnemyManager::Instance()->bulletArr;
    engine::GameObject* tmpl = InTable(bullets.size(), kind->template_)
                                   ? bullets[static_cast<size_t>(kind->template_)].get()
                                   : nullptr;
    engine::GameObject* heroObject = battle->playerTrans.get();
    if (!tmpl || !battle->bulletParent || !heroObject) return;

    const float sx = animation ? animation->transform().localScale().x : 1.f;
    engine::GameObject* bullet = engine::Instantiate(tmpl, battle->bulletParent.get());
    bullet->SetActive(true);
    engine::Transform& bt = bullet->transform();
    bt.SetPosition(transform().position() + kind->offset * sx);
    // The shared template is drawn at 0.7 of its size for these two.
    const float size = sx * (enemyIndex == 16 || enemyIndex == 17 ? 0.7f : 1.f);
    bt.SetLocalScale(bt.localScale() * size);
    // The aim is taken once. The bullet flies to where the hero stood at launch, and the hit
    // counts on arrival even if the hero has moved.
    const engine::Vec3 target = heroObject->transform().position();
    const engine::Vec3 toward = target - bt.position();
    const float distance = toward.Length();
    // Needs the position set above, since the direction starts at the shifted muzzle point. At
    // nearly zero distance it points straight up, which avoids dividing by zero.
    bt.SetRotation(
        FlyEquip::UpAlong(distance > 0.00001f ? toward * (1 / distance) : engine::Vec3{0, 1, 0}));
    if (kind->spins)
        engine::Tween::LocalRotate(bullet, {0, 0, -360}, kSpinSeconds,
                                   engine::RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1);
    // What the hit does is fixed at launch: the bullet still lands, and still burns,
    // when its monster has died.
    std::optional<std::vector<float>> burn = GetSpParam("灼伤");
    engine::Ref<engine::GameObject> flying(bullet);
    // The flight time follows from the distance: 6 units at speed 3 take 2 seconds. The hit passes
    // no attacker, because the monster may be gone by then.
    engine::Tween::Move(bullet, target, distance / kBulletSpeed)
        .SetEase(engine::Ease::Linear)
        .OnComplete([flying, attack, textType, burn] {
            if (flying) engine::Destroy(flying.get());
            if (Player* hero = Hero()) hero->OnAttack(nullptr, attack, 1, textType);
            Sp_AddZhuoshaoDebuff(burn, attack);
        });
    AudioManager::Instance()->PlayAudio("小怪远程普攻", false);
}

// Punches land at 0, 0.4 and 0.8 seconds. The hero is looked up again after each wait, and the
// rest are dropped once there is none.
engine::Routine Enemy::XuerenPunches(float punch, int32_t textType) {
    for (int i = 0; i < 3; ++i) {
        if (i > 0) co_await engine::WaitSeconds{0.4f};
        Player* hero = Hero();
        if (!hero) co_return;
        hero->OnAttack(gameObject(), punch, 0, textType);
        AudioManager::Instance()->PlayAudio("小怪近战普攻", false);
    }
}

}  // namespace game
