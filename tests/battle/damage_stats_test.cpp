// The damage statistics of the top bar and the floating damage numbers, on the
// shipped scene; and the preparation pop-ups around the shop and the pieces.
#include "bag/battle_equip_shop.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/number_format.h"
#include "economy/dungeon_manager.h"
#include "engine/scene/pool.h"
#include "menu/guide_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::BattleManager;

// Feeds damage by source name into battle_dmgStateDic and reads back what the top bar shows.
// AddDmgState adds to a source's total; UpdateDmgState ranks the totals and fills the rows, and
// between StartDmgState and StopDmgState a routine does so by itself. Static helpers that work out
// shares, texts and looks are checked directly with tables of cases. The floating numbers and the
// preparation pop-ups are driven on the same scene.
struct DmgState : BattleSceneTest {
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        Enter(0);
        // Starts from an empty table, so the sums behind the percentages hold nothing but what the
        // test adds.
        battle->battle_dmgStateDic.Reset({});
    }
    GameObject* Rows() const { return battle->dmgTrans->Find("dmgPop/bg/grid"); }
    struct Row {
        std::string title, percent;
        float fill;
    };
    // The rows shown, after their bars' tweens.
    std::vector<Row> Shown() const {
        // The wait also moves the game on by 0.25 s at scale 1, which matters when the redraw
        // routine is running.
        Seconds(0.25);
        std::vector<Row> out;
        // Rows not in use stay in the grid as inactive objects, so they are left out for the size
        // to be the number of sources shown.
        for (GameObject* row : Rows()->children())
            if (row->activeSelf())
                out.push_back(
                    {row->Find("title")->GetComponent<engine::Text>()->text(),
                     row->Find("fillBg/percent")->GetComponent<engine::Text>()->text(),
                     row->Find("fillBg/fill")->GetComponent<engine::Image>()->fillAmount});
        return out;
    }
    static std::string Equip(int i) { return game::EquipManager::Instance()->GetEquipName(i); }
};

// The amounts add up to 1250 with the 500 that gets no row, so 300 is 24%, the role's 200 is 16%,
// 125 is 10% and each 50 is 4%. The last piece, with 25, ranks sixth and is dropped.
TEST_F(DmgState, TheFiveLargestPiecesAndRolesShowTheirShareOfEverySource) {
    const std::string role = game::RoleManager::Instance()->roleIndexDic.begin()->first;
    battle->AddDmgState(Equip(0), 100);
    battle->AddDmgState(Equip(1), 300);
    battle->AddDmgState("幸运", 500);  // counts toward the sum, never shown
    battle->AddDmgState(role, 200);
    battle->AddDmgState(Equip(2), 50);
    battle->AddDmgState(Equip(3), 50);  // equal to the one before: after it
    battle->AddDmgState(Equip(4), 25);
    battle->AddDmgState(Equip(0), 25);  // 125 in all
    battle->UpdateDmgState();
    const auto rows = Shown();
    ASSERT_EQ(rows.size(), 5u);
    const struct {
        std::string title;
        const char* percent;
    } want[] = {
        {Equip(1), "24%"}, {role, "16%"}, {Equip(0), "10%"}, {Equip(2), "4%"}, {Equip(3), "4%"}};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(rows[k].title, want[k].title) << k;
        EXPECT_EQ(rows[k].percent, want[k].percent) << k;
    }
    EXPECT_NEAR(rows[0].fill, 0.24f, 1e-4f);
    // The role's row shows its fragment and rarity; a piece's its picture.
    GameObject* roleRow = Rows()->child(1);
    // A row's place in the grid is its rank, so the role, second by damage, is child 1.
    EXPECT_EQ(roleRow->Find("targetBg/target")->GetComponent<engine::Image>()->sprite,
              game::RoleManager::Instance()->GetFragUISprite(role));
    EXPECT_EQ(Rows()->child(0)->Find("targetBg/target")->GetComponent<engine::Image>()->sprite,
              game::EquipManager::Instance()->GetEquipUISprite(Equip(1), 2, 0));
}

TEST_F(DmgState, SharesOfNothingAreEmptyAndBadSavedTotalsCountNothing) {
    // A sum of 0 gives an empty bar even for a total of 5, which avoids the division, and a NAN
    // total counts as 0. The percentage keeps at most one decimal and drops a zero: 1 of 3 is
    // 33.3%, 2 of 2 is 100%.
    const struct {
        float total, sum, fill;
        const char* percent;
    } cases[] = {{0, 0, 0, "0%"},         {5, 0, 0, "0%"},         {1, 3, 1.f / 3, "33.3%"},
                 {1, 8, 0.125f, "12.5%"}, {3, 8, 0.375f, "37.5%"}, {2, 2, 1, "100%"},
                 {NAN, 5, 0, "0%"}};
    for (const auto& c : cases) {
        const auto row = BattleManager::DmgStateShare(c.total, c.sum);
        EXPECT_NEAR(row.fill, c.fill, 1e-6f) << c.total << "/" << c.sum;
        EXPECT_EQ(row.percent, c.percent) << c.total << "/" << c.sum;
    }
    // A source with 0 damage still gets its row, although the sum is 0 as well.
    battle->AddDmgState(Equip(0), 0);
    battle->UpdateDmgState();
    auto rows = Shown();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].percent, "0%");
    EXPECT_FLOAT_EQ(rows[0].fill, 0);
    // Saved totals that are no amount are read as 0, each with a warning.
    auto& dic = *battle->battle_dmgStateDic;
    dic.insert(Equip(1), NAN);
    dic.insert(Equip(2), -4);
    dic.insert(Equip(3), INFINITY);
    dic.insert(Equip(4), 8);
    battle->CheckDmgStateDic();
    for (int i : {1, 2, 3}) {
        EXPECT_FLOAT_EQ(dic.find(Equip(i))->second, 0) << i;
        EXPECT_TRUE(Logged("battle_dmgStateDic/" + Equip(i) + ": ")) << i;
    }
    EXPECT_FLOAT_EQ(dic.find(Equip(4))->second, 8);
    battle->UpdateDmgState();
    rows = Shown();
    // The four totals of 0 keep their rows, and the 8 is now the whole sum, so it leads with 100%.
    // A NAN or infinite total left in would have spoiled that sum.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].percent, "100%");
}

TEST_F(DmgState, TheToggleOpensThePanelOnRealTimeAndTheRoutineRedrawsEachGameSecond) {
    GameObject* pop = battle->dmgTrans->Find("dmgPop");
    // With the game stopped, the pop-up can reach full size only if its tween runs on real time.
    engine::Time::SetTimeScale(0);
    Invoke("BattleUI/top/return/dmgState/grid/dmgBtn");
    ASSERT_TRUE(pop->activeSelf());
    Seconds(0.3);
    EXPECT_NEAR(pop->transform().localScale().x, 1, 1e-3f);
    Invoke("BattleUI/top/return/dmgState/grid/dmgBtn");
    EXPECT_FALSE(pop->activeSelf());
    // The routine: a redraw now, then one a second of game time.
    battle->StartDmgState();
    // Added after the redraw that starting the routine makes at once, so this amount has to wait
    // for the next one. The panel is closed by now, but the rows keep their own active flags and
    // can still be counted.
    battle->AddDmgState(Equip(0), 10);
    Seconds(2);
    EXPECT_TRUE(Shown().empty());  // the game stands still
    engine::Time::SetTimeScale(1);
    // Just past one game second, so one redraw has come. The 0.25 s that Shown waits brings the
    // routine to about 1.3 s, short of the next.
    Seconds(1.05);
    EXPECT_EQ(Shown().size(), 1u);
    battle->StopDmgState();
    battle->AddDmgState(Equip(1), 10);
    Seconds(2);
    EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(DmgState, ADamageNumberShowsItsKindRisesAndGoesBackToThePool) {
    // Halves round to the even neighbour: 2.5 gives -2 but 3.5 gives -4, and the 12.5 shown
    // further down reads -12. Less than half a point still shows, as -0.
    const struct {
        float damage;
        const char* text;
    } texts[] = {{0.4f, "-0"}, {2.5f, "-2"}, {3.5f, "-4"}, {10, "-10"}, {1234.6f, "-1235"}};
    for (const auto& t : texts) EXPECT_EQ(BattleManager::DamageTextOf(t.damage), t.text);
    // A crit shows its mark and no kind label, whatever kind is passed. An unknown kind such as 9
    // looks like kind 0, and among these kinds 1 alone has a colour of its own.
    const struct {
        bool crit;
        int kind;
        bool showsCrit;
        int label;
        engine::Color color;
    } looks[] = {
        {false, 0, false, 0, {1, 1, 1, 1}},
        {false, 1, false, 1, {244.f / 255, 130.f / 255, 39.f / 255, 1}},
        {false, 2, false, 2, {1, 1, 1, 1}},
        {false, 4, false, 4, {1, 1, 1, 1}},
        {true, 3, true, 0, {1, 1, 1, 1}},
        {false, 9, false, 0, {1, 1, 1, 1}},
    };
    for (const auto& l : looks) {
        const auto look = BattleManager::DamageTextLookOf(l.crit, l.kind);
        EXPECT_EQ(look.crit, l.showsCrit) << l.kind;
        EXPECT_EQ(look.kindLabel, l.label) << l.kind;
        EXPECT_EQ(look.color, l.color) << l.kind;
    }

    GameObject* target = GameObject::Create("target");
    target->SetParent(battle->enemyParent.get());
    const Vec3 at = target->transform().position();
    battle->ShowDamageText(12.5f, target, false, 1);
    auto numbers = DamageNumbers();
    ASSERT_EQ(numbers.size(), 1u);
    GameObject* number = numbers[0].node;
    EXPECT_EQ(numbers[0].text, "-12");
    EXPECT_EQ(numbers[0].label, "反伤");
    const Vec3 start = number->transform().position();
    // The number starts at a random offset of up to 0.2 on each axis, so the rise below is
    // measured from where it started and not from the target.
    EXPECT_LE(std::abs(start.x - at.x), 0.2f + 1e-5f);
    EXPECT_LE(std::abs(start.y - at.y), 0.2f + 1e-5f);
    // Still on screen while the game stands still.
    engine::Time::SetTimeScale(0);
    Seconds(1);
    EXPECT_TRUE(number->activeSelf());
    engine::Time::SetTimeScale(1);
    // The number lives on game time: the stopped second above did not age it. After 0.45 s it has
    // risen about 0.3, and by 0.55 s it is gone.
    Seconds(0.45);
    EXPECT_NEAR(number->transform().position().y, start.y + 0.3f, 0.02f);
    Seconds(0.1);
    EXPECT_FALSE(number->activeSelf());
    // The next number takes the same object again; a crit shows its mark only; the
    // hat's cost stands at the health label.
    battle->ShowDamageText(3, target, true, 2);
    numbers = DamageNumbers();
    ASSERT_EQ(numbers.size(), 1u);
    // The same object comes back from the pool, so what its last use set has to be undone: the
    // label of kind 1 and its orange colour.
    EXPECT_EQ(numbers[0].node, number);
    EXPECT_EQ(numbers[0].label, "crit");  // the reflect label of its last use is gone
    EXPECT_EQ(number->GetComponent<engine::Text>()->color, (engine::Color{1, 1, 1, 1}));
    // Longer than a number's life, so the crit is back in the pool and the next list holds a
    // single number.
    Seconds(0.6);
    auto* hero = battle->playerTrans->GetComponent<game::Player>();
    battle->ShowDamageText(3, target, false, game::Player::kHatCostText);
    numbers = DamageNumbers();
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].label, "暗帽");
    // The target is passed but does not set the place here; the tolerance leaves no room for the
    // random offset either.
    EXPECT_NEAR(numbers[0].node->transform().position().x, hero->GetHpUIPos().x, 1e-4f);
}

TEST_F(DmgState, TheSilverRefillCountsItsAdsAndTheLimitedModeHasNone) {
    // Below 0 the count is shown as 0, and at 0 the button is off. From 1 to 10 the number is
    // shown; from 11 on the price stands without it. Limited mode ignores the count and reports
    // 1000 left, so a count of -5 still leaves the button on.
    const struct {
        int64_t left;
        bool limited;
        const char* price;
        bool interactable;
    } cases[] = {{-2, false, "免费 ( 0 )", false}, {0, false, "免费 ( 0 )", false},
                 {1, false, "免费 ( 1 )", true},   {10, false, "免费 ( 10 )", true},
                 {11, false, "免费", true},        {-5, true, "免费", true}};
    for (const auto& c : cases) {
        const auto refill = BattleManager::SilverRefillOf(c.left, c.limited);
        EXPECT_EQ(refill.price, c.price) << c.left;
        EXPECT_EQ(refill.interactable, c.interactable) << c.left;
        EXPECT_EQ(refill.left, c.limited ? 1000 : std::max<int64_t>(c.left, 0));
    }
    GameObject* pop = battle->extraSilverPop.get();
    auto price = [pop] {
        return pop->Find("content/btn/price")->GetComponent<engine::Text>()->text();
    };
    auto* shop = game::BattleEquipShop::Instance();
    // One refill short of the limit, so the pop-up opens with exactly 1 left.
    battle->curBattleSilverAdCount = battle->silverAdCountParam - 1;
    battle->OpenExtraSilverPop();
    ASSERT_TRUE(pop->activeSelf());
    EXPECT_EQ(price(), "免费 ( 1 )");
    const float silver = shop->goldCount;
    const int32_t accu = battle->accuBattleSilverAdCount;
    Invoke("BattleUI/Pop/extraSilverPop/content/btn");  // ads are waived here
    EXPECT_FALSE(pop->activeSelf());
    // One refill grants 30 silver and raises both counters, the battle's own and the accumulated
    // one; the next opening then finds 0 left.
    EXPECT_FLOAT_EQ(shop->goldCount, silver + 30);
    EXPECT_EQ(battle->curBattleSilverAdCount, battle->silverAdCountParam);
    EXPECT_EQ(battle->accuBattleSilverAdCount, accu + 1);
    battle->OpenExtraSilverPop();
    EXPECT_EQ(price(), "免费 ( 0 )");
    EXPECT_FALSE(pop->Find("content/btn")->GetComponent<engine::Button>()->interactable);
    // The gold challenge counts against its own limit.
    battle->inGoldBattle = true;
    game::DungeonManager::Instance()->goldClgMaxSilverAdCount = battle->silverAdCountParam + 3;
    // Opening it again recounts: the limit is silverAdCountParam + 3 and silverAdCountParam
    // refills are used, which leaves 3.
    battle->OpenExtraSilverPop();
    EXPECT_EQ(price(), "免费 ( 3 )");
    battle->inGoldBattle = false;
}

TEST_F(DmgState, ThePieceInformationWaitsForTheTutorialAndMarksTheTopStage) {
    EXPECT_EQ(BattleManager::EquipInfoLevelText(3, 5), "合成Lv.3");
    EXPECT_EQ(BattleManager::EquipInfoLevelText(5, 5), "合成Lv.5（已满级）");
    EXPECT_EQ(BattleManager::UnlockLevelText(3), "Lv.3 解锁");
    // Step 4 is the last that refuses, with a tip and no pop-up; from step 5, set below, the
    // information opens.
    game::GuideManager::Instance()->guideStep = 4;
    battle->ShowEquipInfo(0, 1);
    EXPECT_FALSE(battle->equipInfoPop->activeSelf());
    ASSERT_FALSE(game::TipPop::Shown().empty());
    EXPECT_EQ(game::TipPop::Shown().back().text, "暂时无法查看装备,请先完成引导");
    game::GuideManager::Instance()->guideStep = 5;
    // Taken from the table, so the level shown is the piece's top stage and must carry the extra
    // mark, as with 5 of 5 above.
    const int32_t top = game::EquipManager::Instance()->GetMaxMergeLevel(0);
    battle->ShowEquipInfo(0, top);
    ASSERT_TRUE(battle->equipInfoPop->activeSelf());
    EXPECT_EQ(battle->equipInfoPop->Find("content/level")->GetComponent<engine::Text>()->text(),
              "合成Lv." + std::to_string(top) + "（已满级）");
    // The stat rows, filled by the equipment collection.
    GameObject* cd = battle->equipInfoPop->Find("content/bg/infoGrid/冷却");
    ASSERT_NE(cd, nullptr);
    EXPECT_TRUE(cd->activeSelf());
    EXPECT_NE(cd->Find("content")->GetComponent<engine::Text>()->text(), "");
}

}  // namespace
}  // namespace battletest
