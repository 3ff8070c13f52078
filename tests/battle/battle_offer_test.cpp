// The level-up offer on the shipped battle screen, during a fight: the pop-up stops
// the battle, a card is taken, the ads reroll or take every card, and a resumed fight
// shows its saved first offer.
#include <algorithm>

#include "bag/battle_equip_cell.h"
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "battle/player.h"
#include "menu/guide_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::BattleExpManager;

struct Offer : BattleSceneTest {
    BattleExpManager* exp = nullptr;
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        Enter(0);
        // A magic hat and a glove fight.
        battle->InitBaseEquip({"4_1_11", "5_1_12"}, false);
        View()
            ->Find("ReadyGo/normalBtn/battleBtn")
            ->GetComponent<engine::Button>()
            ->onClick.Invoke();
        Seconds(0.6);
        exp = BattleExpManager::Existing();
    }
    static GameObject* Pop(const std::string& path = "") {
        return engine::Find("Canvas/BattleUI/Pop/tianfuPop" + (path.empty() ? "" : "/" + path));
    }
    static void Click(const std::string& path) {
        Pop(path)->GetComponent<engine::Button>()->onClick.Invoke();
        Frames(1);
    }
    static std::string Text(const std::string& path) {
        return Pop(path)->GetComponent<engine::Text>()->visibleText();
    }
    // The next offer shows these saved entries (as a resumed fight's first offer does).
    void NextOffer(std::vector<std::string> saved) {
        exp->tempBlessResult = std::move(saved);
        exp->offlineFristBless = true;
    }
    int CellLevels() const {
        int sum = 0;
        for (GameObject* c : battle->battleEquipGrid->children())
            sum += c->GetComponent<game::BattleEquipCell>()->GetLevel();
        return sum;
    }
};

const char* const kSharp = "1__锋利__1__所有装备攻击力提升[1]%__2__0.08";
const char* const kStrong = "1__坚固__2__所有装备提供的生命值提升[1]%__2__0.2";
const char* const kStrongLow = "1__坚固__1__所有装备提供的生命值提升[1]%__2__0.1";
const char* const kUpgrade = "1__强化__2__x[1]__1__1";
const char* const kWindfall = "1__横财__1__x[1]__1__20";

TEST_F(Offer, TakingACardHoldsTheBattleUntilThePopUpCloses) {
    NextOffer({kSharp, kStrong, kWindfall});
    exp->LevelUp();
    EXPECT_EQ(exp->curLevel, 2);
    EXPECT_TRUE(Pop()->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(exp->offlineFristBless);
    EXPECT_EQ(Text("content/grid/0/bg/content"), "所有装备攻击力提升8%");
    EXPECT_EQ(Text("content/grid/1/bg/content"), "所有装备提供的生命值提升20%");
    EXPECT_EQ(Pop("content/grid/1/bg")->GetComponent<engine::Image>()->sprite,
              exp->selectBgSprites[1]);
    // The fight's first offer is kept as shown.
    ASSERT_TRUE(exp->tempBlessResult);
    EXPECT_EQ(exp->tempBlessResult->at(1), kStrong);
    Seconds(0.7);  // real time: the pop-up's growth runs while the battle stands
    EXPECT_NEAR(Pop("content/grid/2")->transform().localScale().x, 1, 0.01f);

    Click("content/grid/1/btn");
    EXPECT_EQ(exp->selectName.back(), "坚固");
    EXPECT_EQ(exp->selectRate.back(), 2);
    EXPECT_FLOAT_EQ(exp->GetCommonBuff("坚固"), 0.2f);
    EXPECT_FALSE(Pop("content/grid/0")->activeSelf());
    EXPECT_TRUE(Pop("content/grid/1")->activeSelf());
    EXPECT_FALSE(Pop("content/btnGrid/refreshBtn")->activeSelf());
    EXPECT_FALSE(Pop("content/grid/1/btn")->GetComponent<engine::Button>()->interactable);
    Seconds(0.4);
    EXPECT_TRUE(Pop()->activeSelf());
    Seconds(0.15);
    EXPECT_FALSE(Pop()->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), battle->gameNormalSpeed);
}

TEST_F(Offer, ARerollDrawsAgainOnTheOpenPopUpUntilItsUsesRunOut) {
    exp->LevelUp();
    ASSERT_TRUE(Pop()->activeSelf());
    const auto kept = *exp->tempBlessResult;
    ASSERT_EQ(exp->refreshMaxCount, 2);
    EXPECT_EQ(Pop("content/btnGrid/refreshBtn/remain")->GetComponent<engine::Text>()->text(),
              "剩余次数<color=#3CFF00>2/2</color>");
    Click("content/btnGrid/refreshBtn");  // ads are waived here: the reward comes at once
    EXPECT_EQ(exp->curRefreshCount, 1);
    EXPECT_EQ(battle->accuBattleSpRefreshCount, 1);
    EXPECT_EQ(exp->curLevel, 2);
    EXPECT_EQ(*exp->tempBlessResult, kept);  // rerolled offers are never kept
    EXPECT_EQ(Text("content/btnGrid/refreshBtn/remain"), "剩余次数1/2");
    Click("content/btnGrid/refreshBtn");
    EXPECT_FALSE(Pop("content/btnGrid/refreshBtn")->activeSelf());
    EXPECT_TRUE(Pop()->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
}

// Take all: each card once, "强化" upgrading one piece and "横财" paying once.
TEST_F(Offer, TakingEveryCardTakesEachOnce) {
    game::BattleEquipShop* shop = game::BattleEquipShop::Instance();
    const float silver = shop->goldCount;
    const int levels = CellLevels();
    NextOffer({kUpgrade, kWindfall, kSharp});
    exp->LevelUp();
    Click("content/btnGrid/getAllBtn");
    EXPECT_EQ(exp->curGetAllCount, 1);
    EXPECT_EQ(battle->accuBattleSpRefreshCount, 1);
    EXPECT_EQ(exp->selectName, (std::vector<std::string>{"强化", "横财", "锋利"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Pop("content/grid/" + std::to_string(i))->activeSelf()) << i;
    EXPECT_FALSE(Pop("content/btnGrid/refreshBtn")->activeSelf());
    EXPECT_FALSE(Pop("content/btnGrid/getAllBtn")->activeSelf());
    EXPECT_FLOAT_EQ(shop->goldCount, silver);  // paid as the pop-up closes
    Seconds(0.6);
    EXPECT_FALSE(Pop()->activeSelf());
    EXPECT_FLOAT_EQ(shop->goldCount, silver + 20);
    EXPECT_EQ(CellLevels(), levels + 1);
}

// Each take heals the rise of maximum health it caused itself: taking both "坚固"
// cards at once heals the two gains once each.
TEST_F(Offer, TakingEveryCardHealsEachGainOnce) {
    game::Player* hero = game::Player::Existing();
    const float before = hero->GetMaxHealth();
    hero->curHealth = 10;
    NextOffer({kStrongLow, kStrong, kSharp});
    exp->LevelUp();
    Click("content/btnGrid/getAllBtn");
    Seconds(0.6);
    const float rise = hero->GetMaxHealth() - before;
    ASSERT_GT(rise, 0);
    EXPECT_NEAR(hero->curHealth, 10 + rise, 0.01f);
}

TEST_F(Offer, TwoLevelUpsInOneFrameShowOneOffer) {
    exp->curExp = 0;
    exp->GetExp(exp->CurThreshold());
    exp->GetExp(exp->CurThreshold());
    EXPECT_EQ(exp->curLevel, 3);
    Click("content/grid/0/btn");
    Seconds(0.6);
    EXPECT_EQ(exp->selectName.size(), 1u);
    EXPECT_FALSE(Pop()->activeSelf());
}

TEST_F(Offer, ABadSavedOfferIsDrawnAfresh) {
    NextOffer({kSharp, kStrong, "1__锋利__9__x__2__0.08"});
    exp->LevelUp();
    EXPECT_TRUE(Logged("第 3 条无效"));
    EXPECT_TRUE(Pop()->activeSelf());
    EXPECT_FALSE(exp->offlineFristBless);
    // The fresh draw is what the fight keeps now.
    ASSERT_TRUE(exp->tempBlessResult);
    EXPECT_NE(exp->tempBlessResult->at(2), "1__锋利__9__x__2__0.08");
}

TEST_F(Offer, TheTutorialOffersItsFixedCards) {
    game::GuideManager::Instance()->guideStep = 2;
    game::GuideManager::Instance()->smallStep = 1;
    exp->LevelUp();
    ASSERT_EQ(exp->curOffer.size(), 3u);
    EXPECT_EQ(exp->curOffer[0].name, "短弓散射");
    EXPECT_EQ(exp->curOffer[0].rate, 2);
    EXPECT_EQ(exp->curOffer[1].name, "锋利");
    EXPECT_EQ(exp->curOffer[2].name, "坚固");
    EXPECT_EQ(exp->curOffer[2].rate, 1);
}

TEST_F(Offer, OutsideABattleALevelUpOpensNothing) {
    battle->inBattle = false;
    exp->LevelUp();
    EXPECT_EQ(exp->curLevel, 2);
    EXPECT_FALSE(Pop()->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), battle->gameNormalSpeed);
}

}  // namespace
}  // namespace battletest
