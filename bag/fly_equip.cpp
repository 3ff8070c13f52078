/*
 * Runs one projectile's life: taken from a pool or cloned from a template, launched, moved frame
 * by frame, resolved against what it touches, then returned or destroyed. Spawn and Make only
 * place the object; Init must follow, because Update and OnTriggerEnter do nothing until flying_
 * is set. Bounces and ricochets both go through FollowToTarget, which restarts the distance count
 * and the start time. OnTriggerEnter spends the budgets and deals the damage, while Update and
 * LateUpdate end the flights that have run out.
 */
#include "bag/fly_equip.h"

#include <cmath>
#include <numbers>
#include <unordered_map>

#include "bag/battle_equip_cell.h"
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "core/tool_manager.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/fields.h"
#include "engine/scene/pool.h"
#include "engine/ui/image.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec3;

std::string PoolName(int32_t equipIndex) {
    return "equipBullet" + std::to_string(equipIndex);
}

// The projectile layer each piece kind's pool was registered for: a new battle view
// brings a new one.
std::unordered_map<int32_t, engine::Ref<GameObject>>& PoolParents() {
    // The map lives as long as the program, so an entry may still refer to an earlier battle's
    // layer; Spawn compares it with the current one before using the pool.
    static std::unordered_map<int32_t, engine::Ref<GameObject>> parents;
    return parents;
}

Vec3 RightOf(const GameObject* wall) {
    return FlyEquip::Unit(wall->transform().TransformDirection({1, 0, 0}));
}

}  // namespace

void FlyEquip::Describe(engine::TypeBuilder<FlyEquip>& b) {
    b.Field("equipIndex", &FlyEquip::equipIndex);
}

Vec3 FlyEquip::Unit(Vec3 v) {
    const float length = v.Length();
    return length <= 1e-5f ? Vec3{} : v / length;
}

// Straight up (0, 1) gives 0 degrees and right (1, 0) gives atan2(-1, 0), which is -90.
engine::Quat FlyEquip::UpAlong(Vec3 dir) {
    const float deg = std::atan2(-dir.x, dir.y) * 180.f / std::numbers::pi_v<float>;
    return engine::Quat::Euler({0, 0, deg});
}

FlyEquip* FlyEquip::Spawn(int32_t equipIndex, Vec3 at, Vec3 dir) {
    BattleManager* battle = BattleManager::Instance();
    GameObject* parent = battle->bulletParent.get();
    if (!parent || equipIndex < 0 ||
        static_cast<size_t>(equipIndex) >= battle->equipBulletArr.size())
        return nullptr;
    GameObject* tmpl = battle->GetEquipBulletTrans(equipIndex);
    if (!tmpl) return nullptr;
    const std::string pool = PoolName(equipIndex);
    engine::Ref<GameObject>& registered = PoolParents()[equipIndex];
    // The pool name holds only the piece kind, so Has can be true for a pool tied to an older
    // layer; the second test catches that and registers it again.
    if (!engine::Pool::Has(pool) || registered.get() != parent) {
        engine::Pool::Register(pool, tmpl, 0, parent);
        registered = parent;
    }
    GameObject* obj = engine::Pool::Get(pool, at, UpAlong(dir));
    if (!obj) return nullptr;
    // An earlier flight may have left the object resized, as WindStarSplit does to its copies, so
    // the template's scale is put back.
    obj->transform().SetLocalScale(tmpl->transform().localScale());
    // A second form's effect of its last flight goes.
    if (GameObject* image = obj->Find("image"))
        if (GameObject* ps = image->Find(kFormPsName)) engine::Destroy(ps);
    auto* fly = obj->GetComponent<FlyEquip>();
    if (fly) fly->templateScale_ = tmpl->transform().localScale();
    return fly;
}

FlyEquip* FlyEquip::Make(GameObject* tmpl, GameObject* parent, Vec3 at, Vec3 dir) {
    if (!tmpl || !parent) return nullptr;
    GameObject* obj = engine::Instantiate(tmpl, parent);
    obj->transform().SetPosition(at);
    obj->transform().SetRotation(UpAlong(dir));
    obj->SetActive(true);
    auto* fly = obj->GetComponent<FlyEquip>();
    // Unlike Spawn, this adds the component when the template lacks it. Clearing pooled_
    // afterwards makes Remove destroy the clone, which belongs to no pool.
    if (!fly) fly = obj->AddComponent<FlyEquip>();
    fly->pooled_ = false;
    fly->templateScale_ = tmpl->transform().localScale();
    return fly;
}

void FlyEquip::ReturnAll(GameObject* parent) {
    if (!parent) return;
    for (GameObject* child : parent->children())
        if (auto* fly = child->GetComponent<FlyEquip>(); fly && child->activeSelf()) fly->Remove();
}

// Overwrites what the last flight left, including spent budgets and a running hit cool-down.
// FollowToTarget comes last and starts the flight at once.
void FlyEquip::Init(const Launch& l) {
    equipIndex = l.equipIndex;
    equipLevel = l.equipLevel;
    damage = l.damage;
    from = l.from;
    fromName = l.fromName;
    crit = l.crit;
    maxCritDmg = l.critDmg;
    chuantouCount = l.chuantouCount;
    tansheCount = l.tansheCount;
    bounceCount = l.bounceCount;
    bounceAllCount = l.bounceAllCount;
    moveTimeMax = l.moveTime;
    flySpeed = EquipManager::Instance()->GetFlySpeed(equipIndex) * l.flySpeedAdd;
    chuantouPower = l.chuantouPower;
    flyDistance = l.flyDistance;
    atkRandom = l.atkRandom;
    huixuanPower = l.huixuanPower;
    couldRotate = l.couldRotate;
    atkAction = l.atkAction;
    ignoreEnemy = l.ignoreEnemy;
    rotateDir = equipIndex == kBoomerang ? 1 : -1;
    dmgHasCd = equipIndex == kFootball;
    dmgInCd = false;
    moveTime = 0;
    removeAfterPass_ = false;
    FollowToTarget(l.dir, 0);
}

// Since distance_ restarts, a chuantouPower shot gets its full flyDistance again after a turn. The
// spin goes on from the rotation just set instead of jumping back to an old angle.
void FlyEquip::FollowToTarget(Vec3 dir, float delayTime) {
    initDir = dir;
    flying_ = true;
    returning_ = false;
    distance_ = 0;
    startAt_ = engine::Time::time() + delayTime;
    spinAngle_ = transform().localEulerAngles().z;
}

void FlyEquip::Turn(Vec3 dir) {
    transform().SetRotation(UpAlong(dir));
    FollowToTarget(dir, 0);
}

// Reads equipIndex, so Init has to run first. The index staggers the start: copy 0 leaves at once,
// copy 1 after 0.15 s, copy 2 after 0.30 s.
void FlyEquip::ResetMove(Enemy* enemy, int32_t index) {
    const Vec3 at = transform().position();
    Enemy* t = BattleManager::Instance()->GetTansheTarget(equipIndex, enemy, at);
    if (!t) {
        Remove();
        return;
    }
    const Vec3 dir = Unit(t->transform().position() - at);
    transform().SetRotation(UpAlong(dir));
    FollowToTarget(dir, static_cast<float>(index) * kSplitGap);
}

// With flying_ cleared, later triggers in the same pass are ignored. Dropping atkAction releases
// what the callback captured.
void FlyEquip::Remove() {
    flying_ = false;
    removeAfterPass_ = false;
    atkAction = nullptr;
    if (pooled_)
        engine::Pool::Return(gameObject());
    else
        engine::Destroy(gameObject());
}

// The reference can be empty, so callers test for null. OnTriggerEnter asks a second time after
// the damage and callbacks have run, because those may have changed the answer.
BattleEquipCell* FlyEquip::Source() const {
    return from.get();
}

void FlyEquip::Update() {
    if (!flying_) return;
    const double now = engine::Time::time();
    // The cool-down can run out while a delayed start is still pending. The tiny tolerance keeps
    // clock rounding from costing an extra frame.
    if (dmgInCd && now >= dmgCdUntil_ - 1e-9) SetDmgCd();
    if (now < startAt_ - 1e-9) return;
    const float dt = engine::Time::deltaTime();
    const float step = dt * flySpeed;
    engine::Transform& t = transform();
    auto spin = [&] {
        if (!couldRotate) return;
        spinAngle_ += dt * kSpinDegrees * static_cast<float>(rotateDir);
        t.SetLocalEulerAngles({0, 0, spinAngle_});
    };
    if (!returning_) {
        // The limit is tested before the step, so the frame that crosses it still moves: with a
        // limit of 5, a shot at 4.99 takes one more step and is removed on its next update.
        if (moveTime >= moveTimeMax) {
            Remove();
            return;
        }
        moveTime += dt;
        t.SetPosition(t.position() + initDir * step);
        distance_ += step;
        spin();
        if (!chuantouPower || distance_ < flyDistance) return;
        if (!huixuanPower) {
            Remove();
            return;
        }
        // The way back begins in this frame and ignores the time limit.
        distance_ = flyDistance;
        // With flyDistance 10 and steps of 3, the way out counts 3, 6, 9, 12. The 12 is cut to 10,
        // the way back counts 7, 4, 1, -2, and the next frame removes the shot.
        returning_ = true;
    }
    if (distance_ <= 0) {
        Remove();
        return;
    }
    t.SetPosition(t.position() - initDir * step);
    distance_ -= step;
    spin();
}

// Remove clears the flag too, so a marked shot that was already removed during the pass is not
// returned a second time.
void FlyEquip::LateUpdate() {
    if (removeAfterPass_) Remove();
}

void FlyEquip::OnTriggerEnter(engine::Collider& other) {
    if (!flying_) return;
    GameObject* o = other.gameObject();
    const bool wall = o->layer == kWallLayer;
    // 1.
    if (wall && bounceCount > 0) {
        // A wall bounce ends the contact here. Once bounceCount is spent, walls fall through to
        // the bounceAllCount step.
        --bounceCount;
        Turn(Unit(ToolManager::CalculateReflection(initDir, RightOf(o))));
        return;
    }
    // 2.
    Enemy* enemy = o->GetComponent<Enemy>();
    const Vec3 at = transform().position();
    // 3.
    bool bounced = false;
    // Contact with an ignored monster, or with something that is neither wall nor monster, spends
    // one as well. A bounced contact costs no pierce or ricochet and stops before the retargeting.
    if (bounceAllCount > 0) {
        --bounceAllCount;
        bounced = true;
        Vec3 dir = initDir;
        if (wall) {
            dir = Unit(ToolManager::CalculateReflection(initDir, RightOf(o)));
        } else if (enemy) {
            engine::RaycastHit hit;
            // The ray toward the monster supplies the surface normal for the reflection; if it
            // hits nothing, the course stays as it was.
            if (engine::Physics::Raycast(at, enemy->transform().position() - at, hit))
                dir = Unit(ToolManager::CalculateReflection(initDir, hit.normal));
        }
        if ((dir - initDir).SqrLength() >= 1e-10f) Turn(dir);
    }
    // 4.
    if (!enemy || enemy == ignoreEnemy.get()) return;
    // 5. The budgets; a second monster met in the same pass finds them spent.
    if (!chuantouPower && !bounced) {
        // Launched with 1 and 1, the first monster brings both to 0: the shot is marked but still
        // hits. A second one in that pass brings both to -1 and takes nothing. With 3 and 1, three
        // monsters are hit, since both must be spent.
        --chuantouCount;
        --tansheCount;
        if (chuantouCount <= 0 && tansheCount <= 0) MarkForRemoval();
        if (chuantouCount < 0 && tansheCount < 0) return;
    }
    // 6. The source cell's bonuses against a wounded monster.
    BattleEquipCell* source = Source();
    // Local copies keep the bonus to this contact. Damage 100 with a bonus of 0.2 and a crit
    // multiplier of 2 gives d = 120 and a critical hit of 240.
    float c = crit;
    float d = damage;
    if (source && enemy->CheckInZhongshang_Physical()) {
        c += source->Sp_GetZhongshangCritAdd();
        d *= 1 + source->Sp_GetZhongshangAtkAdd();
    }
    // One roll serves the whole contact, so an area hit is critical for all its victims or for
    // none.
    const bool isCrit = engine::Random::Value() < c;
    const float m = isCrit ? maxCritDmg : 1.f;
    const float hitDamage = d * m;
    GameObject* attacker = source ? source->gameObject() : nullptr;
    // 7.
    if (atkRandom <= 0) {
        // The cool-down belongs to the projectile, not the monster: after one hit, a football
        // deals nothing to another monster for 0.04 s, though atkAction still runs.
        if (!dmgInCd) {
            enemy->OnAttack(attacker, fromName, hitDamage, isCrit, 0, true);
            if (dmgHasCd) {
                dmgInCd = true;
                dmgCdUntil_ = engine::Time::time() + kHitCd;
            }
        }
        if (atkAction) atkAction(enemy, hitDamage);
    } else {
        // 8. Everyone within the radius of this point, the touched monster only if so.
        BattleManager* battle = BattleManager::Instance();
        for (Enemy* victim : battle->GetTarget(atkRandom, at)) {
            victim->OnAttack(attacker, fromName, hitDamage, isCrit, 0, true);
            if (atkAction) atkAction(victim, hitDamage);
        }
        if (source && source->Sp_GetZhongduRandom() > 0)
            SpawnScaledBattlePs(kPoisonRingPs, at, atkRandom, kPoisonRingSeconds);
    }
    // 9.
    if ((source = Source())) source->GenerateFenlie(d, c, m, initDir, at, enemy);
    // 10.
    if (chuantouPower || bounced) return;
    // 11.
    Enemy* next = BattleManager::Instance()->GetTansheTarget(equipIndex, enemy, at);
    // tansheCount was already lowered for this hit, so a launch value of 2 allows one ricochet.
    if (!next) {
        if (tansheCount >= 1) Remove();
        return;
    }
    if (tansheCount < 1) return;
    Turn(Unit(next->transform().position() - at));
    // 12.
    WindStarSplit(enemy, m);
}

// Needs two values from the source cell: one for the number of copies and the share of damage
// given up. Copies inherit the remaining budgets rather than fresh ones, so a chain of splits
// comes to an end.
void FlyEquip::WindStarSplit(Enemy* enemy, float critMul) {
    BattleEquipCell* source = Source();
    const std::vector<float> split = source ? source->Sp_FengBiaoFenlie() : std::vector<float>{};
    if (split.size() < 2) return;
    // Taken before the copies read it and kept by this projectile too: 100 with a share of 0.3
    // leaves 70 for each, and 49 after another split.
    damage *= 1 - split[1];
    const int32_t copies = BattleEquipCell::TraitCount(split[0]);
    GameObject* self = gameObject();
    GameObject* image = self->Find("image");
    auto* picture = image ? image->GetComponent<engine::Image>() : nullptr;
    auto* box = self->GetComponent<engine::BoxCollider>();
    for (int32_t k = 0; k < copies; ++k) {
        FlyEquip* copy = Spawn(equipIndex, transform().position(), initDir);
        if (!copy) return;
        GameObject* other = copy->gameObject();
        // Spawn has just applied the template's scale, so this flight's size, picture and collider
        // box are carried over by hand.
        other->transform().SetLocalScale(transform().localScale());
        GameObject* otherImage = other->Find("image");
        if (auto* p = otherImage ? otherImage->GetComponent<engine::Image>() : nullptr;
            p && picture) {
            p->sprite = picture->sprite;
            otherImage->transform().sizeDelta = image->transform().sizeDelta;
        }
        if (auto* b = other->GetComponent<engine::BoxCollider>(); b && box) b->SetSize(box->size());
        Launch l;
        l.dir = initDir;
        l.equipIndex = equipIndex;
        l.equipLevel = equipLevel;
        l.damage = damage;
        l.from = source;
        l.fromName = fromName;
        l.crit = crit;
        l.critDmg = critMul;
        l.chuantouCount = chuantouCount;
        l.tansheCount = tansheCount;
        l.bounceCount = bounceCount;
        l.bounceAllCount = bounceAllCount;
        l.moveTime = moveTime;  // a copy flies at most as long as its parent had flown
        l.flySpeedAdd = 1;
        l.chuantouPower = chuantouPower;
        l.flyDistance = flyDistance;
        l.atkRandom = atkRandom;
        l.huixuanPower = huixuanPower;
        l.couldRotate = couldRotate;
        l.atkAction = atkAction;
        // The copies start where the monster was just hit, and this keeps them from damaging it.
        l.ignoreEnemy = enemy;
        copy->Init(l);
        // Must follow Init, which sets the equipIndex used for targeting and would overwrite the
        // staggered start with no delay.
        copy->ResetMove(enemy, k);
    }
}

}  // namespace game
