// The effects the traits set off in a fight, on the shipped workbook's numbers: the
// crossbow storm's end, the frost nova's hits without an attacker, the ice split, the
// poison burst's chain, the orbs, the enchantments and the charge counters.
#include <cmath>

#include "active_traits_scene.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "core/audio_manager.h"

namespace battletest {
namespace {

using game::BattleEquipCell;
using game::Enemy;
using game::FlyEquip;

constexpr double kFrame = 1.0 / 60;

struct ActiveTraits : ActiveTraitSceneTest {
    // The whole board is the bag.
    void BeforeEnter() override {
        battle->baseBagIndex.clear();
        for (int32_t slot = 0; slot < 35; ++slot) battle->baseBagIndex.push_back(slot);
    }
    // The crossbow at merge level 5 with its storm: [6 charge, 0.15 gap, 0.6, 3 s].
    BattleEquipCell* StormCrossbow() {
        BattleEquipCell* crossbow = Fight({"12_5_11-12-13"})[0];
        Grant({"疾风连弩"});
        return crossbow;
    }
    // Frames until the storm stands, at most the seconds; its object or null.
    GameObject* WaitForStorm(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && Effects(40) == 0; ++i) Frames(1);
        for (GameObject* child : battle->bulletParent->children())
            if (child->name == "40" || child->name.rfind("40(", 0) == 0) return child;
        return nullptr;
    }
    int StormBolts() const {
        int n = 0;
        for (FlyEquip* fly : Flying()) n += fly->fromName == "十字弩";
        return n;
    }
};

// A storm whose monsters are all gone ends at its next bolt, and the cell's loop
// starts anew: 0.5 s, then a new random phase before the next attack.
TEST_F(ActiveTraits, AStormWhoseMonstersAreGoneEndsThenAndTheLoopStartsAnew) {
    BattleEquipCell* crossbow = StormCrossbow();
    Enemy* monster = Still(Hero() + Vec3{0, 2, 0});
    crossbow->liannuXuliCount = 6;  // the next attack with a target fires the storm
    ASSERT_NE(WaitForStorm(3), nullptr);
    EXPECT_FALSE(crossbow->IsCycling());
    EXPECT_NE(crossbow->liannuXuliGo.get(), nullptr);
    EXPECT_EQ(crossbow->liannuXuliCount, 0);
    Seconds(0.5);
    EXPECT_GE(StormBolts(), 1);
    InFrame([&] { monster->OnAttack(nullptr, "测试", 1e9f, false, 0, false); });
    // Ended by the next bolt's search, well before its 3 s.
    Seconds(0.15 + 2 * kFrame);
    EXPECT_EQ(Effects(40), 0);
    EXPECT_EQ(crossbow->liannuXuliGo.get(), nullptr);
    EXPECT_TRUE(crossbow->IsCycling());
    // The next attack waits the loop's first 0.5 s at least.
    const double restart = engine::Time::time();
    Still(Hero() + Vec3{0, 2, 0});
    const std::vector<double> launches = LaunchTimes(0.5 + 0.4);
    EXPECT_TRUE(launches.empty());
    EXPECT_GE(engine::Time::time() - restart, 0.5);
}

TEST_F(ActiveTraits, AStormRestartsOnlyTheLoopItStopped) {
    BattleEquipCell* crossbow = StormCrossbow();
    Enemy* monster = Still(Hero() + Vec3{0, 2, 0});
    crossbow->liannuXuliCount = 6;
    ASSERT_NE(WaitForStorm(3), nullptr);
    crossbow->Stop();  // a seal or the settlement meanwhile
    InFrame([&] { monster->OnAttack(nullptr, "测试", 1e9f, false, 0, false); });
    Seconds(0.5);
    EXPECT_EQ(Effects(40), 0);
    EXPECT_FALSE(crossbow->IsCycling());
}

// A need lowered below the counter mid-fight fires the storm on the next attack
// instead of never.
TEST_F(ActiveTraits, AStormFiresOnceTheCounterIsPastItsNeed) {
    BattleEquipCell* crossbow = StormCrossbow();
    Still(Hero() + Vec3{0, 2, 0});
    crossbow->liannuXuliCount = 9;
    EXPECT_NE(WaitForStorm(3), nullptr);
}

TEST_F(ActiveTraits, TheStormsBoltsLeaveAtItsGapUntilItsTimeRunsOut) {
    BattleEquipCell* crossbow = StormCrossbow();
    Enemy* monster = Still(Hero() + Vec3{0, 2, 0});
    crossbow->liannuXuliCount = 6;
    ASSERT_NE(WaitForStorm(3), nullptr);
    const double start = engine::Time::time();
    int bolts = 0;
    while (Effects(40) > 0 && engine::Time::time() - start < 4) {
        for (FlyEquip* fly : Flying())
            if (fly->fromName == "十字弩" && fly->moveTime == 0) ++bolts;
        Frames(1);
    }
    const double lasted = engine::Time::time() - start;
    // 3 s in gaps of 0.15: twenty bolts.
    EXPECT_NEAR(lasted, 3, 0.15 + 2 * kFrame);
    EXPECT_NEAR(bolts, 20, 1);
    EXPECT_LT(monster->curHealth, monster->baseHealth);
    EXPECT_TRUE(crossbow->IsCycling());
}

// The frost nova hits with no attacker: a kill by it is no kill of the staff, so the
// water sword's assist beside it heals nothing; a kill by the staff itself does.
TEST_F(ActiveTraits, AFrostNovaKillRunsNoHooksOfTheStaff) {
    std::vector<BattleEquipCell*> cells = Fight({"1_1_11-16-21", "7_5_12-17-22"});
    ASSERT_EQ(cells.size(), 2u);
    BattleEquipCell* staff = cells[0]->equipIndex == 7 ? cells[0] : cells[1];
    staff->Stop();
    Grant({"水之剑辅助击杀回血", "冰霜法杖"});
    Enemy* struck = Still(Hero() + Vec3{0, 2, 0});
    // A monster killed in a frame is gone after it: watch it through a handle.
    engine::Ref<Enemy> beside = Still(Hero() + Vec3{0.3f, 2, 0}, 10);
    InFrame([&] { staff->OnHit(struck, 100, 100); });  // nova: 2 radius, 0.5 x 100
    EXPECT_TRUE(!beside || beside->inDeath);
    EXPECT_EQ(Effects(20), 0);
    // What the two had left of the nova's 50 each: all of the one, 50 of the other.
    EXPECT_FLOAT_EQ(battle->battle_dmgStateDic->at("寒冰杖"), 10 + 50);
    Enemy* victim = Still(Hero() + Vec3{-1, 2, 0}, 10);
    InFrame([&] { victim->OnAttack(staff->gameObject(), "寒冰杖", 100, false, 0, false); });
    EXPECT_EQ(Effects(20), 1);
}

// Split bullets carry no source cell: they never split again, and they pass the
// monster that caused them.
TEST_F(ActiveTraits, SplitIceBulletsPassTheirMonsterAndNeverSplit) {
    BattleEquipCell* staff = Fight({"7_1_12-17-22"})[0];
    staff->Stop();
    Grant({"冰杖分裂"});  // [2 bullets, 0.4 of the hit]
    Enemy* first = Still(Hero() + Vec3{0, 1.5f, 0});
    Enemy* behind = Still(Hero() + Vec3{0, 2.5f, 0});
    FlyEquip::Launch launch;
    launch.from = staff;
    launch.damage = 100;
    launch.flyDistance = 10;
    launch.fromName = "寒冰杖";
    ASSERT_NE(Shoot(7, Hero(), {0, 1, 0}, launch), nullptr);
    auto split = [&] {
        int n = 0;
        for (GameObject* child : battle->playerTrans->children())
            if (auto* fly = child->GetComponent<FlyEquip>()) {
                EXPECT_EQ(fly->from.get(), nullptr);
                EXPECT_EQ(fly->ignoreEnemy.get(), first);
                n += 1;
            }
        return n;
    };
    int most = 0;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        most = std::max(most, split());
    }
    EXPECT_EQ(most, 2);
    EXPECT_FLOAT_EQ(first->baseHealth - first->curHealth, 100);
    // The first bullet's pierce ends on the first monster; the split ones reach behind.
    EXPECT_NEAR(behind->baseHealth - behind->curHealth, 2 * 0.4f * 100, 1e-3f);
    EXPECT_EQ(split(), 0);  // gone after their 3 units
}

// A poison burst that kills another poisoned monster bursts again; the chain ends by
// itself, a dead monster ignoring every later hit.
TEST_F(ActiveTraits, APoisonBurstThatKillsAPoisonedMonsterBurstsAgain) {
    BattleEquipCell* dagger = Fight({"0_5_11-12"})[0];
    dagger->Stop();
    Grant({"毒之刃"});  // burst [1.5 radius, 0.5 of the killing damage]
    // In a row 0.8 apart: the burst (1.5 / 1.62 world units) reaches only the next one.
    // Killed monsters are gone after the frame: watch them through handles.
    engine::Ref<Enemy> a = Still(Hero() + Vec3{0, 2, 0}, 10);
    engine::Ref<Enemy> b = Still(Hero() + Vec3{0.8f, 2, 0}, 4);
    engine::Ref<Enemy> c = Still(Hero() + Vec3{1.6f, 2, 0}, 2);
    engine::Ref<Enemy> d = Still(Hero() + Vec3{2.4f, 2, 0}, 1);  // not poisoned: no burst
    Enemy* e = Still(Hero() + Vec3{3.2f, 2, 0}, 1);
    for (const engine::Ref<Enemy>& m : {a, b, c}) m->AddZhongduDebuff("测试", 100, 0, 100, false);
    const int rings = Effects(4);
    InFrame([&] { a->OnAttack(dagger->gameObject(), "匕首", 10, false, 0, false); });
    EXPECT_EQ(Effects(4) - rings, 3);
    for (const engine::Ref<Enemy>& m : {a, b, c, d}) EXPECT_TRUE(!m || m->inDeath);
    EXPECT_FALSE(e->inDeath);
}

// The cells' own attacks set the effects off: the dagger's projectiles hand their hits
// to the callback, which poisons; the level-5 staff's attacks bring a blizzard.
TEST_F(ActiveTraits, TheCellsOwnAttacksSetTheirEffectsOff) {
    std::vector<BattleEquipCell*> cells = Fight({"0_1_11-12", "7_5_13-18-23"});
    ASSERT_EQ(cells.size(), 2u);
    Grant({"毒之刃", "暴风雪法杖"});
    Enemy* monster = Still(Hero() + Vec3{0, 2, 0});
    int blizzards = 0;
    for (int frame = 0; frame < 20 * 60 && !blizzards; ++frame) {
        Frames(1);
        blizzards = Effects(19);
    }
    EXPECT_GE(monster->zhongduCount, 1);
    EXPECT_EQ(blizzards, 1);
}

// Orbs jump to the hero for 1 s; none is made for nothing.
TEST_F(ActiveTraits, HealAndShieldOrbsLandOnTheHeroAfterASecond) {
    BattleEquipCell* dagger = Fight({"0_1_11-12"})[0];
    dagger->Stop();
    game::Player* hero = Player();
    HurtHero(30);
    const float health = hero->curHealth, shield = hero->curShield;
    dagger->Sp_GenerateHpReviveBall(0, Hero() + Vec3{0, 2, 0});
    dagger->Sp_GenerateShieldReviveBall(-1, Hero() + Vec3{0, 2, 0});
    EXPECT_EQ(Effects(20) + Effects(21), 0);
    dagger->Sp_GenerateHpReviveBall(10, Hero() + Vec3{0, 2, 0});
    dagger->Sp_GenerateShieldReviveBall(5, Hero() + Vec3{0, 2, 0});
    EXPECT_EQ(Effects(20), 1);
    EXPECT_EQ(Effects(21), 1);
    const int heals = Plays("加血"), shields = Plays("加盾");
    Seconds(1 - 2 * kFrame);
    EXPECT_EQ(hero->curHealth, health);
    Seconds(3 * kFrame);
    EXPECT_FLOAT_EQ(hero->curHealth, health + 10);
    EXPECT_FLOAT_EQ(hero->curShield, std::min(shield + 5, hero->GetMaxShield()));
    EXPECT_EQ(Effects(20) + Effects(21), 0);
    EXPECT_EQ(Plays("加血") - heals, 1);
    EXPECT_EQ(Plays("加盾") - shields, 1);
}

// Two fire gloves enchanting the same book leave one glove's value, not the sum; the
// looks fly for 1 s from 0.5 s after go and stay on the book.
TEST_F(ActiveTraits, TwoFireGlovesOverwriteTheirEnchantment) {
    std::vector<BattleEquipCell*> cells = Fight({"13_1_11-12-16-17", "5_5_13", "5_5_18"});
    ASSERT_EQ(cells.size(), 3u);
    Grant({"火之手套"});  // [2 pieces, 0.2 attack]
    BattleEquipCell* book = nullptr;
    for (BattleEquipCell* c : cells)
        if (c->equipIndex == 13) book = c;
    ASSERT_NE(book, nullptr);
    Seconds(0.5 + kFrame);
    EXPECT_FLOAT_EQ(book->fireGloveAtk, 0.2f);
    EXPECT_EQ(Copies(battle->battleUI.get(), 29), 2);
    Seconds(1);
    EXPECT_EQ(Copies(battle->battleUI.get(), 29), 0);
    EXPECT_EQ(Copies(book->gameObject(), 30), 2);
    for (BattleEquipCell* c : cells)
        if (c != book) {
            EXPECT_EQ(c->fireGloveAtk, 0);
        }
}

// A weapon piece whose fight cell is gone is no target: the glove's two enchantments
// go to the books that still fight.
TEST_F(ActiveTraits, AnEnchantmentSkipsAPieceWithoutAFightCell) {
    std::vector<BattleEquipCell*> cells = Fight({"13_1_11-12-16-17", "5_5_13", "13_1_21-22-26-27"});
    ASSERT_EQ(cells.size(), 3u);
    Grant({"火之手套"});  // [2 pieces, 0.2 attack]
    std::vector<BattleEquipCell*> books;
    for (BattleEquipCell* c : cells)
        if (c->equipIndex == 13) books.push_back(c);
    ASSERT_EQ(books.size(), 2u);
    books[0]->fromEquip->battleCell = nullptr;
    Seconds(0.5 + kFrame);
    EXPECT_EQ(books[0]->fireGloveAtk, 0);
    EXPECT_FLOAT_EQ(books[1]->fireGloveAtk, 0.2f);
    EXPECT_EQ(Copies(battle->battleUI.get(), 29), 1);
}

// The boomerang's charge: need 3 - 1 = 2; the marker shows before the charged throw.
TEST_F(ActiveTraits, TheBoomerangChargesEveryThirdAttackAndMarksTheOneBefore) {
    BattleEquipCell* boomerang = Fight({"10_1_11-12"})[0];
    boomerang->Stop();
    Grant({"回旋镖蓄力", "回旋镖蓄力减次"});
    std::vector<int> charged, marked;
    for (int attack = 1; attack <= 6; ++attack) {
        if (boomerang->Sp_CheckHasHuixuanPower()) charged.push_back(attack);
        if (boomerang->xuliPs.get()) marked.push_back(attack);
    }
    EXPECT_EQ(charged, (std::vector<int>{3, 6}));
    EXPECT_EQ(marked, (std::vector<int>{2, 5}));
}

}  // namespace
}  // namespace battletest
