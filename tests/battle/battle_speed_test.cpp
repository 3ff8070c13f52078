// The game speed on the shipped scene: each phase's time scale, double speed with its
// offer and permanent unlock, and the developer panel's switches.
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/save_local_manager.h"
#include "core/time_manager.h"
#include "engine/io/settings.h"
#include "menu/guide_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::BattleManager;
using game::Player;

// Holds the engine's time scale against the battle's own speed fields: gameNormalSpeed, which a
// fight returns to after a pause, and tempGameSpeed, which preparation keeps for the next fight.
// SetUp leaves a test in the preparation of mode 0 with a piece in the bag; Go then starts a fight
// on an emptied field, and SpeedBtn either switches the speed or opens the offer. Seconds counts
// real time, so the fight's clock moves on by the wait times the scale.
struct Speed : BattleSceneTest {
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        Enter(0);
        battle->InitBaseEquip({"4_1_11"}, false);  // one piece, so go may start a fight
    }
    static float Scale() { return engine::Time::timeScale(); }
    std::string Label() const {
        return battle->doubleSpeedTrans->Find("text")->GetComponent<engine::Text>()->text();
    }
    // The go step and the slide down; then the spawner stopped and the field cleared, so
    // the fight lasts as long as asked.
    void Go() {
        View()
            ->Find("ReadyGo/normalBtn/battleBtn")
            ->GetComponent<engine::Button>()
            ->onClick.Invoke();
        Seconds(0.55);
        game::EnemyManager::Instance()->StopAllRoutines();
        battle->ClearBattle();
    }
    void SpeedBtn() { Invoke("BattleUI/top/return/speedBtn/btn"); }
    Player* Hero() const { return battle->playerTrans->GetComponent<Player>(); }
};

TEST_F(Speed, EachPhaseSetsTheTimeScaleAndTheNextFightStartsAtTheLastOnesSpeed) {
    // Without this unlock the speed button can open the ad offer and freeze the game instead of
    // switching the speed.
    battle->couldDoubleSpeed = true;
    EXPECT_FALSE(battle->doubleSpeedTrans->activeSelf());  // preparation
    // The steps run in order on one battle, so a row starts from what the rows before it left, and
    // moving one changes the values expected after it. The 45th second is counted in game time:
    // 30.5 real seconds at 1.5 make 45.75, while at speed 1 it takes the full 46.
    struct Step {
        const char* what;
        std::function<void(Speed&)> act;
        // scale is what the engine runs at, normal is gameNormalSpeed and temp is tempGameSpeed. A
        // pause parts the first two (0 against 3), and continuing puts the 3 back. temp moves from
        // 1 to 3 when preparation begins, and switching the speed during a fight leaves it alone.
        float scale, normal, temp;
        const char* label;
    } steps[] = {
        {"the first fight at normal speed", [](Speed& t) { t.Go(); }, 1, 1, 1, "x1"},
        {"double speed switched on at once", [](Speed& t) { t.SpeedBtn(); }, 1.5f, 1.5f, 1, "x2"},
        {"doubled at the fight's 45th second", [](Speed&) { Seconds(30.5); }, 3, 3, 1, "x2"},
        {"a pause freezes it", [](Speed&) { Invoke("BattleUI/top/return"); }, 0, 3, 1, "x2"},
        {"and continues at the fight's speed",
         [](Speed&) { Invoke("BattleUI/Pop/PausePop/content/continueBtn"); }, 3, 3, 1, "x2"},
        {"preparation runs at 1 and keeps the speed",
         [](Speed& t) { t.battle->EnterReady(true, false); }, 1, 1, 3, "x2"},
        {"the next fight starts doubled, at 1.5 again", [](Speed& t) { t.Go(); }, 1.5f, 1.5f, 3,
         "x2"},
        {"switched off", [](Speed& t) { t.SpeedBtn(); }, 1, 1, 3, "x1"},
        {"stays 1 past the 45th second", [](Speed&) { Seconds(46); }, 1, 1, 3, "x1"},
        {"switched on past it: 3 at once", [](Speed& t) { t.SpeedBtn(); }, 3, 3, 3, "x2"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*this);
        EXPECT_FLOAT_EQ(Scale(), s.scale);
        EXPECT_FLOAT_EQ(battle->gameNormalSpeed, s.normal);
        EXPECT_FLOAT_EQ(battle->GetGameNormalSpeed(), s.normal);
        EXPECT_FLOAT_EQ(battle->tempGameSpeed, s.temp);
        EXPECT_EQ(Label(), s.label);
    }
    EXPECT_TRUE(battle->doubleSpeedTrans->activeSelf());
    // The last step left the fight at 3, so both values have to come down; the reset reaches the
    // engine at once, with no frame in between.
    battle->ResetGameNormalSpeed();
    EXPECT_FLOAT_EQ(Scale(), 1);
    EXPECT_FLOAT_EQ(battle->gameNormalSpeed, 1);
}

TEST_F(Speed, TheGoldChallengeNeverDoubles) {
    battle->ExitBattle(nullptr);
    // SetUp has already entered mode 0; the wait lets that battle finish leaving before mode 2 is
    // entered.
    Seconds(1.2);
    Enter(2);
    battle->InitBaseEquip({"4_1_11"}, false);
    battle->couldDoubleSpeed = true;
    Go();
    SpeedBtn();
    // At 1.5 these 40 real seconds are 60 game seconds, well past the 45th, where an ordinary
    // fight would have gone to 3. Here inBattleTime stays at 0, so that moment is not reached.
    Seconds(40);
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    EXPECT_EQ(Hero()->inBattleTime, 0);
}

// With a registration time the ad count decides, and reaching the needed number is enough. With
// -1, which stands for no registration time, double speed is free even at 0 ads, unless the player
// is new.
TEST_F(Speed, DoubleSpeedIsFreeAfterEnoughAdsOrWithoutARegistrationTime) {
    auto* clock = game::TimeManager::Instance();
    auto* saves = game::SaveLocalManager::Instance();
    const int32_t need = battle->doubleSpeedFreeNeedAdCount;
    // With a need of 1, the row for need - 1 would repeat the row of 0 ads and no longer test the
    // count just below the limit.
    ASSERT_GT(need, 1);
    struct Case {
        int32_t ads;
        int64_t registered;
        bool newUser, free;
    } cases[] = {
        {0, -1, false, true},
        {0, -1, true, false},
        {0, 1767225600, false, false},
        {need - 1, 1767225600, false, false},
        {need, 1767225600, false, true},
    };
    for (const Case& c : cases) {
        battle->acuDoubleSpeedAdCount = c.ads;
        clock->registrationTime = c.registered;
        saves->isNewUser = c.newUser;
        EXPECT_EQ(battle->CheckDoubleSpeedIsFree(), c.free) << c.ads << " " << c.registered;
    }
    saves->isNewUser = false;
    // The label tells normal speed from any other, not the factor itself: 1.5 and 6 both read x2.
    for (float speed : {1.f, 1.5f, 3.f, 6.f})
        EXPECT_EQ(BattleManager::SpeedLabel(speed), speed == 1 ? "x1" : "x2");
}

TEST_F(Speed, TheOfferUnlocksDoubleSpeedForTheBattleAndCountsTheAd) {
    // A registration time and one counted ad keep double speed from being free, so with
    // couldDoubleSpeed off the button must open the offer. One ad already seen also makes the
    // remaining number the need less 1.
    game::TimeManager::Instance()->registrationTime = 1767225600;
    battle->acuDoubleSpeedAdCount = 1;
    battle->couldDoubleSpeed = false;
    Go();
    SpeedBtn();
    GameObject* pop = battle->doubleSpeedPop.get();
    ASSERT_TRUE(pop->activeSelf());
    EXPECT_FLOAT_EQ(Scale(), 0);
    EXPECT_EQ(
        pop->Find("content/remain")->GetComponent<engine::Text>()->text(),
        "（再看" + std::to_string(battle->doubleSpeedFreeNeedAdCount - 1) + "次后，可永久生效）");
    // Closed: the fight goes on at its speed.
    Invoke("BattleUI/Pop/doubleSpeedPop/content/closeBtn");
    EXPECT_FLOAT_EQ(Scale(), 1);
    SpeedBtn();
    Invoke("BattleUI/Pop/doubleSpeedPop/content/btn");  // ads are waived here
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_TRUE(battle->couldDoubleSpeed);
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    // Taking the offer adds to the count that leads to the permanent unlock, here from 1 to 2;
    // closing it earlier did not.
    EXPECT_EQ(battle->acuDoubleSpeedAdCount, 2);
    EXPECT_EQ(Label(), "x2");
}

TEST_F(Speed, TheDeveloperPanelsSwitchesChangeWhatTheyName) {
    // The panel's controls act only in a build that shows it.
    engine::Settings::Set("developer_panel", "true");
    // SetUp built this scene before the setting was changed, so it is torn down and built again.
    // The setting survives both calls.
    TearDown();
    SetUp();
    GameObject* panel = battle->cheatTrans.get();
    GameObject* list = panel->Find("content/content");
    EXPECT_FALSE(list->activeSelf());
    Invoke("BattleUI/battleCheat/content/enterBtn");
    EXPECT_TRUE(list->activeSelf());
    // Returns the tip a press brought up. Clearing the list first keeps an older tip from being
    // taken for this one, and a button that shows no tip gives an empty string.
    auto press = [](const std::string& name) {
        game::TipPop::ClearShown();
        Invoke("BattleUI/battleCheat/content/content/grid/" + name + "/btn");
        const auto& tips = game::TipPop::Shown();
        return tips.empty() ? std::string() : tips.back().text;
    };
    Go();
    // The multiplier scales double speed, on or not, and its doubling at 45 s.
    EXPECT_EQ(press("二倍速"), "叠加二倍速成功");
    // 1.5 times the multiplier of 2; the next press replaces the multiplier rather than adding to
    // it, which gives 1.5 again.
    EXPECT_FLOAT_EQ(Scale(), 3);
    EXPECT_EQ(press("一倍速"), "叠加一倍速成功");
    EXPECT_FLOAT_EQ(Scale(), 1.5f);
    // Puts the fight's clock right on the doubling time instead of waiting for it. Reaching that
    // time is enough, as no frame runs before the press: 1.5 doubled is 3, and the multiplier of 2
    // makes it 6.
    Hero()->inBattleTime = Hero()->battleSpeedAddMaxTime;
    press("二倍速");
    EXPECT_FLOAT_EQ(Scale(), 6);
    press("一倍速");
    EXPECT_FLOAT_EQ(Scale(), 3);
    EXPECT_EQ(press("停止攻击"), "主角暂停攻击");
    EXPECT_FALSE(battle->playerCouldAttack);
    EXPECT_EQ(press("停止攻击"), "主角可以攻击");
    EXPECT_TRUE(battle->playerCouldAttack);
    auto* shop = game::BattleEquipShop::Instance();
    EXPECT_EQ(press("必出四级"), "商店刷新必出4级装备");
    EXPECT_EQ(press("必出四级"), "商店恢复正常刷新");
    EXPECT_FALSE(shop->cheatLevel4);
    EXPECT_EQ(press("无限刷新"), "特性刷新次数+9999");
    EXPECT_EQ(game::BattleExpManager::Existing()->refreshMaxCount, 9999);
    const float silver = shop->goldCount;
    EXPECT_EQ(press("银币"), "");
    EXPECT_FLOAT_EQ(shop->goldCount, silver + 999);
    const int32_t level = game::BattleExpManager::Existing()->curLevel;
    press("升级");
    EXPECT_EQ(game::BattleExpManager::Existing()->curLevel, level + 1);
    // The monster-count slider.
    auto* slider = list->Find("grid/出怪数量/fillBg")->GetComponent<engine::Slider>();
    // Setting the value is enough to update both the battle's parameter and the title, with no
    // button press.
    slider->SetValue(1.5f);
    EXPECT_FLOAT_EQ(battle->enemyCountParam, 1.5f);
    EXPECT_EQ(list->Find("grid/出怪数量/title")->GetComponent<engine::Text>()->text(),
              "出怪数量:1.5倍");
    // Hiding the entry's look.
    press("隐藏作弊");
    GameObject* enter = panel->Find("content/enterBtn");
    EXPECT_FALSE(enter->Find("text")->activeSelf());
    EXPECT_EQ(enter->GetComponent<engine::Image>()->color, (engine::Color{0, 0, 0, 0}));
    press("隐藏作弊");
    EXPECT_EQ(enter->GetComponent<engine::Image>()->color, (engine::Color{1, 1, 1, 1}));
    // Settings outlive the scene, as the rebuild above relies on, so without the reset the panel
    // would stay on for later tests in the same process.
    engine::Settings::Reset();
}

// The panel needs the developer setting on and limited mode off. The two skip buttons follow the
// developer setting alone, so in the third case they show while the panel is hidden.
TEST_F(Speed, TheDeveloperSettingShowsThePanelAndTheTutorialSkipButLimitedModeDoesNot) {
    struct Case {
        const char* developer;
        const char* limited;
        bool panel;
    } cases[] = {{"false", "false", false}, {"true", "false", true}, {"true", "true", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.developer) + " " + c.limited);
        engine::Settings::Set("developer_panel", c.developer);
        engine::Settings::Set("limited_mode", c.limited);
        TearDown();
        // Set again on each pass, before the scene is built. The base SetUp is then called by
        // name, because Speed's own would move guideStep to 7 and enter a battle itself.
        freshRecord = true;
        BattleSceneTest::SetUp();  // a new player: the tutorial battle at its first step
        EXPECT_EQ(battle->couldCheat, c.panel);
        const bool developer = std::string(c.developer) == "true";
        EXPECT_EQ(OnCanvas("MainTab/ZhangjieTab/cheatBtn")->activeSelf(), developer);
        EXPECT_EQ(OnCanvas("Guide/跳过引导")->activeSelf(), developer);
        ASSERT_TRUE(battle->inBattle);
        EXPECT_EQ(battle->cheatTrans->activeSelf(), c.panel);
    }
    // The skip: past the tutorial and out of the battle.
    Invoke("Guide/跳过引导/btn");
    // The skip was pressed in the scene the last case left, inside the tutorial battle with the
    // developer setting on; that is why its button was there to press.
    auto* guide = game::GuideManager::Instance();
    EXPECT_EQ(guide->guideStep, 7);
    EXPECT_EQ(guide->smallStep, 4);
    EXPECT_FALSE(OnCanvas("Guide")->activeSelf());
    EXPECT_FALSE(battle->inBattle);
    engine::Settings::Reset();
}

}  // namespace
}  // namespace battletest
