// The pop-ups that stop a battle on the shipped scene: the revive offer with its
// real-time countdown and ad, and the pause with its trait list, bubbles and exit.
#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "battle/battle_fuhuo_manager.h"
#include "battle/battle_pause_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "economy/money_manager.h"
#include "engine/audio/audio_backend.h"
#include "engine/io/settings.h"
#include "menu/guide_manager.h"
#include "platform/local_service_keys.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::BattleFuhuoManager;
using game::BattlePauseManager;
using game::Player;

struct StoppedBattle : BattleSceneTest {
    Player* hero = nullptr;
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        Enter(0);
        hero = battle->playerTrans->GetComponent<Player>();
    }
    // The go step's state without its slide: the panel away, the fight's speed.
    void Fight(float speed = 1) {
        View()->Find("ReadyGo")->SetActive(false);
        battle->gameNormalSpeed = speed;
        engine::Time::SetTimeScale(speed);
    }
    void Die() { hero->OnAttack(nullptr, hero->curHealth + 1, Player::kLava, 0); }
    static std::string TextAt(const std::string& path) {
        return OnCanvas(path)->GetComponent<engine::Text>()->text();
    }
    // The loss settlement was asked for (the stand-in logs it; the pop-up shows it).
    bool SettledAsLoss() const {
        return battle->settlePop->activeSelf() || Logged("ShowSettle(false, 1, ");
    }
    static bool Played(const std::string& key) {
        if (engine::RecordingBackend* rec = engine::Audio::recording())
            for (const auto& play : rec->plays())
                if (play.clip == key) return true;
        return false;
    }
    static void ClearPlayed() {
        if (engine::RecordingBackend* rec = engine::Audio::recording()) rec->Clear();
    }
};

TEST_F(StoppedBattle, TheReviveCountsDownOnRealTimeAndLosesTheBattleAtZero) {
    Fight(1.5f);
    Die();
    auto* fuhuo = BattleFuhuoManager::Instance();
    ASSERT_TRUE(fuhuo->CheckIsInFuhuo());
    EXPECT_TRUE(hero->hasFuhuo);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    const std::string time = "BattleUI/Pop/fuhuoPop/content/bg/time";
    struct Step {
        double seconds;
        const char* shown;
    } steps[] = {{0, "9"}, {4.5, "5"}, {4.5, "0"}};
    for (const Step& s : steps) {
        Seconds(s.seconds);
        EXPECT_EQ(TextAt(time), s.shown) << s.seconds;
        EXPECT_FALSE(hero->inDeath);
    }
    // Another death meanwhile changes nothing.
    Die();
    EXPECT_TRUE(fuhuo->CheckIsInFuhuo());
    Seconds(1.05);
    EXPECT_FALSE(fuhuo->CheckIsInFuhuo());
    EXPECT_TRUE(hero->inDeath);
    EXPECT_TRUE(SettledAsLoss());
}

TEST_F(StoppedBattle, AWatchedAdRevivesIntoTheSameWavesPreparation) {
    auto* waves = game::EnemyManager::Instance();
    waves->waveCount = 3;
    Fight(1.5f);
    GameObject* monster = GameObject::Create("monster");
    monster->SetParent(battle->enemyParent.get());
    Die();
    Seconds(2);
    Invoke("BattleUI/Pop/fuhuoPop/content/btn");  // ads are waived here: granted at once
    EXPECT_FALSE(BattleFuhuoManager::Instance()->CheckIsInFuhuo());
    Frames(1);
    EXPECT_EQ(battle->enemyParent->childCount(), 0u);
    EXPECT_FLOAT_EQ(hero->curHealth, hero->GetMaxHealth());
    EXPECT_FALSE(hero->inDeath);
    EXPECT_TRUE(battle->CheckInReady());
    EXPECT_EQ(waves->waveCount, 3);
    // Preparation at speed 1; the next fight starts at the speed this one had.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(battle->tempGameSpeed, 1.5f);
    // The revive is spent: the next death loses at once.
    Fight();
    engine::Log::Clear();
    Die();
    EXPECT_FALSE(BattleFuhuoManager::Instance()->CheckIsInFuhuo());
    EXPECT_TRUE(hero->inDeath);
    EXPECT_TRUE(SettledAsLoss());
}

TEST_F(StoppedBattle, AnAdThatFailsFreezesTheCountAndOneThatComesTooLateRevivesNobody) {
    game::AdManager::Instance()->noAd = false;
    engine::Settings::Set(game::local_services::kAdAnswerSetting, "deny");
    Fight();
    Die();
    Seconds(3);
    Invoke("BattleUI/Pop/fuhuoPop/content/btn");
    Seconds(12);
    const std::string time = "BattleUI/Pop/fuhuoPop/content/bg/time";
    EXPECT_EQ(TextAt(time), "6");
    EXPECT_TRUE(BattleFuhuoManager::Instance()->CheckIsInFuhuo());
    EXPECT_FALSE(hero->inDeath);
    // A reward that comes once the offer is closed (here: the ad granted at once after
    // the close) revives nobody.
    Invoke("BattleUI/Pop/fuhuoPop/content/closeBtn");
    EXPECT_TRUE(hero->inDeath);
    game::AdManager::Instance()->noAd = true;
    Invoke("BattleUI/Pop/fuhuoPop/content/btn");
    Seconds(1);
    EXPECT_TRUE(hero->inDeath);
    EXPECT_FALSE(battle->CheckInReady());
    EXPECT_TRUE(Logged("广告奖励不再复活"));
    engine::Settings::Reset();
}

TEST_F(StoppedBattle, ThePauseListsTheTraitsAndResumesAtTheFightsSpeed) {
    auto* exp = game::BattleExpManager::Existing();
    // Two equipment traits of the catalogue not taken yet, then a common one.
    std::vector<std::string> traits;
    for (const auto& [name, index] : game::SpecificManager::Instance()->equipSpNameIndexDic)
        if (traits.size() < 2 && !exp->CheckHasEquipSp(name)) traits.push_back(name);
    for (const std::string& name : traits) exp->GetEquipSpByName(name);
    exp->GetCommonSp("幸运", 2);
    ASSERT_EQ(exp->selectName.size(), 3u);
    ASSERT_EQ(exp->selectName[0], traits[0]);
    Fight(3);
    Invoke("BattleUI/top/return");
    GameObject* pop = OnCanvas("BattleUI/Pop/PausePop");
    ASSERT_TRUE(pop->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    GameObject* grid = pop->Find("content/bg/scroll/view/grid");
    ASSERT_EQ(grid->childCount(), 3u);
    auto sprite = [grid](size_t i, const char* part) {
        return grid->child(i)->Find(part)->GetComponent<engine::Image>()->sprite;
    };
    EXPECT_EQ(sprite(2, "bg"), game::MoneyManager::Instance()->rewardBgSpriteArr[1]);
    EXPECT_EQ(sprite(2, "target"),
              game::SpecificManager::Instance()->GetSpecificSprite_common("幸运"));
    EXPECT_EQ(sprite(0, "target"), game::SpecificManager::Instance()->GetSpecificSprite(traits[0]));
    // A trait's bubble, with its values in the bubble's colour; the mask takes it away.
    grid->child(1)->Find("btn")->GetComponent<engine::Button>()->onClick.Invoke();
    GameObject* mid = pop->Find("content/infoPop/mid");
    ASSERT_TRUE(mid->activeSelf());
    EXPECT_EQ(mid->Find("content")->GetComponent<engine::Text>()->text(),
              BattlePauseManager::BubbleText(exp->selectDescribe[1]));
    Invoke("BattleUI/Pop/PausePop/content/infoPop/mask");
    EXPECT_FALSE(mid->activeSelf());
    // Continue: back to the fight's speed; the close button does the same.
    Invoke("BattleUI/Pop/PausePop/content/continueBtn");
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 3);
    Invoke("BattleUI/top/return");
    Invoke("BattleUI/Pop/PausePop/content/closeBtn");
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 3);
}

TEST_F(StoppedBattle, TheBubbleFollowsTheColumnAndTheDescriptionTakesTheBubblesColour) {
    const struct {
        size_t i;
        const char* bubble;
    } cases[] = {{0, "left"}, {1, "mid"}, {4, "mid"}, {5, "right"}, {6, "left"}, {11, "right"}};
    for (const auto& c : cases) EXPECT_STREQ(BattlePauseManager::BubbleFor(c.i), c.bubble) << c.i;
    EXPECT_EQ(BattlePauseManager::BubbleText("<color=#3CFF00>5</color>, <color=#3CFF00>2</color>"),
              "<color=#F032C3>5</color>, <color=#F032C3>2</color>");
}

TEST_F(StoppedBattle, TheReturnButtonWaitsForAHeldPieceAndTheTutorialAndExitLeavesUnsettled) {
    GameObject* pop = OnCanvas("BattleUI/Pop/PausePop");
    battle->inMoveEquip = true;
    ClearPlayed();
    Invoke("BattleUI/top/return");
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_FALSE(Played("按钮点击"));
    battle->inMoveEquip = false;
    auto* guide = game::GuideManager::Instance();
    for (int step : {2, 3, 4}) {
        guide->guideStep = step;
        game::TipPop::ClearShown();
        Invoke("BattleUI/top/return");
        EXPECT_FALSE(pop->activeSelf()) << step;
        ASSERT_FALSE(game::TipPop::Shown().empty());
        EXPECT_EQ(game::TipPop::Shown().back().text, "请先完成引导");
    }
    // Step 5: the pause opens but the exit is refused.
    guide->guideStep = 5;
    Invoke("BattleUI/top/return");
    ASSERT_TRUE(pop->activeSelf());
    game::TipPop::ClearShown();
    Invoke("BattleUI/Pop/PausePop/content/returnBtn");
    EXPECT_FALSE(OnCanvas("BattleUI/Pop/PausePop/content/exitPop")->activeSelf());
    EXPECT_EQ(game::TipPop::Shown().back().text, "请先完成战斗");
    // Past the tutorial: the exit leaves at speed 1 with nothing settled.
    guide->guideStep = 7;
    Invoke("BattleUI/Pop/PausePop/content/returnBtn");
    ASSERT_TRUE(OnCanvas("BattleUI/Pop/PausePop/content/exitPop")->activeSelf());
    battle->gameNormalSpeed = 3;
    Invoke("BattleUI/Pop/PausePop/content/exitPop/content/btn");
    EXPECT_FALSE(pop->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(battle->gameNormalSpeed, 1);
    EXPECT_FALSE(battle->inBattle);
    Seconds(1.2);
    EXPECT_EQ(battle->curBattleTrans.get(), nullptr);
    EXPECT_FALSE(Logged("ShowSettle("));
}

}  // namespace
}  // namespace battletest
