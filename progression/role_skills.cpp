// The role in use in battle: its active skills (ice breath, assassination, sword
// array), fired from the skill button, and the frost aura and the dodge of its star
// traits. Draws come from the logic stream, effect offsets from the cosmetic one.
#include <algorithm>

#include "bag/equip.h"
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/bing_shuang_guang_huan.h"
#include "battle/enemy.h"
#include "battle/jianzhen.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/table_access.h"
#include "core/tool_manager.h"
#include "engine/base/random.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

// Compared with equipIndex and also passed to GetAttack as the equipment index, so both uses in
// Sp_CikeMiss must keep the same value.
constexpr int32_t kDaggerIndex = 0;
// These index the battle-wide effects of SpawnBattlePs, while the pair below indexes the role's
// own spPsArr; the two sets of numbers are not interchangeable.
constexpr int32_t kJianzhenPs = 44, kDodgePs = 37;
constexpr size_t kIceBreathPs = 4, kAuraPs = 5;

// Null when the battle has no player object, so the callers test it before reading a position.
engine::GameObject* Hero() {
    return BattleManager::Instance()->playerTrans.get();
}

// Ice-breath groups by distance from the hero: 0 below 2 units, 1 below 4, then 4;
// group g is struck 0.2 x g seconds after the cast.
int32_t BreathGroup(float distance) {
    // The result indexes groups[5] in Sp_BingLongTuXi and must stay within 0 to 4. The bounds
    // belong to the farther group: 1.9 gives 0, exactly 2 gives 1, exactly 4 gives 4. Groups 2 and
    // 3 are not produced, so the wave pauses before the far monsters.
    if (distance < 2) return 0;
    if (distance < 4) return 1;
    return 4;
}

float Param(const std::vector<float>& p, size_t k, const char* trait) {
    return TableAt(p, static_cast<int64_t>(k), trait);
}

}  // namespace

// The skill is picked by name from slot 0, the base trait, of the battle role's star traits. A
// role missing from the index, or a base trait with another name, makes the button do nothing.
void RoleManager::Sp_UseZhuDongSkill() {
    auto it = roleIndexDic.find(BattleRole());
    if (it == roleIndexDic.end()) return;
    const std::string& skill =
        TableAt(TableAt(starSpList, it->second, "starSpList"), 0, "starSpList");
    if (skill == "冰龙吐息") {
        Sp_BingLongTuXi();
    } else if (skill == "刺杀") {
        Sp_CiSha();
    } else if (skill == "青莲剑阵") {
        Sp_Jianzhen();
    }
}

void RoleManager::Sp_BingLongTuXi() {
    auto p = Sp_GetParamList("冰龙吐息");
    engine::GameObject* hero = Hero();
    if (!p || !hero) return;
    // Both strengthening values are read once at the cast and captured below, so a later change
    // does not alter a breath already under way.
    const float freezeTime = Param(*p, 0, "冰龙吐息") + Sp_TuxiQianghuaTime();
    const float frost = Sp_TuxiQianghuaAtk();
    BattleManager* battle = BattleManager::Instance();
    const engine::Vec3 at = hero->transform().position();
    // Only the monsters on the field at the cast are struck.
    std::vector<engine::Ref<Enemy>> groups[5];
    for (Enemy* e : battle->FieldEnemies())
        groups[BreathGroup(engine::Vec3::Distance(at, e->transform().position()))].emplace_back(e);
    // Empty groups schedule nothing. The occupied ones can only be 0, 1 and 4, giving delays of 0,
    // 0.2 and 0.8 seconds.
    for (int32_t g = 0; g < 5; ++g) {
        if (groups[g].empty()) continue;
        // The callback runs after this method may have returned, so it holds its own copy of the
        // group instead of a reference to the local array.
        ToolManager::Instance()->Delay(0.2f * static_cast<float>(g),
                                       [targets = groups[g], freezeTime, frost] {
                                           for (const auto& ref : targets) {
                                               Enemy* e = ref.get();
                                               // A monster may have died or gone between the cast
                                               // and its strike, hence the second check at the
                                               // moment of the hit.
                                               if (!e || e->inDeath) continue;
                                               e->AddFreezeDebuff(1, freezeTime);
                                               // Without the strengthening trait's frost value the
                                               // monsters are frozen but get no frostbite; when
                                               // present, it lasts as long as the freeze.
                                               if (frost > 0)
                                                   e->AddDongShangBuff(frost, freezeTime);
                                           }
                                       });
    }
    engine::GameObject* tmpl = EffectTemplate(spPsArr, static_cast<int32_t>(kIceBreathPs));
    if (!tmpl) engine::Log::Error("角色缺少冰龙吐息特效 spPsArr[4]");
    SpawnEffect(tmpl, battle->bulletParent.get(), at + engine::Vec3{0, 0.8f, 0}, 5);
    AudioManager::Instance()->PlayAudio("冰龙吐息", false);
}

void RoleManager::Sp_CiSha() {
    auto p = Sp_GetParamList("刺杀");
    engine::GameObject* hero = Hero();
    if (!p || !hero) return;
    // The trait's own count and the bonus are added before targets are requested: a count of 3
    // with a bonus of 1 asks for 4.
    const int32_t n = ClampedCount<int32_t>(Param(*p, 0, "刺杀")) + Sp_CishaCountAdd();
    std::vector<Enemy*> targets = BattleManager::Instance()->GetSmallTargetByCount(n);
    const engine::Vec3 at = hero->transform().position();
    // Nearest first, which sets the order of the strikes. Monsters at equal distance keep the
    // order in which they were returned.
    std::stable_sort(targets.begin(), targets.end(), [at](Enemy* a, Enemy* b) {
        return engine::Vec3::Distance(at, a->transform().position()) <
               engine::Vec3::Distance(at, b->transform().position());
    });
    // The strikes are spread over time, so references that can be tested for null replace the raw
    // pointers, which are good only for this call.
    std::vector<engine::Ref<engine::GameObject>> order;
    for (Enemy* e : targets) order.emplace_back(e->gameObject());
    StartRoutine(CiShaIE(std::move(order)), "cisha");
}

// The list is taken by value so that it lives in the coroutine's own frame; a reference would
// dangle once Sp_CiSha returns.
engine::Routine RoleManager::CiShaIE(std::vector<engine::Ref<engine::GameObject>> targets) {
    for (const auto& target : targets) {
        if (engine::GameObject* o = target.get())
            if (auto* e = o->GetComponent<Enemy>(); e && !e->inDeath) e->OnCisha();
        // The wait follows skipped targets too, so a death does not bring later strikes forward:
        // the third target's turn comes 0.5 seconds after the first's.
        co_await engine::WaitSeconds{0.25f};
    }
}

// Needs a monster rather than the hero: the array is placed where one chosen target stands at the
// cast, and no target means no cast and no sound.
void RoleManager::Sp_Jianzhen() {
    auto p = Sp_GetParamList("青莲剑阵");
    if (!p) return;
    BattleManager* battle = BattleManager::Instance();
    std::vector<Enemy*> target = battle->GetTargetByCount(1, nullptr);
    if (target.empty()) return;
    // Neutral values, leaving the base numbers unchanged without the strengthening trait. With it,
    // a first parameter of 0.5 makes the factor 1.5, so a base value of 2 becomes 3; the second
    // parameter is added to the third value given to Init.
    float factor = 1, add = 0;
    if (auto more = Sp_JianzhenQianghua()) {
        factor = Param(*more, 0, "青莲剑阵强化") + 1;
        add = Param(*more, 1, "青莲剑阵强化");
    }
    engine::GameObject* array = SpawnBattlePs(kJianzhenPs, battle->bulletParent.get(),
                                              target[0]->transform().position(), -1);
    auto* sword = array ? array->GetComponent<Jianzhen>() : nullptr;
    if (!sword) {
        engine::Log::Error("剑阵特效缺少 Jianzhen: battlePsArr[44]");
        return;
    }
    sword->Init(Param(*p, 0, "青莲剑阵") * factor, Param(*p, 1, "青莲剑阵"),
                Param(*p, 2, "青莲剑阵") + add, Param(*p, 3, "青莲剑阵"), Param(*p, 4, "青莲剑阵"));
    AudioManager::Instance()->PlayAudio("剑阵", false);
}

void RoleManager::Sp_BingShuangGuangHuan() {
    // An aura lasts for the fight it was made for, so fights never pile them up.
    if (engine::GameObject* old = aura_.get()) engine::Destroy(old);
    // Cleared before the checks below, so a role without the trait ends up with no aura instead of
    // a reference to the previous one.
    aura_ = nullptr;
    auto p = Sp_GetParamList("冰霜光环");
    engine::GameObject* hero = Hero();
    if (!p || !hero) return;
    engine::GameObject* tmpl = EffectTemplate(spPsArr, static_cast<int32_t>(kAuraPs));
    if (!tmpl) {
        engine::Log::Error("角色缺少冰霜光环特效 spPsArr[5]");
        return;
    }
    engine::GameObject* anima = hero->Find("anima");
    // The aura is centred on the "anima" child when the hero has one, otherwise on the hero
    // itself, raised by 0.3.
    engine::Vec3 at = (anima ? anima : hero)->transform().position() + engine::Vec3{0, 0.3f, 0};
    engine::GameObject* aura =
        SpawnEffect(tmpl, BattleManager::Instance()->bulletParent.get(), at, -1);
    auto* glow = aura ? aura->GetComponent<BingShuangGuangHuan>() : nullptr;
    if (!glow) return;
    const float radius = Param(*p, 0, "冰霜光环");
    // Multiplies the template's own scale, so a scale of 1 with radius 2.5 becomes 2.5. Init gets
    // the same radius, which ties the visible size to the effect.
    aura->transform().SetLocalScale(aura->transform().localScale() * radius);
    glow->Init(radius, Param(*p, 1, "冰霜光环"), Param(*p, 2, "冰霜光环"));
    aura_ = aura;
}

// True tells the caller that the hit was dodged. The counter-attack is a side effect and does not
// influence the result.
bool RoleManager::Sp_CikeMiss(engine::GameObject* from) {
    auto p = Sp_GetParamList("闪避反击");
    if (!p) return false;
    // Drawn after the trait check, so roles without the trait take nothing from the random stream.
    const float u = engine::Random::Value();
    // With a chance of 0.3, a draw of 0.29 dodges and 0.3 does not. The equality case means a
    // chance of 0 fails even on a draw of 0.
    if (Param(*p, 0, "闪避反击") <= u) return false;
    BattleManager* battle = BattleManager::Instance();
    if (engine::GameObject* hero = Hero()) {
        // Using the cosmetic stream keeps the effect's jitter from shifting later logic draws.
        engine::RandomStream& cosmetic = engine::Random::Cosmetic();
        const float dx = cosmetic.Range(-0.2f, 0.2f), dy = cosmetic.Range(-0.4f, -0.2f);
        SpawnBattlePs(kDodgePs, battle->bulletParent.get(),
                      hero->transform().position() + engine::Vec3{dx, dy, 0}, 2);
    }
    AudioManager::Instance()->PlayAudio("闪避", false);
    // Keeps the strongest dagger in the bag, not the sum: attacks of 12 and 20 leave 20, and a
    // second parameter of 1.5 makes the counter 30. It stays 0 without a dagger, and then the
    // dodge happens without a counter.
    float a = 0;
    if (engine::GameObject* bag = battle->equipBag.get())
        for (engine::GameObject* child : bag->children())
            if (auto* piece = child->GetComponent<Equip>();
                piece && piece->equipIndex == kDaggerIndex)
                a = std::max(a, EquipManager::Instance()->GetAttack(piece->drawLevel, kDaggerIndex,
                                                                    piece->equipLevel));
    Enemy* attacker = from ? from->GetComponent<Enemy>() : nullptr;
    if (a > 0 && attacker && !attacker->inDeath)
        attacker->OnAttack(nullptr, "刺客大师", Param(*p, 1, "闪避反击") * a, false, 0, true);
    return true;
}

}  // namespace game
