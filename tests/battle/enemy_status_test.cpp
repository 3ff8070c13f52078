// The status effects on a monster: exclusive effects replacing each other, freeze and
// stun, paralysis, damage over time with its tick times and counts in single
// precision, the fire sword's mark, knockback, the instant kill and the assassination.
#include <algorithm>
#include <functional>
#include <vector>

#include "battle/player.h"
#include "core/tool_manager.h"
#include "enemy_scene.h"

namespace battletest {
namespace {

using game::Enemy;
using game::EnemyInit;

// Frames of 1/64 s: every time below is exact in binary, so a wait of 1 s ends on the
// frame 1 s later.
constexpr double kFrame = 1.0 / 64;

// Drives the effects in frames of 1/64 s. Its Monster hides the base one: a million health
// outlasts the ticks, and a crawl of 0.01 keeps it near its place while it can still be slowed.
// Looks are counted by name under the monster's "anima" child, which is how a test tells a
// replaced effect from a stacked one.
struct Status : EnemySceneTest {
    Enemy* Monster(float health = 1e6f, int type = 0, Vec3 offset = {0, 3, 0}) {
        EnemyInit init;
        init.baseHealth = health;
        init.type = type;
        init.baseMoveSpeed = 0.01f;
        return Spawn(0, Hero() + offset, init);
    }
    // Rounds to the nearest whole frame: 1.9 s is 121.6 frames and runs 122, 0.2 s is 12.8 and
    // runs 13. Checks therefore keep a few frames away from the moment an effect ends.
    static void Run(double seconds) { Frames(static_cast<int>(seconds * 64 + 0.5), kFrame); }
    static int LooksNamed(const GameObject* under, const std::string& name) {
        int n = 0;
        for (GameObject* child : under->children()) n += child->name == name;
        return n;
    }
    static GameObject* Anima(Enemy* e) { return e->gameObject()->Find("anima"); }
    static int Count(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Log::Lines())
            n += line.text.find(text) != std::string::npos;
        return n;
    }
    // Returns -1 for a source without an entry, where the base helper returns 0, so that "never
    // credited" differs from "credited with 0".
    float Credited(const std::string& name) const {
        auto it = battle->battle_dmgStateDic->find(name);
        return it == battle->battle_dmgStateDic->end() ? -1.f : it->second;
    }
};

TEST_F(Status, DamageOverTimeTicksAsItsLoopRunsInSinglePrecision) {
    enum Kind { Poison, Burn, Frostbite };
    // The ticks are summed over all stacks, while an empty list of times leaves the moments
    // unchecked. The rows with steps of 0.1 expect one tick more than plain division gives, 6 for
    // 0.5 and 4 for 0.3, so a change to the loop's arithmetic or its precision can break them.
    struct Case {
        const char* what;
        Kind kind;
        float gap, hold;
        int stacks;
        int ticks;
        std::vector<double> times;  // of the first stack, seconds after it was added
    } cases[] = {
        {"poison every 1 s for 3 s", Poison, 1, 3, 1, 3, {1, 2, 3}},
        {"three such stacks", Poison, 1, 3, 3, 9, {1, 2, 3}},
        {"a hold of 0 never ticks", Poison, 1, 0, 1, 0, {}},
        {"0.5 in steps of 0.1", Poison, 0.1f, 0.5f, 1, 6, {}},
        {"a burn of 0.3 in steps of 0.1", Burn, 0.1f, 0.3f, 1, 4, {}},
        {"a burn of 0 never ticks", Burn, 0.5f, 0, 1, 0, {}},
        {"frostbite of 2.5 s", Frostbite, 1, 2.5f, 1, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy* e = Monster();
        // Frostbite takes a share of health, 0.001 of a million, so about 1000 a tick; poison and
        // burn take the flat 7 passed below.
        const float tick = c.kind == Frostbite ? 1e6f * 0.001f : 7;
        std::vector<double> times;
        float last = e->curHealth;
        for (int s = 0; s < c.stacks; ++s) {
            if (c.kind == Poison) e->AddZhongduDebuff("毒药瓶", c.gap, 7, c.hold, false);
            if (c.kind == Burn) e->AddZhuoshaoDebuff("火球术", c.gap, 7, c.hold);
            if (c.kind == Frostbite) e->AddDongShangBuff(0.001f, c.hold);
        }
        // Frostbite strikes while it is being added, before a frame has run, so that loss is
        // recorded as time 0.
        if (e->curHealth < last) times.push_back(0);
        last = e->curHealth;
        // Neither counter follows frostbite, and a hold of 0 must not leave a count behind, so
        // both cases expect 0.
        const int running = c.kind == Frostbite || c.hold <= 0 ? 0 : c.stacks;
        EXPECT_EQ(e->zhongduCount + e->zhuoshaoCount, running);
        // Five seconds outlast the longest hold of 3 s, so a stack that ticks on too long is
        // caught.
        for (int f = 1; f <= 5 * 64; ++f) {
            Frames(1, kFrame);
            // Stacks added together tick in the same frame and give one entry: three stacks still
            // read 1, 2, 3. The times are multiples of 1/64, hence exact, and can be compared for
            // equality.
            if (e->curHealth < last) times.push_back(f * kFrame);
            last = e->curHealth;
        }
        // Total loss over the size of a tick gives the count: three stacks of three ticks lose 63,
        // and 63 / 7 = 9.
        EXPECT_NEAR((1e6f - e->curHealth) / tick, static_cast<float>(c.ticks), 1e-3f);
        if (!c.times.empty()) {
            EXPECT_EQ(times, c.times);
        }
        EXPECT_EQ(e->zhongduCount, 0);
        EXPECT_EQ(e->zhuoshaoCount, 0);
        // The stacks' looks went with them (the burn's under "anima" with its bow hidden).
        EXPECT_EQ(LooksNamed(Anima(e), "3") + LooksNamed(Anima(e), "ps5"), 0);
        engine::Destroy(e->gameObject());
        Frames(1, kFrame);
    }
    // Each stack shows its own look; the burn's bow is hidden.
    Enemy* e = Monster();
    // The last argument picks the poison's look, "3" for false and "33" for true; the two stacks
    // stand side by side.
    e->AddZhongduDebuff("毒药瓶", 1, 1, 2, false);
    e->AddZhongduDebuff("毒药瓶", 1, 1, 2, true);
    e->AddZhuoshaoDebuff("火球术", 1, 1, 2);
    e->AddZhuoshaoDebuff("火球术", 1, 1, 2);
    EXPECT_EQ(LooksNamed(Anima(e), "3"), 1);
    EXPECT_EQ(LooksNamed(Anima(e), "33"), 1);
    EXPECT_EQ(LooksNamed(Anima(e), "ps5"), 2);
    GameObject* burn = Anima(e)->Find("ps5");
    EXPECT_FALSE(burn->Find("bow")->activeSelf());
    EXPECT_EQ(burn->transform().localPosition(), (Vec3{0, 0, 0}));
    // A tick can kill, through the one intake.
    e->curHealth = 1.5f;
    // Four stacks of 1 damage fall due together after 1 s. From 1.5 health the first leaves 0.5
    // and the second kills; the remaining ones must not count another kill.
    const int kills = waves->killEnemyCount;
    // The monster is destroyed during the run, so its end is read from a reference that empties;
    // the plain pointer must not be used afterwards.
    engine::Ref<Enemy> held(e);
    Run(1);
    EXPECT_EQ(waves->killEnemyCount, kills + 1);
    EXPECT_FALSE(held);
}

TEST_F(Status, AnExclusiveEffectRestartsWithTheNewValueAndTimeKeepingItsLook) {
    // Slowing effects store the factor that is left, so 0.2 gives 0.8 and neutral is 1.
    // Vulnerabilities and the drunk miss rate store the value itself, with neutral 0. The drunk
    // effect sets two values in one call, hence two rows that each vary one and fix the other.
    struct Case {
        const char* what;
        std::function<void(Enemy&, float, float)> add;
        std::function<float(const Enemy&)> value;
        float first, second;
        float during, neutral;
        const char* look;  // the look's template, or none
    } cases[] = {
        {"ice", [](Enemy& e, float v, float t) { e.AddIceDebuff(v, t); },
         [](const Enemy& e) { return e.iceDebuffValue; }, 0.5f, 0.2f, 0.8f, 1, "0"},
        {"frost aura", [](Enemy& e, float v, float t) { e.AddIceRoleDebuff(v, t); },
         [](const Enemy& e) { return e.iceRoleDebuffValue; }, 0.5f, 0.2f, 0.8f, 1, "0"},
        {"sword array", [](Enemy& e, float v, float t) { e.AddJianzhenDebuff(v, t); },
         [](const Enemy& e) { return e.jianzhenDebuffValue; }, 0.5f, 0.2f, 0.8f, 1, nullptr},
        {"weakness", [](Enemy& e, float v, float t) { e.AddXuruoDebuff(v, t); },
         [](const Enemy& e) { return e.xuruoDebuffValue; }, 0.5f, 0.2f, 0.8f, 1, "28"},
        {"physical vulnerability", [](Enemy& e, float v, float t) { e.AddZhongshangDebuff(v, t); },
         [](const Enemy& e) { return e.zhongshangDebuff; }, 0.5f, 0.2f, 0.2f, 0, "2"},
        {"magic vulnerability",
         [](Enemy& e, float v, float t) { e.AddCibaoZhongshangDebuff(v, t); },
         [](const Enemy& e) { return e.cibaoZhongshangDebuff; }, 0.5f, 0.2f, 0.2f, 0, "15"},
        {"drunk speed", [](Enemy& e, float v, float t) { e.AddZuijiuDebuff(v, 0.3f, t); },
         [](const Enemy& e) { return e.zuijiuSpeedDebuffValue; }, 0.5f, 0.2f, 0.8f, 1, "47"},
        {"drunk misses", [](Enemy& e, float v, float t) { e.AddZuijiuDebuff(0.1f, v, t); },
         [](const Enemy& e) { return e.zuijiuMissDebuffValue; }, 0.5f, 0.2f, 0.2f, 0, "47"},
        {"a slow past everything keeps a hundredth",
         [](Enemy& e, float v, float t) { e.AddIceDebuff(v, t); },
         [](const Enemy& e) { return e.iceDebuffValue; }, 0.5f, 1.5f, 0.01f, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy* e = Monster();
        c.add(*e, c.first, 2);
        Run(1);
        // Added 1 s into the first hold of 2 s, so the end moves from 2 s to 3 s. The checks at
        // about 2.9 s and 3.1 s sit on either side of it.
        c.add(*e, c.second, 2);
        EXPECT_FLOAT_EQ(c.value(*e), c.during);
        // An effect without a look passes by standing in the expected count, 1 here and 0 after
        // the end.
        EXPECT_EQ(c.look ? LooksNamed(Anima(e), c.look) : 1, 1);
        Run(1.9);  // the first one's end has not run
        EXPECT_FLOAT_EQ(c.value(*e), c.during);
        Run(0.2);
        EXPECT_FLOAT_EQ(c.value(*e), c.neutral);
        EXPECT_EQ(c.look ? LooksNamed(Anima(e), c.look) : 0, 0);
        engine::Destroy(e->gameObject());
        Frames(1, kFrame);
    }
    // The vulnerability is what the projectiles ask.
    Enemy* e = Monster();
    EXPECT_FALSE(e->CheckInZhongshang_Physical());
    e->AddZhongshangDebuff(0.3f, 1);
    EXPECT_TRUE(e->CheckInZhongshang_Physical());
    EXPECT_FLOAT_EQ(e->GetHitRate(), 1);
}

TEST_F(Status, ParalysisFadesInTenEvenStepsOfATenth) {
    Enemy* e = Monster();
    e->AddMabiDebuff(0.6f, 1);
    // Starts with the value set by the call itself, 1 - 0.6 = 0.4. From there each step gives back
    // a tenth of the 0.6, so 0.46 comes next and 0.94 is the last slowed one.
    std::vector<float> steps{e->mabiDebuffValue};
    EXPECT_EQ(LooksNamed(Anima(e), "32"), 1);
    int freeAt = 0;
    for (int f = 1; f <= 2 * 64; ++f) {
        Frames(1, kFrame);
        if (e->mabiDebuffValue != steps.back()) steps.push_back(e->mabiDebuffValue);
        // Keeps the first frame at which the value is exactly 1, so the final step has to land on
        // 1 and not merely near it.
        if (!freeAt && e->mabiDebuffValue == 1) freeAt = f;
    }
    ASSERT_EQ(steps.size(), 11u);  // ten slowed steps, then free
    // Each wait of a tenth ends on the 7th frame: free after ten of them, not eleven.
    EXPECT_EQ(freeAt, 70);
    for (size_t i = 0; i < 10; ++i) EXPECT_NEAR(steps[i], 0.4f + 0.06f * i, 1e-5f) << i;
    EXPECT_FLOAT_EQ(steps.back(), 1);
    Frames(1, kFrame);
    EXPECT_EQ(LooksNamed(Anima(e), "32"), 0);
}

TEST_F(Status, FreezeAndStunHoldTheMonsterWhenTheChanceBeatsTheDraw) {
    Enemy* e = Monster();
    // Repeated because the outcome is drawn: one failed try would say little about a chance of 0.
    for (int i = 0; i < 20; ++i) e->AddFreezeDebuff(0, 1);
    EXPECT_FALSE(e->inFreeze);
    e->AddFreezeDebuff(1, 1);
    EXPECT_TRUE(e->inFreeze);
    // Freezing stops the skeleton by its time scale, and the end must put 1 back or the monster
    // would stay a still picture.
    EXPECT_FLOAT_EQ(e->animation->timeScale, 0);
    EXPECT_EQ(LooksNamed(Anima(e), "1"), 1);
    Run(1.05);
    EXPECT_FALSE(e->inFreeze);
    EXPECT_FLOAT_EQ(e->animation->timeScale, 1);
    // The stun sits under the bar, lowered.
    e->AddDizzDebuff(1, 1);
    EXPECT_TRUE(e->inDizz);
    GameObject* stun = Anima(e)->Find("26");
    ASSERT_NE(stun, nullptr);
    const Vec3 bar = e->gameObject()->Find("barPos")->transform().position();
    EXPECT_NEAR((stun->transform().position() - (bar - Vec3{0, 0.15f, 0})).Length(), 0, 1e-5f);
    Run(1.05);
    EXPECT_FALSE(e->inDizz);
}

TEST_F(Status, AFreezeMidAttackLetsThatAttackLandThenHoldsUntilItEnds) {
    game::Player* hero = battle->playerTrans->GetComponent<game::Player>();
    // Enough health for the hero to survive each blow, yet small enough for a float to show a loss
    // of 10 clearly.
    hero->baseHealth = hero->curHealth = 1e6f;
    EnemyInit init;
    init.baseHealth = 100;
    init.baseAttack = 10;
    init.atkDistance = 100;  // the hero is in reach
    init.atkSpeed = 1;
    Enemy* e = Spawn(0, Hero() + Vec3{0, 1, 0}, init);
    // Two frames past the appear wait the attack is under way but its blow has not landed. The
    // freeze has to fall in that gap; the check of inMove confirms it.
    Run(game::Enemy::kAppearSeconds + kFrame * 2);  // the attack has begun
    ASSERT_FALSE(e->inMove);
    e->AddFreezeDebuff(1, 5);
    Run(e->attackDelay + 0.1);
    EXPECT_FLOAT_EQ(hero->curHealth, 1e6f - 10);
    // Still inside the 5 s freeze and longer than a normal attack cycle, so a monster that was not
    // held would have struck again.
    Run(4);
    EXPECT_FLOAT_EQ(hero->curHealth, 1e6f - 10);
    // Covers the rest of the freeze and a fresh attack up to its blow, which shows that the cycle
    // resumes.
    Run(e->attackTime + 2);
    EXPECT_LT(hero->curHealth, 1e6f - 10);
}

TEST_F(Status, OverlappingFireSwordMarksEndWithTheFirst) {
    Enemy* e = Monster();
    e->AddZhuoshaoDebuff_huozhijian(3);
    Run(1);
    // Unlike the exclusive effects, a second mark does not restart the time. Added at 1 s it would
    // last until 4 s, but the first one's end at 3 s clears the flag for both.
    e->AddZhuoshaoDebuff_huozhijian(3);
    Run(1.9);
    EXPECT_TRUE(e->inHuozhijianZhuoshao);
    Run(0.2);
    EXPECT_FALSE(e->inHuozhijianZhuoshao);
}

TEST_F(Status, AKnockbackPushesUpTheFieldThenWalksAgainAtOnce) {
    struct Case {
        const char* what;
        int type;
        float reduce;
        float distance;
        float pushed;
    } cases[] = {
        {"an ordinary monster", 0, 0.5f, 0.5f, 0.5f},
        {"a boss resists its share", 1, 0.5f, 0.5f, 0.25f},
        {"a boss that resists it all", 2, 1, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for the ordinary monster too, which must ignore it. A boss moves distance * (1 -
        // reduce): 0.5 * 0.5 = 0.25, and nothing at all when the share is 1.
        waves->bossJituiReduceValue = c.reduce;
        Enemy* e = Monster(100, c.type, {0, 5, 0});
        e->baseMoveSpeed = 0.6f;
        Run(1);  // past the appear wait, walking
        const Vec3 start = e->transform().position();
        e->OnJitui(c.distance);
        // A real push stops the walk-and-attack routine until it is over. A push of 0 must leave
        // the routine running, and then the loop below has nothing to follow.
        EXPECT_EQ(e->IsRunning(e->checkCorou), c.pushed == 0);
        float highest = 0;
        // The routine's return marks the end of the push; the limit of 64 frames keeps a push that
        // never ends from hanging the test.
        for (int f = 0; f < 64 && !e->IsRunning(e->checkCorou); ++f) {
            Frames(1, kFrame);
            highest = std::max(highest, e->transform().position().y - start.y);
        }
        EXPECT_GE(highest, c.pushed - 1e-4f);
        EXPECT_LT(highest, c.pushed + 0.07f);  // at most a frame's push beyond
        EXPECT_TRUE(e->IsRunning(e->checkCorou));
        EXPECT_TRUE(e->inMove);
        // Walking down again at once: no appear wait.
        const float y = e->transform().position().y;
        // Six frames are far shorter than the appear wait, so any step down proves that the wait
        // was skipped.
        Run(0.1);
        EXPECT_LT(e->transform().position().y, y);
        engine::Destroy(e->gameObject());
        Frames(1, kFrame);
    }
}

TEST_F(Status, AnInstantKillTakesTheHealthLeftPastTheShield) {
    Enemy* e = Monster(100);
    e->curHealth = 60;
    e->curShield = 30;
    // Empties the statistics so that the credit read later comes from this kill alone.
    battle->battle_dmgStateDic.Reset({});
    const int kills = waves->killEnemyCount;
    bool dead = false;
    float shield = 0;
    // Inside a frame, as the game deals it: the monster goes at the frame's end.
    game::ToolManager::Instance()->Delay(0, [&] {
        e->AddMiaoSha(nullptr);
        dead = e->inDeath;
        shield = e->curShield;
        e->AddMiaoSha(nullptr);  // dead already: nothing more
    });
    // Runs the queued call, which fills the locals it captured by reference; they hold nothing
    // useful before this frame.
    Frames(1, kFrame);
    EXPECT_TRUE(dead);
    EXPECT_FLOAT_EQ(shield, 30);
    EXPECT_EQ(waves->killEnemyCount, kills + 1);
    // The amount is the 60 health left, neither the 100 it started with nor 90 with the shield.
    // The credit goes to this name although no source was passed.
    EXPECT_FLOAT_EQ(Credited("弓箭"), 60);
    EXPECT_EQ(LooksNamed(battle->bulletParent.get(), "27"), 1);
    const auto numbers = DamageNumbers();
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].text, "-60");
    EXPECT_EQ(numbers[0].label, "秒杀");
}

TEST_F(Status, AnAssassinationKillsAfterItsLookUnlessTheMonsterDiedFirst) {
    battle->battle_dmgStateDic.Reset({});
    Enemy* right = Monster(100, 0, {1, 3, 0});
    Enemy* left = Monster(100, 0, {-1, 3, 0});
    right->OnCisha();
    left->OnCisha();
    EXPECT_EQ(Plays("刺杀"), 2);
    std::vector<float> scales;
    for (GameObject* look : battle->bulletParent->children())
        if (look->name == "36") scales.push_back(look->transform().localScale().x);
    // The looks are listed in the order the monsters were struck: the right one first with -1,
    // then the left one with 1.
    EXPECT_EQ(scales, (std::vector<float>{-1, 1}));  // mirrored unless left of the hero
    Run(0.3);
    EXPECT_FALSE(right->inDeath);
    // Killed by another source while its assassination is still pending, so the pending kill must
    // find it dead and do nothing.
    left->OnAttack(nullptr, "长剑", 1000, false, 0, false);  // dies first
    engine::Ref<Enemy> held(right);
    // Brings the total to about 0.39 s. The kill thus falls between the check at 0.3 s, where the
    // monster still lived, and this one.
    Run(0.1);
    EXPECT_FALSE(held);  // dead and gone
    // Just the right monster's 100 health; a kill also credited for the left one would make it
    // more.
    EXPECT_FLOAT_EQ(Credited("刺客大师"), 100);
}

}  // namespace
}  // namespace battletest
