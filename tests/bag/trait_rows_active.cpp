// The rows of the active trait effects: hit effects, areas, orbs, enchantments, charge
// counters and summoned areas. Most rows stop the cells and set the effect off
// themselves (a hit of 100 on the first monster, a kill, a call of the effect), so that
// what they see is the trait's alone; a few let the cells fight.
#include "battle/enemy.h"
#include "battle/tick_areas.h"
#include "core/tool_manager.h"
#include "trait_rows.h"

namespace traittable {

namespace {

using engine::Vec3;
using game::BattleEquipCell;
using game::Enemy;

// Builds the table rows for the traits that act through hits, kills, areas and counters. A row is
// only data until TraitFight::Run takes its traits, places its pieces and monsters, calls prepare,
// lets its seconds pass and asks look for one number. That number goes to expect, together with
// the trait's own numbers and, when compare is set, the number of a second run without the trait.
// The looks work on the fight's shared cells, monsters and hero, and the chance effects draw on
// the seed set at the start of each run, so the number and order of calls are part of a row's
// result.
constexpr float kHit = 100;
constexpr float kTough = 1e6f;  // monsters no row's hits kill

// A row whose cells are stopped before the look, run with and without the trait.
TraitRow Row(const char* trait, std::vector<std::string> pieces, Look look, Expect expect,
             std::vector<std::string> also = {}) {
    // The also traits are taken in both runs. A row for a trait that strengthens another one lists
    // the other there, so the two runs differ by the tested trait alone.
    TraitRow row;
    row.trait = trait;
    row.pieces = std::move(pieces);
    row.also = std::move(also);
    row.look = std::move(look);
    row.expect = std::move(expect);
    // OnlyWith, SomeOnlyWith, More and Fewer read the number of the second run. It is NaN when
    // there was none, and each of their checks against it would then fail.
    row.compare = true;
    row.monsterHealth = kTough;
    // A row that sets a prepare of its own replaces this one and has to stop the cells itself.
    row.prepare = [](TraitFight& f) {
        for (BattleEquipCell* cell : f.cells) cell->Stop();
    };
    return row;
}

// The callers' functions capture locals by reference, so the queued call has to run in the frame
// started here, before those locals go away.
void InFrame(std::function<void()> fn) {
    game::ToolManager::Instance()->Delay(0, std::move(fn));
    TraitFight::Frames(1);
}

// The first cell of the piece kind.
BattleEquipCell* CellOf(TraitFight& f, int32_t kind) {
    for (BattleEquipCell* cell : f.cells)
        if (cell->equipIndex == kind) return cell;
    // The failure is recorded and the look goes on with the first cell, so a wrong piece string
    // shows up as this message as well as a wrong number.
    ADD_FAILURE() << "no cell of piece " << kind;
    return f.Cell();
}
std::vector<BattleEquipCell*> CellsOf(TraitFight& f, int32_t kind) {
    std::vector<BattleEquipCell*> out;
    for (BattleEquipCell* cell : f.cells)
        if (cell->equipIndex == kind) out.push_back(cell);
    return out;
}

// Null both for an index past the list and for a monster that is gone; At turns either into the
// origin. Looks that use the result without a check rely on monsters tough enough to be still
// alive.
Enemy* M(TraitFight& f, size_t i) {
    return i < f.monsters.size() ? f.monsters[i].get() : nullptr;
}
Vec3 At(TraitFight& f, size_t i) {
    Enemy* e = M(f, i);
    return e ? e->transform().position() : Vec3{};
}
// A monster more, at an offset from the first.
void AddMonster(TraitFight& f, Vec3 offset) {
    // The new monster joins f.monsters and has the same health as the rest, since Lost, Sum and
    // Count walk that list and Lost subtracts from the one shared health value.
    f.monsters.emplace_back(f.Still(At(f, 0) + offset, f.monsterHealth));
}

// The sum of what each living monster shows.
double Sum(TraitFight& f, const std::function<double(Enemy&)>& of) {
    double sum = 0;
    for (const auto& m : f.monsters)
        if (Enemy* e = m.get()) sum += of(*e);
    return sum;
}
int Count(TraitFight& f, const std::function<bool(Enemy&)>& is) {
    // Count is Sum with 1 for a match and 0 otherwise, so monsters that are gone are left out here
    // too.
    return static_cast<int>(Sum(f, [&](Enemy& e) { return is(e) ? 1.0 : 0.0; }));
}

// Counts the effects that stand under the bullet parent at this moment. Slot 17 matches an object
// named "17" or one starting with "17(", while "170" does not, because the bracket has to follow
// the number. Effects already removed are not counted, so the looks call this soon after setting
// them off.
int Effects(TraitFight& f, int slot) {
    const std::string name = std::to_string(slot);
    int n = 0;
    for (engine::GameObject* child : f.battle->bulletParent->children())
        n += child->name == name || child->name.rfind(name + "(", 0) == 0;
    return n;
}
template <class T>
T* FirstArea(TraitFight& f) {
    // Gives the first area of the type in child order, or null while none stands, which is what
    // the chance rows loop on.
    for (engine::GameObject* child : f.battle->bulletParent->children())
        if (T* area = child->GetComponent<T>()) return area;
    return nullptr;
}

// Hits of the cell's projectiles on a monster: the hit callback with 100 before and
// after crit.
void HitCallbacks(BattleEquipCell* cell, Enemy* e, int times = 1) {
    // All the hits land within one frame, so nothing that runs on time can wear off between them.
    // The callback alone costs the monster no health: rows that read Lost after it expect 0 from
    // the run without the trait.
    InFrame([&] {
        for (int i = 0; i < times; ++i) cell->OnHit(e, kHit, kHit);
    });
}
// Calls until what is looked for holds, at most limit; the number of calls.
int CallsUntil(int limit, const std::function<void()>& call, const std::function<bool()>& done) {
    // The condition is tested before each call, so the result is 0 if it holds from the start and
    // 3 if the third call brings it about. When it never holds, the result is the limit itself,
    // which callers have to tell from a real count.
    int n = 0;
    while (n < limit && !done()) {
        call();
        ++n;
    }
    return n;
}
// Each monster hit until it shows it; the calls summed.
int HitsUntilEach(TraitFight& f, BattleEquipCell* cell, const std::function<bool(Enemy&)>& shows) {
    // A monster that shows the state is of no more use for counting, so each one is used once and
    // the counts are added. That gives three samples instead of one, with at most 500 calls each;
    // a higher chance gives a smaller sum.
    int sum = 0;
    for (const auto& m : f.monsters)
        if (Enemy* e = m.get())
            sum += CallsUntil(
                500, [&] { HitCallbacks(cell, e); }, [&] { return shows(*e); });
    return sum;
}

// The hero hurt by half his health, his bar settled; what a look then heals.
double Healed(TraitFight& f, const std::function<void()>& act, double seconds) {
    game::Player* hero = f.Player();
    // Half health leaves room above for the healing, which a full hero could not show.
    hero->curHealth = hero->GetMaxHealth() / 2;
    hero->UpdateHealthBar();
    TraitFight::Seconds(0.3);
    // Read only after the bar has settled, so a change in those 0.3 s is not taken for healing.
    const float before = hero->curHealth;
    act();
    TraitFight::Seconds(seconds);
    return hero->curHealth - before;
}
double ShieldGained(TraitFight& f, const std::function<void()>& act, double seconds) {
    game::Player* hero = f.Player();
    // Starting from 0 makes the result the shield gained by the act, whatever the hero had before.
    hero->curShield = 0;
    const float before = hero->curShield;
    act();
    TraitFight::Seconds(seconds);
    return hero->curShield - before;
}

// How far the first monster is pushed up the field by the hits: a push moves at five
// times the walk, so the monster is given one (its walk stopped) and watched for a
// second, while the walk after the push brings it back.
double Pushed(TraitFight& f, BattleEquipCell* cell, int hits) {
    Enemy* e = M(f, 0);
    e->Stop();
    // At a walk of 0.1 the push runs at 0.5 a second, so the second watched can show a push of
    // about 0.5 at most. One frame then moves about 0.008, well inside the 0.05 that the knockback
    // rows allow.
    e->baseMoveSpeed = 0.1f;
    const Vec3 from = At(f, 0);
    HitCallbacks(cell, e, hits);
    // The peak is kept because the monster has walked part of the way back by the end. Starting
    // from 0 also means that a monster which only walks down the field reads 0, as the rows expect
    // without the trait.
    double most = 0;
    for (int frame = 0; frame < 60; ++frame) {
        most = std::max<double>(most, At(f, 0).y - from.y);
        TraitFight::Frames(1);
    }
    return most;
}

// Expectations.
Expect OnlyWith(std::function<double(const Seen&)> want, double tolerance = 1e-3) {
    // The wanted value is worked out when the check runs, since the trait's numbers arrive only
    // with Seen. The run without the trait must give exactly 0, so a look has to answer 0, not
    // some limit, when nothing happened.
    return [want, tolerance](const Seen& s) {
        EXPECT_NEAR(s.with, want(s), tolerance);
        EXPECT_EQ(s.without, 0);
    };
}
// For effects that rest on a chance, where the amount depends on the rolls and only its presence
// can be stated.
Expect SomeOnlyWith() {
    return [](const Seen& s) {
        EXPECT_GT(s.with, 0);
        EXPECT_EQ(s.without, 0);
    };
}
Expect More() {
    return [](const Seen& s) { EXPECT_GT(s.with, s.without); };
}
Expect Fewer() {
    return [](const Seen& s) {
        EXPECT_LT(s.with, s.without);
        // A count of 0 would mean that the state was there before the first call, so it does not
        // pass as fewer.
        EXPECT_GT(s.with, 0);
    };
}
// Ignores the second run, so it also fits a row that has none.
Expect Near(std::function<double(const Seen&)> want, double tolerance = 1e-3) {
    return [want, tolerance](const Seen& s) { EXPECT_NEAR(s.with, want(s), tolerance); };
}

// These are the first numbers of the piece strings: a cell made from "7_1_0-5-10" has equipIndex
// 7.
constexpr int32_t kIce = 7, kAxe = 8, kBook = 13, kHammer = 14;

// With slots counted along rows of five, 0-1 lies side by side and 0-5-10 is the top of the first
// column. Pieces of one row must not share a slot, and neighbour effects need them to touch.
const char* const kDaggerL5 = "0_5_0-1";
const char* const kSwordL5 = "1_5_0-5-10";
const char* const kBowL5 = "2_5_0-5";
const char* const kStarL5 = "3_5_0-5";
const char* const kIceL1 = "7_1_0-5-10";
const char* const kIceL5 = "7_5_0-5-10";
const char* const kAxeL5 = "8_5_0-5";
const char* const kBottleL5 = "9_5_0";
const char* const kCrossbowL5 = "12_5_0-1-2";
const char* const kBookL1 = "13_1_0-1-5-6";
const char* const kBookL5 = "13_5_0-1-5-6";

std::vector<TraitRow> DaggerAndSword() {
    std::vector<TraitRow> rows;
    // The blade's poison on a hit, at any level: p2 gap, p3 x base, p4 s.
    rows.push_back(Row(
        "毒之刃", {"0_1_0-1"},
        [](TraitFight& f) {
            // One hit must be enough here, as the look makes no second try.
            HitCallbacks(f.Cell(), M(f, 0));
            return M(f, 0)->zhongduCount;
        },
        OnlyWith([](const Seen&) { return 1; })));
    // The burst's victims, every monster within its 1.5, are poisoned.
    rows.push_back(Row("毒之刃毒爆中毒", {kDaggerL5},
                       [](TraitFight& f) {
                           // The other two monsters stand 0.6 across and 0.4 up from the first,
                           // about 0.72 away, so all three are inside the burst and one stack each
                           // makes 3. 毒之刃 is taken in both runs, so the 0 without comes from the
                           // missing poisoning alone.
                           InFrame([&] { f.Cell()->Sp_Duzhiren(At(f, 0), 10); });
                           return Sum(f, [](Enemy& e) { return e.zhongduCount; });
                       },
                       OnlyWith([](const Seen&) { return 3; }), {"毒之刃"}));
    // A kill by the level-5 sword heals v x the damage that reached health.
    TraitRow water = Row(
        "水之剑", {kSwordL5},
        [](TraitFight& f) {
            return Healed(
                f,
                [&] {
                    InFrame([&] {
                        M(f, 0)->OnAttack(f.Cell()->gameObject(), "长剑", kHit, false, 0, false);
                    });
                },
                1.1);
        },
        OnlyWith([](const Seen& s) { return s.p[0] * kHit; }, 1e-2));
    // The monster has exactly the health of one hit, so the hit kills and all 100 reach health,
    // which makes the healing p0 x 100. With the tough monsters of Row there would be no kill and
    // nothing to heal by.
    water.monsterHealth = kHit;
    rows.push_back(water);
    // A kill by a water piece beside the sword heals by the sword's value.
    TraitRow assist = Row(
        "水之剑辅助击杀回血", {"7_1_1-6-11", "1_1_0-5-10"},
        [](TraitFight& f) {
            // The staff is the killer and the sword only stands next to it: its column 1-6-11
            // touches the sword's 0-5-10. The sword is at level 1 here, so the healing does not
            // come from its own level-5 trait.
            return Healed(
                f,
                [&] {
                    InFrame([&] {
                        M(f, 0)->OnAttack(CellOf(f, kIce)->gameObject(), "寒冰杖", kHit, false, 0,
                                          false);
                    });
                },
                1.1);
        },
        OnlyWith([](const Seen& s) { return s.p[0] * kHit; }, 1e-2));
    assist.monsterHealth = kHit;
    rows.push_back(assist);
    // A crit sends (int)p0 burning balls from the crit monster at the others.
    rows.push_back(Row(
        "火之剑", {kSwordL5},
        [](TraitFight& f) {
            // Counted right after the frame, while the balls are still there. The crit monster is
            // passed along because it is left out as a target, which leaves two of the three.
            InFrame([&] { f.Cell()->Sp_Huozhijian(kHit, At(f, 0), M(f, 0)); });
            return Effects(f, 17);
        },
        OnlyWith([](const Seen& s) { return s.p[0]; })));
    TraitRow more = Row(
        "火之剑灼烧目标增加", {kSwordL5},
        [](TraitFight& f) {
            InFrame([&] { f.Cell()->Sp_Huozhijian(kHit, At(f, 0), M(f, 0)); });
            return Effects(f, 17);
        },
        [](const Seen& s) { EXPECT_EQ(s.with, s.without + s.p[0]); }, {"火之剑"});
    // Three monsters leave only two targets besides the crit one. The fourth makes a third target,
    // without which an added ball would have nowhere to go and the two runs would count the same.
    more.prepare = [](TraitFight& f) {
        for (BattleEquipCell* cell : f.cells) cell->Stop();
        AddMonster(f, {0, 1, 0});
    };
    rows.push_back(more);
    return rows;
}

std::vector<TraitRow> Bows() {
    std::vector<TraitRow> rows;
    auto rains = [](TraitFight& f, int attacks) {
        for (int i = 0; i < attacks; ++i) f.Cell()->Sp_GenerateJianyu(kHit);
    };
    // Arrow rain: p0 chance an attack, p2 x its damage 0.35 s after the mark.
    rows.push_back(Row(
        "光之弓", {kBowL5},
        [rains](TraitFight& f) {
            // Each attack only has a chance of rain, so 40 of them give it many tries. The 0.4 s
            // wait is just past the 0.35 s after which the damage falls.
            rains(f, 40);
            TraitFight::Seconds(0.4);
            return f.Lost();
        },
        SomeOnlyWith()));
    rows.push_back(Row("光之弓箭雨概率强化", {kBowL5},
                       [rains](TraitFight& f) {
                           // The marks are counted before any frame runs, so none can have gone
                           // yet and the count follows the chance alone.
                           rains(f, 100);
                           return Effects(f, 25);
                       },
                       More(), {"光之弓"}));
    rows.push_back(Row("光之弓箭雨概率眩晕", {kBowL5},
                       [rains](TraitFight& f) {
                           rains(f, 100);
                           TraitFight::Seconds(0.4);
                           return Count(f, [](Enemy& e) { return e.inDizz; });
                       },
                       SomeOnlyWith(), {"光之弓"}));
    auto untilKilled = [](TraitFight& f) {
        Enemy* e = M(f, 0);
        // The Ref turns empty once the monster is removed, where the plain pointer would be left
        // dangling. A monster that is dying and one that is already gone both count as killed.
        engine::Ref<Enemy> first(e);
        return CallsUntil(
            2000, [&] { InFrame([&] { f.Cell()->Sp_Miaosha(first.get(), 0); }); },
            [&] { return !first || first->inDeath; });
    };
    // A count that reached the limit means no kill and becomes 0, which OnlyWith needs from the
    // run without the trait.
    rows.push_back(Row(
        "暗之弓", {kBowL5}, [untilKilled](TraitFight& f) { return untilKilled(f) < 2000 ? 1 : 0; },
        OnlyWith([](const Seen&) { return 1; })));
    // Over monsters one after another, the calls it takes to kill each.
    rows.push_back(
        Row("暗之弓秒杀概率强化", {kBowL5},
            [](TraitFight& f) {
                int calls = 0;
                // One kill may come early or late by luck, so the calls over 20 monsters are added
                // up before the runs are compared. These monsters stay out of f.monsters, and the
                // first one only marks the place.
                for (int trial = 0; trial < 20; ++trial) {
                    engine::Ref<Enemy> e(f.Still(At(f, 0) + Vec3{0, 1, 0}, f.monsterHealth));
                    calls += CallsUntil(
                        2000, [&] { InFrame([&] { f.Cell()->Sp_Miaosha(e.get(), 0); }); },
                        [&] { return !e || e->inDeath; });
                }
                return calls;
            },
            Fewer(), {"暗之弓"}));
    rows.push_back(Row(
        "暗之弓攻击弱化", {kBowL5},
        [](TraitFight& f) {
            f.Cell()->Sp_ReduceEnemyAtk(M(f, 0));
            // The debuff is a factor that stands at 1 when nothing weakens the monster, so 1 minus
            // it is the share of attack taken away and 0 without the trait.
            return 1 - M(f, 0)->xuruoDebuffValue;
        },
        OnlyWith([](const Seen& s) { return s.p[0]; })));
    // The dark star's physical heavy wound.
    rows.push_back(Row(
        "暗之忍者镖", {kStarL5},
        [](TraitFight& f) {
            // Sixty hits give the chance many rolls, yet the look expects p1 just once: repeated
            // wounds do not add up.
            HitCallbacks(f.Cell(), M(f, 0), 60);
            return M(f, 0)->zhongshangDebuff;
        },
        OnlyWith([](const Seen& s) { return s.p[1]; })));
    rows.push_back(Row("暗之忍者镖重伤概率", {kStarL5},
                       [](TraitFight& f) {
                           return HitsUntilEach(f, f.Cell(),
                                                [](Enemy& e) { return e.zhongshangDebuff > 0; });
                       },
                       Fewer(), {"暗之忍者镖"}));
    return rows;
}

// Enchantments, 0.5 s after go.
TraitRow Enchant(const char* trait, std::vector<std::string> pieces, int32_t target, bool fire,
                 Expect expect, std::vector<std::string> also = {}) {
    TraitRow row;
    row.trait = trait;
    row.pieces = std::move(pieces);
    row.also = std::move(also);
    // Just past the 0.5 s at which the enchanting happens. No prepare is set, so the cells keep
    // running; a stopped glove or belt could not enchant anything.
    row.seconds = 0.6;
    row.compare = true;
    row.monsterHealth = kTough;
    row.look = [target, fire](TraitFight& f) {
        std::vector<BattleEquipCell*> cells = CellsOf(f, target);
        // One weapon: its bonus; several: how many have one.
        if (cells.size() == 1)
            return double(fire ? cells[0]->fireGloveAtk : cells[0]->waterYaodaiAtkSpeed);
        int n = 0;
        // A bonus above 0 marks an enchanted weapon; its size does not matter in this count.
        for (BattleEquipCell* c : cells) n += (fire ? c->fireGloveAtk : c->waterYaodaiAtkSpeed) > 0;
        return double(n);
    };
    row.expect = std::move(expect);
    return row;
}

std::vector<TraitRow> Enchantments() {
    std::vector<TraitRow> rows;
    const std::vector<std::string> oneBook{"5_5_2", kBookL1};
    // The plain trait enchants two weapons, so three books leave one over for the tested trait to
    // reach. With only two, both runs would count 2.
    const std::vector<std::string> threeBooks{"5_5_2", "13_1_0-1-5-6", "13_1_3-4-8-9",
                                              "13_1_15-16-20-21"};
    rows.push_back(
        Enchant("火之手套", oneBook, kBook, true, OnlyWith([](const Seen& s) { return s.p[1]; })));
    rows.push_back(Enchant("火之手套附魔数量强化", threeBooks, kBook, true,
                           [](const Seen& s) {
                               EXPECT_EQ(s.without, 2);
                               EXPECT_EQ(s.with, 2 + s.p[0]);
                           },
                           {"火之手套"}));
    // With a single book the look returns the bonus itself, so the difference between the runs is
    // the value that the trait adds.
    rows.push_back(Enchant("火之手套附魔攻击强化", oneBook, kBook, true,
                           [](const Seen& s) { EXPECT_NEAR(s.with - s.without, s.p[0], 1e-5); },
                           {"火之手套"}));
    const std::vector<std::string> oneStaff{"16_5_2-3", kIceL1};
    // The same arrangement for the belt: three staffs, of which the plain trait reaches two.
    const std::vector<std::string> threeStaffs{"16_5_2-3", "7_1_0-5-10", "7_1_1-6-11",
                                               "7_1_4-9-14"};
    rows.push_back(
        Enchant("水之腰带", oneStaff, kIce, false, OnlyWith([](const Seen& s) { return s.p[1]; })));
    rows.push_back(Enchant("水之腰带附魔数量强化", threeStaffs, kIce, false,
                           [](const Seen& s) {
                               EXPECT_EQ(s.without, 2);
                               EXPECT_EQ(s.with, 2 + s.p[0]);
                           },
                           {"水之腰带"}));
    rows.push_back(Enchant("水之腰带附魔攻速强化", oneStaff, kIce, false,
                           [](const Seen& s) { EXPECT_NEAR(s.with - s.without, s.p[0], 1e-5); },
                           {"水之腰带"}));
    return rows;
}

std::vector<TraitRow> IceStaff() {
    std::vector<TraitRow> rows;
    // The split: (int)p0 bullets under the hero, none of them with a source cell.
    rows.push_back(Row(
        "冰杖分裂", {kIceL1},
        [](TraitFight& f) {
            InFrame([&] { f.Cell()->GenerateFenlie(kHit, 0, 1, {0, 1, 0}, At(f, 0), M(f, 0)); });
            int n = 0;
            // These bullets hang under the hero and not under the bullet parent, so Effects cannot
            // count them. A bullet that has a source cell is not part of the split and is skipped.
            for (engine::GameObject* child : f.battle->playerTrans->children())
                if (auto* fly = child->GetComponent<game::FlyEquip>()) n += !fly->from;
            return n;
        },
        OnlyWith([](const Seen& s) { return s.p[0]; })));
    auto blizzards = [](TraitFight& f) {
        // Each call only has a chance of a blizzard; sixty calls are made and the first one
        // standing is looked at.
        for (int i = 0; i < 60; ++i) f.Cell()->Sp_GenerateBaofengxue(kHit);
        return FirstArea<game::Baofengxue>(f);
    };
    rows.push_back(Row(
        "暴风雪法杖", {kIceL5},
        [blizzards](TraitFight& f) {
            game::Baofengxue* b = blizzards(f);
            // Without the trait no blizzard stands, and that has to read as 0. The two rows below
            // take 暴风雪法杖 in both runs.
            return b ? b->atk : 0.f;
        },
        OnlyWith([](const Seen& s) { return s.p[3] * kHit; })));
    rows.push_back(Row("冰杖暴风雪伤害递增", {kIceL5},
                       [blizzards](TraitFight& f) { return blizzards(f)->atkAdd; },
                       OnlyWith([](const Seen& s) { return s.p[0]; }), {"暴风雪法杖"}));
    rows.push_back(Row(
        "冰杖暴风雪范围强化", {kIceL5}, [blizzards](TraitFight& f) { return blizzards(f)->random; },
        [](const Seen& s) { EXPECT_NEAR(s.with, s.without * (1 + s.p[0]), 1e-4); },
        {"暴风雪法杖"}));
    // The nova: p1 x the hit on every monster within p0 of it, the hit one included.
    rows.push_back(Row(
        "冰霜法杖", {kIceL5},
        [](TraitFight& f) {
            HitCallbacks(f.Cell(), M(f, 0));
            return f.Lost();
        },
        OnlyWith([](const Seen& s) { return 3 * s.p[1] * kHit; }, 1e-2)));
    TraitRow wider = Row("冰杖冰霜新星范围强化", {kIceL5},
                         [](TraitFight& f) {
                             HitCallbacks(f.Cell(), M(f, 0));
                             return f.Lost();
                         },
                         More(), {"冰霜法杖"});
    // 2 / 1.62 is about 1.23 and 2.6 / 1.62 about 1.60, so a monster 1.4 to the side is missed by
    // the plain nova and reached by the wider one. The usual three, at most 0.72 from the first,
    // are hit in both runs and would show no difference.
    wider.prepare = [](TraitFight& f) {
        for (BattleEquipCell* cell : f.cells) cell->Stop();
        AddMonster(f, {1.4f, 0, 0});  // outside 2 / 1.62, inside 2.6 / 1.62
    };
    rows.push_back(wider);
    rows.push_back(Row("冰杖冰霜新星冻结", {kIceL5},
                       [](TraitFight& f) {
                           // Freezing is a matter of chance, so the look makes 20 hits and asks
                           // only that some monster is frozen.
                           HitCallbacks(f.Cell(), M(f, 0), 20);
                           return Count(f, [](Enemy& e) { return e.inFreeze; });
                       },
                       SomeOnlyWith(), {"冰霜法杖"}));
    return rows;
}

std::vector<TraitRow> Axes() {
    std::vector<TraitRow> rows;
    rows.push_back(Row(
        "投掷斧重伤", {"8_1_0-5"},
        [](TraitFight& f) {
            HitCallbacks(f.Cell(), M(f, 0), 60);
            return M(f, 0)->zhongshangDebuff;
        },
        OnlyWith([](const Seen& s) { return s.p[1]; })));
    auto shieldOrbs = [](TraitFight& f) {
        // The axe is found by its kind, as the second row adds an armour cell. That row compares
        // an exact ratio, which holds because both runs start from the same seed and make the same
        // 40 hits; one armour neighbour gives 1 + p0. The 1.1 s let the orbs arrive.
        return ShieldGained(
            f, [&] { HitCallbacks(CellOf(f, kAxe), M(f, 0), 40); }, 1.1);
    };
    rows.push_back(Row("地之斧", {kAxeL5}, shieldOrbs, SomeOnlyWith()));
    // Beside armour the orbs are worth 1 + v x the armour neighbours.
    rows.push_back(Row("地之斧被辅助叠盾强化", {kAxeL5, "11_1_1-2-6-7"}, shieldOrbs,
                       [](const Seen& s) { EXPECT_NEAR(s.with, s.without * (1 + s.p[0]), 1e-2); },
                       {"地之斧"}));
    auto healOrbs = [](TraitFight& f) {
        return Healed(
            f, [&] { HitCallbacks(f.Cell(), M(f, 0), 40); }, 1.1);
    };
    rows.push_back(Row("暗之斧", {kAxeL5}, healOrbs, SomeOnlyWith()));
    // Below half health the chance grows.
    rows.push_back(Row("暗之斧低血吸血强化", {kAxeL5},
                       [](TraitFight& f) {
                           game::Player* hero = f.Player();
                           // Healed would leave the hero at exactly half, which is not below it,
                           // so this look sets 0.3 itself and counts the orbs rather than the
                           // health.
                           hero->curHealth = hero->GetMaxHealth() * 0.3f;
                           hero->UpdateHealthBar();
                           TraitFight::Seconds(0.3);
                           HitCallbacks(f.Cell(), M(f, 0), 40);
                           return Effects(f, 20);
                       },
                       More(), {"暗之斧"}));
    return rows;
}

std::vector<TraitRow> PoisonBottle() {
    std::vector<TraitRow> rows;
    // A base trait: always on, so its row reads its numbers: p1 x base every p0 s.
    TraitRow poison;
    poison.trait = "毒药瓶中毒";
    poison.pieces = {"9_1_0"};
    poison.monsterHealth = kTough;
    poison.prepare = [](TraitFight& f) { f.Cell()->Stop(); };
    poison.look = [](TraitFight& f) {
        HitCallbacks(f.Cell(), M(f, 0));
        // Just past the bottle's gap of 1 s, so one tick has fallen and a second has not; two
        // ticks would double the loss that is expected.
        TraitFight::Seconds(1.05);
        return M(f, 0)->baseHealth - M(f, 0)->curHealth;
    };
    poison.expect = Near([](const Seen& s) { return s.p[1] * kHit; }, 1e-2);
    rows.push_back(poison);
    // The wait is a parameter because each row needs another moment: 1.05 s for a single tick,
    // 4.05 s for the length of the poison and 0.75 s for a shorter gap.
    auto poisoned = [](double seconds) {
        return [seconds](TraitFight& f) {
            HitCallbacks(f.Cell(), M(f, 0));
            TraitFight::Seconds(seconds);
            return M(f, 0)->baseHealth - M(f, 0)->curHealth;
        };
    };
    rows.push_back(Row("毒药瓶毒伤", {"9_1_0"}, poisoned(1.05),
                       [](const Seen& s) { EXPECT_NEAR(s.with, s.without * (1 + s.p[0]), 1e-2); }));
    // At 1.05 s both runs would have lost the same. The later look lets the longer poison run on
    // and bring in further ticks.
    rows.push_back(Row("毒药瓶中毒时间", {"9_1_0"}, poisoned(4.05), More()));
    // Paralysis: the slow starts at min(p1 + the bonus, 1).
    auto paralysed = [](TraitFight& f) {
        Enemy* e = M(f, 0);
        // Stops at the first hit that slows, so the value is read at its start. Without the trait
        // all 500 hits pass, the factor is still 1 and the result is 0.
        CallsUntil(
            500, [&] { HitCallbacks(f.Cell(), e); }, [&] { return e->mabiDebuffValue < 1; });
        return 1 - e->mabiDebuffValue;
    };
    rows.push_back(Row("麻痹毒药", {kBottleL5}, paralysed,
                       OnlyWith([](const Seen& s) { return s.p[1]; }, 1e-3)));
    rows.push_back(Row("麻痹毒药概率强化", {kBottleL5},
                       [](TraitFight& f) {
                           // Counts hits and not slowed monsters, because after enough hits every
                           // monster would be slowed in both runs.
                           return HitsUntilEach(f, f.Cell(),
                                                [](Enemy& e) { return e.mabiDebuffValue < 1; });
                       },
                       Fewer(), {"麻痹毒药"}));
    rows.push_back(Row("麻痹毒药减速强化", {kBottleL5}, paralysed,
                       [](const Seen& s) { EXPECT_NEAR(s.with - s.without, s.p[0], 1e-3); },
                       {"麻痹毒药"}));
    // Strong poison: extra stacks on some hits.
    auto stacks = [](TraitFight& f) {
        // The bottle poisons by itself, so both runs have stacks and only a larger number shows
        // the extra ones.
        HitCallbacks(f.Cell(), M(f, 0), 30);
        return M(f, 0)->zhongduCount;
    };
    rows.push_back(Row("烈性毒药", {kBottleL5}, stacks, More()));
    rows.push_back(Row("烈性毒药概率强化", {kBottleL5}, stacks, More(), {"烈性毒药"}));
    // A shorter gap: the first tick before the bottle's own 1 s.
    rows.push_back(
        Row("烈性毒药跳毒强化", {kBottleL5}, poisoned(0.75), SomeOnlyWith(), {"烈性毒药"}));
    return rows;
}

std::vector<TraitRow> Charges() {
    std::vector<TraitRow> rows;
    auto charged = [](TraitFight& f) {
        int n = 0;
        // Each call counts as one attack and answers whether that attack is charged. A charge that
        // takes 4 attacks gives 12 / 4 = 3 charged ones; with one attack less it would be 12 / 3 =
        // 4.
        for (int attack = 0; attack < 12; ++attack) n += f.Cell()->Sp_CheckHasHuixuanPower();
        return n;
    };
    rows.push_back(Row("回旋镖蓄力", {"10_1_0-1"}, charged,
                       OnlyWith([](const Seen& s) { return 12 / (int(s.p[0]) + 1); })));
    rows.push_back(Row("回旋镖蓄力减次", {"10_1_0-1"}, charged,
                       [](const Seen& s) {
                           EXPECT_EQ(s.without, 3);
                           EXPECT_EQ(s.with, 12 / (4 - int(s.p[0])));
                       },
                       {"回旋镖蓄力"}));
    rows.push_back(Row(
        "十字弩击退", {"12_1_0-1-2"}, [](TraitFight& f) { return Pushed(f, f.Cell(), 1); },
        OnlyWith([](const Seen& s) { return s.p[0]; }, 0.05)));
    auto fire = [](TraitFight& f) {
        // The search ends with the first area, so the rows read it soon after it appears. Each try
        // has a frame of its own, and 60 tries without one return null.
        for (int i = 0; i < 60 && !FirstArea<game::ShizinuFire>(f); ++i)
            InFrame([&] { f.Cell()->Sp_GenerateShizinuFire(kHit, M(f, 0)); });
        return FirstArea<game::ShizinuFire>(f);
    };
    rows.push_back(Row(
        "火焰十字弩", {kCrossbowL5},
        [fire](TraitFight& f) {
            game::ShizinuFire* area = fire(f);
            return area ? area->atk : 0.f;
        },
        OnlyWith([](const Seen& s) { return s.p[3] * kHit; })));
    // The gap and the holding time are read from the area's fields instead of being timed in the
    // fight. Both runs take 火焰十字弩, as without an area there would be nothing to scale.
    rows.push_back(Row(
        "火焰弩燃烧间隔", {kCrossbowL5}, [fire](TraitFight& f) { return fire(f)->atkGap; },
        [](const Seen& s) { EXPECT_NEAR(s.with, s.without * (1 - s.p[0]), 1e-4); },
        {"火焰十字弩"}));
    rows.push_back(Row(
        "火焰弩燃烧时长", {kCrossbowL5}, [fire](TraitFight& f) { return fire(f)->holdTime; },
        [](const Seen& s) { EXPECT_NEAR(s.with, s.without * (1 + s.p[0]), 1e-4); },
        {"火焰十字弩"}));
    // The storm: it stands once the counter reaches its need, and lasts its time.
    auto attacksToStorm = [](TraitFight& f) {
        // The attack that sets off the storm is counted too, so a need of p0 shows as p0 + 1
        // calls.
        return CallsUntil(
            50, [&] { f.Cell()->Sp_CheckHasLiannuPower(); }, [&] { return Effects(f, 40) > 0; });
    };
    rows.push_back(Row(
        "疾风连弩", {kCrossbowL5},
        [attacksToStorm](TraitFight& f) {
            const int attacks = attacksToStorm(f);
            // Reaching the limit means that no storm came, and that has to read as 0 for the run
            // without the trait.
            return attacks < 50 ? attacks : 0;
        },
        OnlyWith([](const Seen& s) { return s.p[0] + 1; })));
    rows.push_back(Row("疾风连弩蓄力强化", {kCrossbowL5}, attacksToStorm,
                       [](const Seen& s) { EXPECT_EQ(s.with, s.without - s.p[0]); }, {"疾风连弩"}));
    rows.push_back(Row(
        "疾风连弩射速强化", {kCrossbowL5},
        [](TraitFight& f) {
            // The first bolt's damage.
            f.Cell()->liannuXuliCount = 100;
            f.Cell()->Sp_CheckHasLiannuPower();
            for (game::FlyEquip* fly : f.Flying())
                if (fly->fromName == "十字弩") return fly->damage;
            return 0.f;
        },
        [](const Seen& s) {
            // With no bolt in flight both looks would return 0, and the ratio below would hold
            // without testing anything.
            EXPECT_GT(s.without, 0);
            EXPECT_NEAR(s.with, s.without * (1 + s.p[0]), 1e-3);
        },
        {"疾风连弩"}));
    return rows;
}

std::vector<TraitRow> Areas() {
    std::vector<TraitRow> rows;
    // The cell is found by its kind and hit once; what is lost then is the effect's damage summed
    // over the monsters it reached.
    auto oneHit = [](int32_t kind) {
        return [kind](TraitFight& f) {
            HitCallbacks(CellOf(f, kind), M(f, 0));
            return f.Lost();
        };
    };
    // Replaces the row's prepare, so the cells are stopped here again. The fourth monster stands
    // where only the widened area reaches it, which is what makes the loss larger with the trait.
    auto withFourth = [](TraitRow row, Vec3 offset) {
        row.prepare = [offset](TraitFight& f) {
            for (BattleEquipCell* cell : f.cells) cell->Stop();
            AddMonster(f, offset);
        };
        return row;
    };
    // The explosion: p1 x the hit on all three monsters within p0.
    rows.push_back(Row("火书追加爆炸", {kBookL1}, oneHit(kBook),
                       OnlyWith([](const Seen& s) { return 3 * s.p[1] * kHit; }, 1e-2)));
    rows.push_back(Row("火书爆炸伤害", {kBookL1}, oneHit(kBook),
                       [](const Seen& s) { EXPECT_NEAR(s.with, s.without * (1 + s.p[0]), 1e-2); },
                       {"火书追加爆炸"}));
    rows.push_back(withFourth(
        Row("火书爆炸范围", {kBookL1}, oneHit(kBook), More(), {"火书追加爆炸"}), {1.1f, 0, 0}));
    // The blast burn of a level-5 book, and its knockback.
    rows.push_back(Row(
        "炎爆术", {kBookL5},
        [](TraitFight& f) {
            // Thirty hits roll the chance often enough for burn stacks to gather, and the next row
            // compares how many of them do.
            HitCallbacks(f.Cell(), M(f, 0), 30);
            return M(f, 0)->zhuoshaoCount;
        },
        SomeOnlyWith()));
    rows.push_back(Row("炎爆术概率强化", {kBookL5},
                       [](TraitFight& f) {
                           HitCallbacks(f.Cell(), M(f, 0), 30);
                           return M(f, 0)->zhuoshaoCount;
                       },
                       More(), {"炎爆术"}));
    // The knockback is tested with a single hit, so it may not depend on the chance that the burn
    // has. 炎爆术 is taken in both runs and must not push by itself.
    rows.push_back(Row("炎爆术击退", {kBookL5},
                       [](TraitFight& f) { return Pushed(f, f.Cell(), 1); },
                       OnlyWith([](const Seen& s) { return s.p[0]; }, 0.05), {"炎爆术"}));
    // Meteors: p2 x the attack on every monster within p1, 1.4 s after the mark.
    auto meteors = [](int attacks, double seconds) {
        return [attacks, seconds](TraitFight& f) {
            for (int i = 0; i < attacks; ++i) f.Cell()->Sp_GenerateYunshi(kHit);
            TraitFight::Seconds(seconds);
            // With a wait the result is the damage done; with 0 seconds it is the number of marks,
            // taken before a meteor can land. So the chance row counts marks, while the row for
            // extra meteors waits 3 s and compares damage.
            return seconds > 0 ? f.Lost() : double(Effects(f, 34));
        };
    };
    rows.push_back(Row("陨石术", {kBookL5}, meteors(40, 1.5), SomeOnlyWith()));
    rows.push_back(Row("陨石术概率强化", {kBookL5}, meteors(100, 0), More(), {"陨石术"}));
    rows.push_back(Row("陨石术额外陨石", {kBookL5}, meteors(100, 3), More(), {"陨石术"}));
    // The quake: p1 x the hit within p0.
    rows.push_back(Row("裂地锤追加地震", {"14_1_0-1-5-6"}, oneHit(kHammer),
                       OnlyWith([](const Seen& s) { return 3 * s.p[1] * kHit; }, 1e-2)));
    rows.push_back(withFourth(
        Row("裂地锤地震范围", {"14_1_0-1-5-6"}, oneHit(kHammer), More(), {"裂地锤追加地震"}),
        {1.4f, 0, 0}));
    // The magnetic storm after each strike: the staff fights on its own loop.
    TraitRow storm;
    storm.trait = "雷杖追加磁暴";
    storm.pieces = {"15_1_0-5-10"};
    // The cells are not stopped in this row, so both runs lose health to the staff's strikes and
    // only the surplus belongs to the trait.
    storm.seconds = 4;
    storm.compare = true;
    storm.monsterHealth = kTough;
    storm.look = [](TraitFight& f) { return f.Lost(); };
    storm.expect = More();
    rows.push_back(storm);
    rows.push_back(Row("雷杖磁暴重伤", {"15_1_0-5-10"},
                       [](TraitFight& f) {
                           InFrame([&] {
                               // Twenty storms on the same spot give the wound's chance many rolls
                               // within one frame, and they are called directly so the staff need
                               // not strike.
                               for (int i = 0; i < 20; ++i) f.Cell()->Sp_Cibao(At(f, 0), kHit);
                           });
                           return Count(f, [](Enemy& e) { return e.cibaoZhongshangDebuff > 0; });
                       },
                       SomeOnlyWith(), {"雷杖追加磁暴"}));
    return rows;
}

std::vector<TraitRow> GourdAndBrick() {
    std::vector<TraitRow> rows;
    rows.push_back(Row(
        "葫芦攻击回血", {"19_1_0-5"},
        [](TraitFight& f) {
            return Healed(
                f,
                [&] {
                    // The calls are made outside a frame and the wait is 0, so the healing has to
                    // reach the hero at once.
                    for (int i = 0; i < 30; ++i) f.Cell()->Sp_huluHuixue();
                },
                0);
        },
        SomeOnlyWith()));
    auto drunk = [](TraitFight& f) {
        HitCallbacks(f.Cell(), M(f, 0), 20);
        // A speed factor below 1 marks a drunk monster; 1 is the neutral value.
        return Count(f, [](Enemy& e) { return e.zuijiuSpeedDebuffValue < 1; });
    };
    rows.push_back(Row("葫芦醉酒", {"19_1_0-5"}, drunk, SomeOnlyWith()));
    rows.push_back(Row("葫芦醉酒概率强化", {"19_1_0-5"},
                       [](TraitFight& f) {
                           // Each hit's drunk monsters counted, then sobered for the next hit's
                           // rolls.
                           int drunk = 0;
                           for (int hit = 0; hit < 30; ++hit) {
                               HitCallbacks(f.Cell(), M(f, 0));
                               drunk +=
                                   Count(f, [](Enemy& e) { return e.zuijiuSpeedDebuffValue < 1; });
                               // A drunk monster would be counted again after every later hit, and
                               // the count would soon be the same in both runs. Setting the factor
                               // back to 1 makes each hit count afresh, up to 30 x 3 = 90.
                               for (const auto& m : f.monsters)
                                   if (Enemy* e = m.get()) e->zuijiuSpeedDebuffValue = 1;
                           }
                           return drunk;
                       },
                       More(), {"葫芦醉酒"}));
    rows.push_back(Row(
        "葫芦醉酒命中降低", {"19_1_0-5"},
        [](TraitFight& f) {
            Enemy* e = M(f, 0);
            // The loop ends with the first hit that makes the monster miss, and the value is read
            // there. 葫芦醉酒 lowers the hit chance by itself, so only the difference between the runs
            // is p0.
            CallsUntil(
                500, [&] { HitCallbacks(f.Cell(), e); },
                [&] { return e->zuijiuMissDebuffValue > 0; });
            return e->zuijiuMissDebuffValue;
        },
        [](const Seen& s) { EXPECT_NEAR(s.with - s.without, s.p[0], 1e-4); }, {"葫芦醉酒"}));
    // Twenty hits in one frame give the knockback its chances. How far they push together is left
    // open, so the row asks only for some movement.
    rows.push_back(Row(
        "板砖击退", {"20_1_0"}, [](TraitFight& f) { return Pushed(f, f.Cell(), 20); },
        SomeOnlyWith()));
    rows.push_back(Row(
        "板砖击晕", {"20_1_0"},
        [](TraitFight& f) {
            HitCallbacks(f.Cell(), M(f, 0), 20);
            return M(f, 0)->inDizz ? 1 : 0;
        },
        OnlyWith([](const Seen&) { return 1; })));
    rows.push_back(Row(
        "板砖溅射", {"20_1_0"},
        [](TraitFight& f) {
            // The callback itself does no damage, so any health lost here is the splash.
            HitCallbacks(f.Cell(), M(f, 0), 20);
            return f.Lost();
        },
        SomeOnlyWith()));
    return rows;
}

}  // namespace

std::vector<TraitRow> ActiveTraitRows() {
    std::vector<TraitRow> rows;
    // The groups are joined in this order. A new group function has to be added to this list, or
    // its rows are never run.
    for (auto part : {DaggerAndSword, Bows, Enchantments, IceStaff, Axes, PoisonBottle, Charges,
                      Areas, GourdAndBrick})
        for (TraitRow& row : part()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace traittable
