// The rows of the cells' own traits (their sums, neighbour bonuses and the hooks of
// the monster's intake and of the projectiles), of the hero's traits and of the
// second-form markers.
#include <cmath>

#include "battle/zhenjindun.h"
#include "core/tool_manager.h"
#include "trait_rows.h"

namespace traittable {

namespace {

using game::BattleEquipCell;
using game::FlyEquip;

// Absolute slack for values that pass through float before being compared as double. Counts and
// fixed markers are compared with EXPECT_EQ instead and get no slack.
constexpr double kTolerance = 1e-4;
const double kNone = -1;  // what a look gives for a hook that answers none

// Looks.

// The cooldown bonus a cell's cooldown shows: the table cooldown over the cooldown, less 1.
Look CdBuff(size_t i = 0) {
    return [i](TraitFight& f) {
        BattleEquipCell* c = f.Cell(i);
        // Dividing the table value by the live one turns a shortened cooldown back into the bonus
        // that shortened it: 2 s in the table and 1.6 s on the cell give 2 / 1.6 - 1 = 0.25.
        // Bonuses that add up in the divisor therefore add up here too, which is what lets
        // AddsValue check them.
        return game::EquipManager::Instance()->GetCd(c->equipIndex, c->equipLevel) / c->GetCd() - 1;
    };
}
Look CellNumber(std::function<double(BattleEquipCell&)> get, size_t i = 0) {
    // Both the getter and the index are captured by value, because the look outlives this call: it
    // is stored in the row and run later, once for each fight.
    return [get, i](TraitFight& f) { return get(*f.Cell(i)); };
}
Look AtkBuff(size_t i = 0) {
    return CellNumber([](BattleEquipCell& c) { return c.Sp_GetAtkBuff(); }, i);
}
Look CritBuff(size_t i = 0) {
    return CellNumber([](BattleEquipCell& c) { return c.Sp_GetCritBuff(); }, i);
}
Look CritDmgBuff(size_t i = 0) {
    return CellNumber([](BattleEquipCell& c) { return c.Sp_GetCritDmgBuff(); }, i);
}
Look ShieldAdd(size_t i = 0) {
    return CellNumber([](BattleEquipCell& c) { return c.Sp_GetShieldAdd(); }, i);
}
Look HpReviveAdd(size_t i = 0) {
    return CellNumber([](BattleEquipCell& c) { return c.Sp_GetHpReviveAdd(); }, i);
}
Look Salvos(size_t i = 0) {
    return CellNumber([](BattleEquipCell& c) { return c.Sp_GetLianfaCount(); }, i);
}
Look ShotsPerSalvo(size_t i = 0) {
    return CellNumber([](BattleEquipCell& c) { return c.Sp_GetLineLianfaCount(); }, i);
}
// The first element of a hook's numbers, kNone when it answers none.
Look First(std::function<std::optional<std::vector<float>>(BattleEquipCell&)> hook) {
    // A missing answer and an empty list both become kNone, so an expectation needs just one value
    // for "no answer". The hook is asked once and only its first number is kept.
    return [hook](TraitFight& f) {
        const auto p = hook(*f.Cell());
        return p && !p->empty() ? static_cast<double>((*p)[0]) : kNone;
    };
}
// A field of the first projectile the bag fires.
Look Projectile(std::function<double(const FlyEquip&)> get) {
    return [get](TraitFight& f) {
        // When nothing is fired the look gives NaN. NaN compares false with everything, itself
        // included, so the row fails under any of the shared expectations, even Unchanged, instead
        // of passing on two equal defaults.
        FlyEquip* fly = f.FirstProjectile();
        return fly ? get(*fly) : std::nan("");
    };
}
// The projectiles of the first shot.
Look FirstVolley() {
    return [](TraitFight& f) {
        // Called for its effect, bringing the fight to the first shot; the returned projectile is
        // dropped. The count has to come afterwards, so that it takes in everything that shot put
        // in the air.
        f.FirstProjectile();
        return static_cast<double>(f.Flying().size());
    };
}
// The health the monsters have lost at the first hit.
Look FirstHit() {
    return [](TraitFight& f) { return f.FirstHit(); };
}
// What the first monster loses to one hit of the cell, dealt inside a frame through its
// intake (the cells stopped, so that only this hit counts).
Look IntakeHit(float damage) {
    // Stopping the cells is left to the row's preparation: the rows that use this look do it
    // through StopCells, together with putting the needed condition on the monster. A row without
    // that step would mix the cell's own shots into the loss.
    return [damage](TraitFight& f) {
        game::Enemy* monster = f.monsters[0].get();
        BattleEquipCell* cell = f.Cell();
        const float before = monster->curHealth;
        // Starts equal to before, so a hit that never runs reads as a loss of 0. ScalesBy then
        // divides by zero and the row fails.
        float after = before;
        // The callback holds references to locals of this look, so it has to run before the look
        // returns; the single frame stepped below is what runs it.
        game::ToolManager::Instance()->Delay(0, [&] {
            monster->OnAttack(cell->gameObject(), "测试", damage, false, 0, false);
            after = monster->curHealth;
        });
        f.Frames(1);
        return static_cast<double>(before - after);
    };
}
// The call, counted from 1, on which the sword's counter first gives a sure crit; 0
// when none of 20 does.
Look FirstSureCrit() {
    return [](TraitFight& f) {
        // Each call moves the sword's counter on, so the loop index is the number of calls made so
        // far. The cells must be stopped beforehand, or the sword's own attacks would use up
        // counts and shift the result.
        for (int k = 1; k <= 20; ++k)
            if (f.Cell()->Sp_GetSwordIsCrit()) return static_cast<double>(k);
        return 0.0;
    };
}
// What the monsters lost and the hero's health after the row's seconds.
Look FightOutcome() {
    // Damage dealt and health kept are folded into one number, so a marker row can watch both
    // sides of the fight with a single comparison.
    return [](TraitFight& f) { return f.Lost() + f.Player()->curHealth; };
}
Look HeroNumber(std::function<double(game::Player&)> get) {
    return [get](TraitFight& f) { return get(*f.Player()); };
}

// Preparations.

void StopCells(TraitFight& f) {
    // Keeps the cells from acting by themselves, so that what the look measures comes only from
    // the calls it makes.
    for (BattleEquipCell* c : f.cells) c->Stop();
}
void WoundMonsters(TraitFight& f) {
    // The wound is laid on every monster in the run with the trait and in the run without it.
    // Whatever the wound does by itself cancels out in the ratio, leaving the trait's bonus.
    for (const auto& m : f.monsters) m->AddZhongshangDebuff(0.2f, 100);
}

// Expectations.

// v added: with - without = p0.
void AddsValue(const Seen& s) {
    // p holds the trait's own numbers. Reading them with at() makes a trait with no numbers throw
    // rather than read past the end. For example, p0 = 0.25 needs 1.25 with the trait against 1.0
    // without.
    EXPECT_NEAR(s.with - s.without, s.p.at(0), kTolerance) << s.with << " " << s.without;
}
// (int)v added.
void AddsCount(const Seen& s) {
    // The expected side goes through the cell's own TraitCount, so the float-to-count rule is not
    // repeated here. The difference of two whole counts is exact, hence no tolerance.
    EXPECT_EQ(s.with - s.without, BattleEquipCell::TraitCount(s.p.at(0)))
        << s.with << " " << s.without;
}
// Scaled by 1 + v.
void ScalesBy(const Seen& s) {
    // Fits multipliers only: 12 with the trait against 10 without gives 1.2, which matches p0 =
    // 0.2. The run without must give a nonzero value, since a zero base yields infinity or NaN and
    // fails.
    EXPECT_NEAR(s.with / s.without, 1 + s.p.at(0), kTolerance) << s.with << " " << s.without;
}
void Unchanged(const Seen& s) {
    // Exact equality, with no tolerance: the two runs have to play out identically, down to the
    // last bit of the sum.
    EXPECT_EQ(s.with, s.without);
}
void Grows(const Seen& s) {
    // Checks the direction only, for traits whose total effect depends on how the fight goes or on
    // what the bonus is applied to.
    EXPECT_GT(s.with, s.without);
}
// The hook answers the trait's first number, and none without the trait.
void AnswersP0(const Seen& s) {
    EXPECT_NEAR(s.with, s.p.at(0), kTolerance);
    EXPECT_EQ(s.without, kNone);
}

// The traits in "also" are those the tested one builds on. They are active in both runs, so the
// comparison shows only what the tested trait adds on top. With compare set, the row is fought
// once with the trait and once without.
TraitRow Row(const char* trait, std::vector<std::string> pieces, Look look, Expect expect,
             std::vector<std::string> also = {}) {
    TraitRow row;
    row.trait = trait;
    row.pieces = std::move(pieces);
    row.look = std::move(look);
    row.expect = std::move(expect);
    row.also = std::move(also);
    row.compare = true;
    return row;
}
TraitRow With(TraitRow row, std::function<void(TraitFight&)> prepare) {
    // Takes the row by value and hands it back, so it can wrap Row inside the lists below. The
    // preparation sets up the fight before the look measures it.
    row.prepare = std::move(prepare);
    return row;
}
// A base trait: always on, so only the run with it.
TraitRow Base(const char* trait, std::vector<std::string> pieces, Look look, Expect expect) {
    TraitRow row = Row(trait, std::move(pieces), std::move(look), std::move(expect));
    // With no second run there is no meaningful "without" value, so an expectation given to a Base
    // row may use only s.with and the trait's numbers.
    row.compare = false;
    return row;
}
// A second-form marker: the piece at level 5 fights the same with it and without it.
TraitRow Marker(const char* trait, const char* piece) {
    TraitRow row = Row(trait, {piece}, FightOutcome(), Unchanged);
    // Gives the cells time to attack and the monsters time to act; an outcome read at the very
    // start would be equal whatever the marker did.
    row.seconds = 3;
    return row;
}

// Bags used by several rows (slots count from 0, five to a row).
const char* const kDagger = "0_1_11-12";
// A bag string is piece number, level, then the slots joined by dashes. This one is piece 0 at
// level 5 on slots 11 and 12; with five slots to a row, 11 is row 2, column 1, and 12 is the slot
// to its right.
const char* const kDagger5 = "0_5_11-12";
// Slots 11, 16 and 21 lie five apart, so the piece stands upright in one column.
const char* const kSword = "1_1_11-16-21";
const char* const kSword5 = "1_5_11-16-21";
const char* const kBow = "2_1_11-16";
const char* const kStar = "3_1_11-16";
const char* const kStar5 = "3_5_11-16";
const char* const kIce = "7_1_11-16-21";
const char* const kAxe = "8_1_11-16";
const char* const kAxe5 = "8_5_11-16";
const char* const kBoomerang = "10_1_11-12";
// Slots 11, 12, 16 and 17 form a block of two by two.
const char* const kShield = "11_1_11-12-16-17";
const char* const kShield5 = "11_5_11-12-16-17";
const char* const kCrossbow = "12_1_11-12-13";
const char* const kHammer = "14_1_11-12-16-17";
const char* const kThunder = "15_1_11-16-21";
const char* const kFootball = "17_1_11";

double Crit(const FlyEquip& f) {
    return f.crit;
}
double CritDmg(const FlyEquip& f) {
    return f.maxCritDmg;
}
double Pierce(const FlyEquip& f) {
    return f.chuantouCount;
}
double Ricochet(const FlyEquip& f) {
    return f.tansheCount;
}

// Rows for pieces 0 to 3. The traits of a second form use the level-5 bags, the plain ones level
// 1.
std::vector<TraitRow> DaggerToStar() {
    using game::Enemy;
    return {
        // 0 dagger
        Row("匕首攻速", {kDagger}, CdBuff(), AddsValue),
        Row("匕首暴击", {kDagger}, Projectile(Crit), AddsValue),
        Row("匕首暴伤", {kDagger}, Projectile(CritDmg), AddsValue),
        [] {
            // Later hits on the same monster hurt more.
            TraitRow row = Row("匕首越打越疼", {kDagger}, FightOutcome(), Grows);
            // One hit would show nothing, since the bonus grows with earlier hits on the same
            // monster. The row therefore runs long enough for hits to pile up and asks only that
            // the total be larger.
            row.seconds = 4;
            return row;
        }(),
        With(Row("毒之刃中毒增伤", {kDagger5}, IntakeHit(10), ScalesBy),
             [](TraitFight& f) {
                 StopCells(f);
                 // Sets the poison count directly, so no poisoning weapon is needed. The monster
                 // is poisoned in both runs, and the ratio shows only the trait's extra damage.
                 f.monsters[0]->zhongduCount = 1;
             }),
        Row("风之刃", {kDagger5}, Projectile(Pierce), AddsCount),
        Row("风之刃穿透强化", {kDagger5}, Projectile(Pierce), AddsCount),
        Row("风之刃边界反弹", {kDagger5},
            Projectile([](const FlyEquip& f) { return f.bounceCount; }), AddsCount),
        Marker("匕首双形态", kDagger5),
        // 1 sword
        Row("宝剑攻击", {kSword}, FirstHit(), ScalesBy),
        Row("宝剑暴伤", {kSword}, Projectile(CritDmg), AddsValue),
        With(Row("宝剑固定暴击", {kSword}, FirstSureCrit(),
                 [](const Seen& s) {
                     // The trait's count is the number of calls that pass before the sure crit:
                     // with a count of 4, calls 1 to 4 give none and call 5 is the first. Without
                     // the trait none of the 20 calls gives one, so the look returns 0.
                     EXPECT_EQ(s.with, BattleEquipCell::TraitCount(s.p.at(0)) + 1);
                     EXPECT_EQ(s.without, 0);
                 }),
             StopCells),
        With(Row("宝剑暴击减次", {kSword}, FirstSureCrit(),
                 [](const Seen& s) {
                     // The difference is reversed because this trait makes the crit come earlier.
                     // If the base count is 4 and this trait takes off 1, the crit moves from call
                     // 5 to call 4, and 5 - 4 = 1. The base trait has to be on in both runs, or
                     // "without" would be 0.
                     EXPECT_EQ(s.without - s.with, BattleEquipCell::TraitCount(s.p.at(0)));
                 },
                 {"宝剑固定暴击"}),
             StopCells),
        With(Row("水之剑冰冻增伤", {kSword5}, IntakeHit(10), ScalesBy),
             [](TraitFight& f) {
                 StopCells(f);
                 // The ice condition is present in both runs, so only the trait can change the
                 // loss from the same hit of 10.
                 f.monsters[0]->AddIceDebuff(0.2f, 100);
             }),
        With(Row("火之剑灼烧增伤", {kSword5}, IntakeHit(10), ScalesBy),
             [](TraitFight& f) {
                 StopCells(f);
                 f.monsters[0]->zhuoshaoCount = 1;
             }),
        Marker("长剑双形态", kSword5),
        // 2 short bow
        Row("短弓攻速", {kBow}, CdBuff(), AddsValue),
        Row("短弓散射", {kBow}, FirstVolley(),
            [](const Seen& s) {
                // The trait's number is the whole volley, not an addition to the single shot: a
                // count of 3 means 3 projectiles, not 4. The strengthening trait in the next row
                // does add to it, and so uses AddsCount.
                EXPECT_EQ(s.with, BattleEquipCell::TraitCount(s.p.at(0)));
                EXPECT_EQ(s.without, 1);
            }),
        Row("短弓强化散射", {kBow}, FirstVolley(), AddsCount, {"短弓散射"}),
        Row("短弓穿透", {kBow}, Projectile(Pierce), AddsCount),
        Marker("弓箭双形态", "2_5_11-16"),
        // 3 ninja star
        Row("忍者镖攻击", {kStar}, FirstHit(), ScalesBy),
        Row("忍者镖暴击", {kStar}, Projectile(Crit), AddsValue),
        Row("忍者镖弹射", {kStar}, Projectile(Ricochet), AddsCount),
        Row("忍者镖多重", {kStar}, Salvos(), AddsCount),
        Row("风之忍者镖", {kStar5}, CellNumber([](BattleEquipCell& c) {
                // This hook returns a plain vector, empty when there is no answer, so First, which
                // expects an optional, does not fit. The empty case is mapped to kNone here for
                // AnswersP0.
                const std::vector<float> split = c.Sp_FengBiaoFenlie();
                return split.empty() ? kNone : split[0];
            }),
            AnswersP0),
        Row("风之忍者镖分裂增伤", {kStar5}, CellNumber([](BattleEquipCell& c) {
                const std::vector<float> split = c.Sp_FengBiaoFenlie();
                return split.size() < 2 ? kNone : split[1];
            }),
            [](const Seen& s) {
                // The trait works by changing the second number of the base split trait to 0.
                // Without it, that number is the one in the base trait's own table, so the
                // expectation reads it from there and not from s.p.
                EXPECT_EQ(s.with, 0);
                EXPECT_NEAR(s.without, TraitFight::Numbers("风之忍者镖").at(1), kTolerance);
            },
            {"风之忍者镖"}),
        Row("风之忍者镖弹射次数", {kStar5}, Projectile(Ricochet), AddsCount),
        With(Row("暗之忍者镖重伤增伤", {kStar5}, FirstHit(), ScalesBy), WoundMonsters),
        Marker("忍者镖双形态", kStar5),
    };
}

// In bags of two pieces the order matters: looks read cell 0 unless told otherwise, so the piece
// that receives a bonus is listed first and the hat or glove that gives it second.
std::vector<TraitRow> HatToAxe() {
    return {
        // 4 magic hat
        Row("魔法帽冷却", {"4_1_11"}, CdBuff(), AddsValue),
        Row("魔法帽回血", {"4_1_11"}, HpReviveAdd(), AddsValue),
        // A magic weapon next to a hat.
        Row("魔法帽强化魔攻", {"7_1_12-17-22", "4_1_11"}, AtkBuff(), AddsValue),
        Row("魔法帽群体强化魔攻", {"7_1_12-17-22", "4_1_11"}, AtkBuff(), AddsValue,
            {"魔法帽强化魔攻"}),
        // Armour right of a level-5 hat; then one cell further along the row.
        Row("地之魔法帽", {"5_1_12", "4_5_11"}, ShieldAdd(), AddsValue),
        Row("地之魔法帽叠盾强化", {"5_1_12", "4_5_11"}, ShieldAdd(), AddsValue, {"地之魔法帽"}),
        Row("地之魔法帽范围强化", {"5_1_13", "4_5_11"}, ShieldAdd(),
            [](const Seen& s) {
                // The armour on slot 13 is two slots from the hat on 11, outside the reach of the
                // base trait alone. The range trait brings it within reach, so the gain is the
                // base trait's number and not the range trait's own.
                EXPECT_NEAR(s.with - s.without, TraitFight::Numbers("地之魔法帽").at(0),
                            kTolerance);
            },
            {"地之魔法帽"}),
        Row("暗之魔法帽", {kDagger, "4_5_13"}, AtkBuff(),
            [](const Seen& s) { EXPECT_NEAR(s.with - s.without, s.p.at(1), kTolerance); }),
        Row("暗之魔法帽扣血强化", {"4_5_11"},
            CellNumber([](BattleEquipCell& c) { return c.Sp_GetAnMagicHatHpDebuff(); }),
            [](const Seen& s) { EXPECT_NEAR(s.without - s.with, s.p.at(0), kTolerance); },
            {"暗之魔法帽"}),
        // Next to a level-5 dagger in its dark form.
        With(
            Row("暗之魔法帽暗武器强化", {kDagger5, "4_5_13"}, AtkBuff(), AddsValue, {"暗之魔法帽"}),
            [](TraitFight& f) { (*f.battle->doubleEquipStateDic)["匕首"] = 1; }),
        Marker("魔法帽双形态", "4_5_11"),
        // 5 glove
        Row("手套冷却", {"5_1_11"}, CdBuff(), AddsValue),
        Row("手套叠甲", {"5_1_11"}, ShieldAdd(), AddsValue),
        Row("手套强化物理攻速", {kDagger, "5_1_13"}, CdBuff(), AddsValue),
        Row("手套群体强化攻速", {kDagger, "5_1_13"}, CdBuff(), AddsValue, {"手套强化物理攻速"}),
        Marker("手套双形态", "5_5_11"),
        // 7 ice staff
        Row("冰杖攻击", {kIce}, FirstHit(), ScalesBy),
        Base(
            "冰杖冰冻", {kIce},
            [](TraitFight& f) {
                // Run for its effect only: the monster has no ice object until a hit has landed.
                // The look then turns the pointer into 1 or 0, so that it can be compared as a
                // number.
                f.FirstHit();
                return f.monsters[0]->iceGo ? 1.0 : 0.0;
            },
            [](const Seen& s) { EXPECT_EQ(s.with, 1); }),
        Row("冰杖冻结", {kIce}, First([](BattleEquipCell& c) { return c.Sp_GetFreezeDebuff(); }),
            AnswersP0),
        Row("冰杖强化冻结", {kIce},
            First([](BattleEquipCell& c) { return c.Sp_GetFreezeDebuff(); }), AddsValue,
            {"冰杖冻结"}),
        Marker("寒冰杖双形态", "7_5_11-16-21"),
        // 8 throwing axe
        Row("投掷斧变大", {kAxe},
            Projectile([](const FlyEquip& f) { return f.transform().localScale().x; }), ScalesBy),
        Row("投掷斧飞行距离", {kAxe}, Projectile([](const FlyEquip& f) { return f.flyDistance; }),
            ScalesBy),
        Base("投掷斧穿透", {kAxe}, Projectile([](const FlyEquip& f) { return f.chuantouPower; }),
             [](const Seen& s) { EXPECT_EQ(s.with, 1); }),
        Row("投掷斧重伤暴击", {kAxe},
            CellNumber([](BattleEquipCell& c) { return c.Sp_GetZhongshangCritAdd(); }), AddsValue),
        Row("地之斧满血攻速强化", {kAxe5}, CdBuff(), AddsValue),
        Row("暗之斧暴伤强化", {kAxe5}, Projectile(CritDmg), AddsValue),
        Marker("投掷斧双形态", kAxe5),
    };
}

// Rows for pieces 9 to 20. Where a belt or a ring gives the bonus, the weapon that receives it
// comes first in the bag, because CritBuff and CritDmgBuff read cell 0.
std::vector<TraitRow> BottleToBrick() {
    return {
        // 9 poison bottle
        Row("毒药瓶攻速", {"9_1_11"}, CdBuff(), AddsValue),
        Row("毒药瓶毒爆", {"9_1_11"}, Projectile([](const FlyEquip& f) { return f.atkRandom; }),
            AddsValue),
        Marker("毒药瓶双形态", "9_5_11"),
        // 10 boomerang
        Row("回旋镖飞行距离", {kBoomerang},
            Projectile([](const FlyEquip& f) { return f.flyDistance; }), ScalesBy),
        Row("回旋镖多重", {kBoomerang}, Salvos(), AddsCount),
        Base("回旋镖穿透", {kBoomerang},
             Projectile([](const FlyEquip& f) { return f.chuantouPower; }),
             [](const Seen& s) { EXPECT_EQ(s.with, 1); }),
        // 11 shield
        Row("盾牌叠甲", {kShield}, ShieldAdd(), AddsValue),
        // 12 crossbow
        Row("十字弩暴击", {kCrossbow}, Projectile(Crit), AddsValue),
        Row("十字弩连发", {kCrossbow}, ShotsPerSalvo(), AddsCount),
        Row("十字弩强化连发", {kCrossbow}, ShotsPerSalvo(), AddsCount),
        Marker("十字弩双形态", "12_5_11-12-13"),
        // 13 fire book
        Row("火书暴击", {"13_1_11-12-16-17"}, Projectile(Crit), AddsValue),
        Marker("火球术双形态", "13_5_11-12-16-17"),
        // 14 earth hammer
        Row("裂地锤攻速", {kHammer}, CdBuff(), AddsValue),
        Row("裂地锤眩晕", {kHammer},
            First([](BattleEquipCell& c) { return c.Sp_GetLiedichuiDizzParam(); }), AnswersP0),
        // 15 thunder staff
        Row("雷杖多重", {kThunder}, Salvos(), AddsCount),
        Row("雷杖强化多重", {kThunder}, Salvos(), AddsCount),
        // 16 belt
        Row("腰带回复", {"16_1_11-12"}, HpReviveAdd(), AddsValue),
        // Weapons right of a level-5 belt; the thunder staff is a light weapon.
        Row("光之腰带", {"0_1_13-14", "16_5_11-12"}, CritBuff(), AddsValue),
        Row("光之腰带暴击强化", {"15_1_13-18-23", "16_5_11-12"}, CritBuff(), AddsValue,
            {"光之腰带"}),
        Row("光之腰带暴伤强化", {"0_1_13-14", "16_5_11-12"}, CritDmgBuff(), AddsValue),
        Marker("腰带双形态", "16_5_11-12"),
        // 17 football
        Row("足球攻击", {kFootball}, FirstHit(), ScalesBy),
        Row("足球飞行速度", {kFootball}, Projectile([](const FlyEquip& f) { return f.flySpeed; }),
            ScalesBy),
        Row("足球反弹", {kFootball}, Projectile([](const FlyEquip& f) {
                // Two fields are packed into one number: the size is the flight time and the sign
                // tells whether bounceAllCount is 999. One comparison thus checks that the trait
                // sets both.
                return f.bounceAllCount == 999 ? f.moveTimeMax : -f.moveTimeMax;
            }),
            [](const Seen& s) {
                EXPECT_NEAR(s.with, s.p.at(0), kTolerance);
                // The minus sign means bounceAllCount is not 999 without the trait, and the 5 is
                // the football's ordinary moveTimeMax.
                EXPECT_EQ(s.without, -5);
            }),
        Row("足球飞行时间", {kFootball},
            Projectile([](const FlyEquip& f) { return f.moveTimeMax; }), ScalesBy, {"足球反弹"}),
        // 18 ring (merge level 3): next to a dagger, in its row, anywhere, two beside it.
        Base("戒指四周暴击", {"0_1_13-14", "18_3_12"}, CritBuff(),
             [](const Seen& s) { EXPECT_NEAR(s.with, 3 * s.p.at(0), kTolerance); }),
        Row("戒指同行列暴击", {"0_1_13-14", "18_3_11"}, CritBuff(),
            [](const Seen& s) {
                // The ring on slot 11 shares the row of the dagger on 13 and 14 but does not touch
                // it, as slot 12 lies between. It gives nothing until this trait widens its reach;
                // the amount still comes from the base ring trait, times the ring's level 3.
                EXPECT_EQ(s.without, 0);
                EXPECT_NEAR(s.with, 3 * TraitFight::Numbers("戒指四周暴击").at(0), kTolerance);
            }),
        Row("戒指全体暴击", {"0_1_13-14", "18_3_26"}, CritBuff(),
            [](const Seen& s) {
                // Slot 26 is row 5, column 1, sharing neither row nor column with the dagger in
                // row 2, so only the trait for the whole bag can reach it.
                EXPECT_EQ(s.without, 0);
                EXPECT_NEAR(s.with, 3 * TraitFight::Numbers("戒指四周暴击").at(0), kTolerance);
            }),
        Row("戒指暴击叠加", {"0_1_12-13", "18_3_11", "18_2_14"}, CritBuff(),
            [](const Seen& s) {
                // Both rings touch the dagger, one at level 3 and one at level 2. Without stacking
                // only the level-3 ring counts; with it the levels add up to 5. A base number of
                // 0.05 would give 0.15 and 0.25.
                const float ring = TraitFight::Numbers("戒指四周暴击").at(0);
                EXPECT_NEAR(s.without, 3 * ring, kTolerance);
                EXPECT_NEAR(s.with, 5 * ring, kTolerance);
            }),
        // 20 brick
        Row("板砖散射", {"20_1_11"}, FirstVolley(),
            [](const Seen& s) {
                // The size of the volley is drawn between the trait's two numbers, so the row
                // checks the bounds, both included, rather than one value.
                EXPECT_GE(s.with, BattleEquipCell::TraitCount(s.p.at(0)));
                EXPECT_LE(s.with, BattleEquipCell::TraitCount(s.p.at(1)));
                EXPECT_EQ(s.without, 1);
            }),
    };
}

// The hero's wind-glove haste on a dagger beside a level-5 glove, set off by a hit at
// low health.
void LowHealthHit(TraitFight& f) {
    game::Player* hero = f.Player();
    // Health is lowered before the hook is called, so that the hook meets a hero at a tenth of
    // full health. Calling it directly spares the row from waiting for a monster to land a hit.
    hero->curHealth = 0.1f * hero->GetMaxHealth();
    hero->Sp_GloveJisu();
}
Look Haste() {
    // Cell 1 is the dagger, listed second in these bags; cell 0 is the glove that grants the
    // haste.
    return CellNumber([](BattleEquipCell& c) { return c.gloveJisuValue; }, 1);
}
// The seconds the haste lasts.
Look HasteSeconds() {
    return [](TraitFight& f) {
        const double start = engine::Time::time();
        // Relies on LowHealthHit having started the haste already. The limit of 1800 frames keeps
        // a haste that never ends from hanging the run. If none started, the time is 0 in both
        // runs and the ratio fails as NaN.
        for (int frame = 0; frame < 60 * 30 && f.Cell(1)->gloveJisuValue != 0; ++frame) f.Frames(1);
        return engine::Time::time() - start;
    };
}

// A shield defence drawn many times: its mean.
Look MeanDefence(float (game::Player::*defence)() const) {
    return HeroNumber([defence](game::Player& hero) {
        double sum = 0;
        // One draw tells little about a random defence, so the hook is called 2000 times on the
        // same hero and the mean is compared with the expected value.
        for (int k = 0; k < 2000; ++k) sum += (hero.*defence)();
        return sum / 2000;
    });
}
void DefenceDrawn(const Seen& s) {
    EXPECT_EQ(s.without, 0);
    // The mean of an amount granted by chance is chance times amount: 0.3 and 0.5 give 0.15. The
    // slack is wide because the mean itself scatters; in that example its standard error over 2000
    // draws is about 0.005. Without the trait each draw must be 0, so that side is exact.
    EXPECT_NEAR(s.with, s.p.at(0) * s.p.at(1), 0.03);
}

std::vector<TraitRow> HeroTraits() {
    return {
        With(Row("风之手套", {"5_5_11", "0_1_12-13"}, Haste(),
                 [](const Seen& s) {
                     // The haste amount is the trait's second number, so AnswersP0 would compare
                     // the wrong one.
                     EXPECT_NEAR(s.with, s.p.at(1), kTolerance);
                     EXPECT_EQ(s.without, 0);
                 }),
             LowHealthHit),
        With(Row("风之手套增幅强化", {"5_5_11", "0_1_12-13"}, Haste(), AddsValue, {"风之手套"}),
             LowHealthHit),
        With(Row("风之手套增幅时间强化", {"5_5_11", "0_1_12-13"}, HasteSeconds(),
                 [](const Seen& s) { EXPECT_NEAR(s.with / s.without, 1 + s.p.at(0), 0.01); },
                 {"风之手套"}),
             LowHealthHit),
        Row("盾牌生命", {kShield}, HeroNumber([](game::Player& h) { return h.GetMaxHealth(); }),
            Grows),
        Row("盾牌近战减伤", {kShield}, MeanDefence(&game::Player::Sp_GetJinzhanDefence),
            DefenceDrawn),
        Row("盾牌远程减伤", {kShield}, MeanDefence(&game::Player::Sp_GetYuanchengDefence),
            DefenceDrawn),
        // The light shield answers a hitting monster.
        Row(
            "光之盾", {kShield5},
            [](TraitFight& f) {
                StopCells(f);
                game::ToolManager::Instance()->Delay(0, [&] {
                    // The answer comes by chance, so the hook is called twenty times to let at
                    // least one go off. How many do is not fixed, which is why the row asks only
                    // for some loss. With the cells stopped, nothing else of the bag's adds to it.
                    for (int k = 0; k < 20; ++k) f.Player()->Sp_Guangzhidun(f.monsters[0].get());
                });
                f.Frames(1);
                return f.Lost();
            },
            [](const Seen& s) {
                EXPECT_GT(s.with, 0);
                EXPECT_EQ(s.without, 0);
            }),
        // A shield tick of a level-5 shield sends the disc.
        Row(
            "振金盾", {kShield5},
            [](TraitFight& f) {
                StopCells(f);
                // The arguments match the bag: piece 11 at level 5. No frame is stepped
                // afterwards, so the disc has to be in place under bulletParent as soon as the
                // call returns.
                f.Player()->Sp_Zhenjindun(11, 5);
                int discs = 0;
                for (engine::GameObject* child : f.battle->bulletParent->children())
                    if (child->GetComponent<game::Zhenjindun>()) ++discs;
                return static_cast<double>(discs);
            },
            [](const Seen& s) {
                EXPECT_EQ(s.with, 1);
                EXPECT_EQ(s.without, 0);
            }),
        Row("光之盾反伤概率强化", {kShield5},
            HeroNumber([](game::Player& h) { return h.Sp_GuangzhidunRateAdd(); }), AddsValue),
        Row("振金盾弹射", {kShield5},
            HeroNumber([](game::Player& h) { return h.Sp_ZhenjindunTanshe(); }), AddsCount),
        Row("光之盾反伤强化", {kShield5},
            HeroNumber([](game::Player& h) { return h.Sp_GuangzhidunAtkAdd(); }), AddsValue),
        Row("振金盾攻击强化", {kShield5},
            HeroNumber([](game::Player& h) { return h.Sp_ZhenjindunAtkAdd(); }), AddsValue),
        Marker("圆盾双形态", kShield5),
        Row("腰带生命", {"16_1_11-12"},
            HeroNumber([](game::Player& h) { return h.GetMaxHealth(); }), Grows),
        With(Row(
                 "腰带急救", {"16_1_11-12"},
                 [](TraitFight& f) {
                     game::Player* hero = f.Player();
                     // Starting from a tenth of full health leaves room for the heal to show. The
                     // result is a share of maximum health: without the trait it stays at 0.1, and
                     // with a second number of 0.3 it becomes 0.4, a difference of 0.3.
                     hero->curHealth = 0.1f * hero->GetMaxHealth();
                     hero->Sp_YaodaiJijiu();
                     return static_cast<double>(hero->curHealth / hero->GetMaxHealth());
                 },
                 [](const Seen& s) { EXPECT_NEAR(s.with - s.without, s.p.at(1), kTolerance); }),
             StopCells),
        Row("腰带强化急救", {"16_1_11-12"},
            HeroNumber([](game::Player& h) { return h.Sp_YaodaiJijiuExtra(16); }), AddsValue),
    };
}

}  // namespace

std::vector<TraitRow> CellTraitRows() {
    std::vector<TraitRow> rows;
    // Each part is a function without arguments that returns its rows by value; a new group has to
    // have the same signature and be named here to be run. The temporary vector lives until its
    // inner loop ends, so moving the rows out of it is sound.
    for (auto part : {DaggerToStar, HatToAxe, BottleToBrick, HeroTraits})
        for (TraitRow& row : part()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace traittable
