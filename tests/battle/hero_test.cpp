// The hero on the shipped battle view: its intake, health while pieces change, the
// death branches, the belt and glove limits, burns, the health bar, the attack
// animation, the fight seconds and the skill.
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/specific_manager.h"
#include "battle/battle_fuhuo_manager.h"
#include "battle/enemy.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "battle/zhenjindun.h"
#include "engine/motion/skeleton_animation.h"
#include "menu/guide_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::Equip;
using game::Player;

constexpr int kGlove = 5, kShield = 11, kBelt = 16;

struct Hero : BattleSceneTest {
    Player* hero = nullptr;
    game::BattleExpManager* traits = nullptr;

    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        Enter(0);
        hero = battle->playerTrans->GetComponent<Player>();
        traits = game::BattleExpManager::Existing();
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(traits, nullptr);
        // The bag starts empty; the hero's numbers are set by each test.
        for (GameObject* piece : battle->equipBag->children()) engine::DestroyImmediate(piece);
        SetHealth(100, 100, 0);
    }

    void SetHealth(float base, float health, float shield) {
        hero->baseHealth = base;
        hero->curHealth = health;
        hero->curShield = shield;
        hero->EnterToReady();
    }
    // A piece put straight into the bag.
    Equip* AddPiece(int index, int level) {
        GameObject* tmpl =
            engine::Find("Canvas/BattleUI/templates/equipPieces/equip" + std::to_string(index));
        GameObject* piece = engine::Instantiate(tmpl, battle->equipBag.get());
        piece->SetActive(true);
        auto* equip = piece->GetComponent<Equip>();
        equip->Init(index, level);
        return equip;
    }
    float PieceHp(const Equip* piece) const {
        return game::EquipManager::Instance()->GetHp(piece->drawLevel, piece->equipIndex,
                                                     piece->equipLevel);
    }
    // Takes the trait with these parameters for the battle.
    void TakeTrait(const std::string& name, std::vector<float> params) {
        game::SpecificManager* catalogue = game::SpecificManager::Instance();
        const int32_t index = catalogue->GetSpecificIndex(name);
        ASSERT_GE(index, 0) << name;
        catalogue->equipSpParamArr[static_cast<size_t>(index)] = std::move(params);
        traits->GetEquipSpByName(name);
    }
    // The fight: the preparation panel away.
    void Fight() { battle->curBattleTrans->Find("ReadyGo")->SetActive(false); }
    static int Count(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Log::Lines())
            n += line.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(Hero, TheIntakeCutsMonsterHitsTakesTheShieldFirstAndLetsTheHatCostPastIt) {
    struct Case {
        const char* what;
        float health, shield, damage;
        int dmgType, atkType;
        float healthAfter, shieldAfter;
        const char* number;
    } cases[] = {
        {"a hit larger than the shield", 20, 4, 10, 0, 0, 14, 0, "-10"},
        {"a hit the shield holds", 20, 10, 10, 1, 0, 20, 0, "-10"},
        {"the hat's cost skips the shield", 20, 10, 5, 4, 4, 15, 10, "-5"},
        {"a burn tick", 20, 0, 3, 2, 0, 17, 0, "-3"},
        {"overkill stops at 0", 20, 0, 50, 3, 0, 0, 0, "-50"},
    };
    game::GuideManager::Instance()->guideStep = 3;  // a death replays the wave
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetHealth(1000, c.health, c.shield);
        Seconds(0.6);  // the numbers of the case before are gone
        hero->OnAttack(nullptr, c.damage, c.dmgType, c.atkType);
        if (c.healthAfter > 0) {
            EXPECT_FLOAT_EQ(hero->curHealth, c.healthAfter);
        }
        EXPECT_FLOAT_EQ(hero->curShield, c.shieldAfter);
        const auto numbers = DamageNumbers();
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_EQ(numbers[0].text, c.number);
        EXPECT_EQ(numbers[0].label, c.atkType == 4 ? "暗帽" : "");
    }
    // The lethal one above went through the tutorial's replay: full health again.
    EXPECT_FLOAT_EQ(hero->curHealth, 1000);
    // A dead hero and an open settlement drop every hit unseen.
    for (bool dead : {true, false}) {
        SetHealth(100, 50, 0);
        hero->inDeath = dead;
        battle->settlePop->SetActive(!dead);
        Seconds(0.6);
        hero->OnAttack(nullptr, 10, 0, 0);
        EXPECT_FLOAT_EQ(hero->curHealth, 50);
        EXPECT_TRUE(DamageNumbers().empty());
    }
}

TEST_F(Hero, ShieldDefenceSumsTheShieldsChancesOverOneDrawAndSparesBurnsAndLava) {
    TakeTrait("盾牌近战减伤", {0.3f, 0.5f});
    AddPiece(kShield, 1);
    AddPiece(kShield, 1);
    int cut = 0;
    for (int i = 0; i < 40; ++i) {
        SetHealth(1000, 1000, 0);
        // The draw the defence will make, read ahead on a copy of the stream.
        engine::RandomStream ahead = engine::Random::Logic();
        const bool cuts = ahead.ValueBelowOne() < 0.6f;
        hero->OnAttack(nullptr, 10, Player::kMeleeHit, 0);
        EXPECT_FLOAT_EQ(hero->curHealth, cuts ? 995 : 990) << i;
        cut += cuts;
    }
    EXPECT_GT(cut, 10);
    EXPECT_LT(cut, 40);
    // Ranged hits ask the ranged defence, which no shield has; burns and lava nothing.
    for (int dmgType : {Player::kProjectileHit, Player::kBurnTick, Player::kLava}) {
        SetHealth(1000, 1000, 0);
        hero->OnAttack(nullptr, 10, dmgType, 0);
        EXPECT_FLOAT_EQ(hero->curHealth, 990) << dmgType;
    }
}

TEST_F(Hero, HealthFollowsThePiecesWithinThePhase) {
    // Phase start: 50 of 100. M is the new maximum.
    struct Case {
        float max, health;
    } cases[] = {
        {130, 80},  // a maximum 30 higher is 30 more health
        {100, 50},  // back where the phase began
        {70, 50},   // lower, but the phase's health still fits
        {40, 40},   // lower than the phase's health
    };
    SetHealth(100, 50, 0);
    for (const Case& c : cases) {
        hero->baseHealth = c.max;
        hero->UpdateHealthByChangeEquip();
        EXPECT_FLOAT_EQ(hero->curHealth, c.health) << c.max;
    }
    // A real piece: its health comes and goes with it.
    SetHealth(100, 50, 0);
    Equip* belt = AddPiece(kBelt, 2);
    const float hp = PieceHp(belt) * (1 + hero->Sp_GetHpAdd(kBelt));
    ASSERT_GT(hp, 0);
    EXPECT_FLOAT_EQ(hero->GetMaxHealth(), 100 + hp);
    hero->UpdateHealthByChangeEquip();
    EXPECT_FLOAT_EQ(hero->curHealth, 50 + hp);
    engine::DestroyImmediate(belt->gameObject());
    hero->UpdateHealthByChangeEquip();
    EXPECT_FLOAT_EQ(hero->curHealth, 50);
    EXPECT_FLOAT_EQ(hero->GetMaxShield(), 100 * battle->maxHpMaxShieldRateParam);
}

engine::Routine Forever() {
    while (true) co_await engine::WaitSeconds{1};
}

TEST_F(Hero, DeathReplaysTheTutorialOffersOneReviveOrLosesAtOnce) {
    game::EnemyManager* waves = game::EnemyManager::Instance();
    game::GuideManager* guide = game::GuideManager::Instance();
    // The tutorial: the spawner stops, the field clears, full health, the same wave.
    guide->guideStep = 3;
    engine::RoutineHandle spawner = waves->StartRoutine(Forever());
    GameObject* monster = GameObject::Create("monster");
    monster->SetParent(battle->enemyParent.get());
    SetHealth(100, 5, 0);
    Fight();
    hero->OnAttack(nullptr, 10, 0, 0);
    Frames(1);
    EXPECT_TRUE(battle->CheckInReady());  // the same wave's preparation
    EXPECT_FALSE(waves->IsRunning(spawner));
    EXPECT_EQ(battle->enemyParent->childCount(), 0u);
    EXPECT_FLOAT_EQ(hero->curHealth, 100);
    EXPECT_FALSE(hero->inDeath);
    EXPECT_FALSE(hero->hasFuhuo);
    guide->guideStep = 7;

    struct Case {
        const char* what;
        bool dc, gold, nationReward, usedRevive;
        bool offered;
    } cases[] = {
        {"a chapter's first death", false, false, false, false, true},
        {"the second death", false, false, false, true, false},
        {"the daily challenge", true, false, false, false, false},
        {"the gold challenge", false, true, false, false, false},
        {"the national match's reward wave", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before settled the battle: it runs again, its result pop-up closed.
        battle->settlePop->SetActive(false);
        battle->inBattle = true;
        battle->inDcBattle = c.dc;
        battle->inGoldBattle = c.gold;
        battle->inNationBattle = c.nationReward;
        waves->waveCount = c.nationReward ? waves->GetMaxWave() : 3;
        ASSERT_EQ(game::NationMatchManager::Instance()->CheckIsRewardWave(), c.nationReward);
        hero->inDeath = false;
        hero->hasFuhuo = c.usedRevive;
        SetHealth(100, 5, 0);
        engine::Log::Clear();
        hero->OnAttack(nullptr, 10, 0, 0);
        EXPECT_EQ(game::BattleFuhuoManager::Instance()->CheckIsInFuhuo(), c.offered);
        EXPECT_TRUE(hero->hasFuhuo == (c.offered || c.usedRevive));
        // The offer refused at once: the same loss.
        if (c.offered) Invoke("BattleUI/Pop/fuhuoPop/content/closeBtn");
        EXPECT_TRUE(hero->inDeath);
        EXPECT_EQ(Count("ShowSettle(false, 1, " + std::to_string(waves->waveCount - 1)), 1);
        // Dead: later hits go nowhere.
        hero->OnAttack(nullptr, 10, 0, 0);
        EXPECT_EQ(Count("ShowSettle("), 1);
    }
}

TEST_F(Hero, TheBeltAndTheGloveHelpAsOftenAsAWaveAllows) {
    TakeTrait("腰带急救", {0.3f, 0.2f, 2});
    AddPiece(kBelt, 1);
    SetHealth(1000, 400, 0);
    hero->baseHealth -= hero->GetMaxHealth() - 1000;  // a maximum of 1000 with the belt
    hero->EnterToReady();
    struct Step {
        float hit, after;
        int aids;
    } steps[] = {
        {50, 350, 0},   // above 30 %
        {60, 490, 1},   // 290 is at most 30 %: 200 back
        {200, 490, 2},  // 290 again
        {200, 290, 2},  // no third in the wave
    };
    for (const Step& s : steps) {
        hero->OnAttack(nullptr, s.hit, Player::kLava, 0);
        EXPECT_NEAR(hero->curHealth, s.after, 1e-3f) << s.hit;
        EXPECT_EQ(hero->jijiuCount, s.aids);
    }
    EXPECT_NE(hero->gameObject()->Find("16"), nullptr);  // the heal look
    hero->EnterToReady();
    hero->OnAttack(nullptr, 10, Player::kLava, 0);
    EXPECT_NEAR(hero->curHealth, 480, 1e-3f);
    EXPECT_EQ(hero->jijiuCount, 1);

    // The glove: a level-5 glove at most once a wave, below its health share.
    TakeTrait("风之手套", {0.5f, 0.3f, 4});
    Equip* glove = AddPiece(kGlove, 4);
    const float max = hero->GetMaxHealth();
    SetHealth(hero->baseHealth, max * 0.4f, 0);
    hero->OnAttack(nullptr, 1, Player::kLava, 0);
    EXPECT_EQ(hero->jisuCount, 0);  // level 4
    glove->equipLevel = 5;
    for (int hits : {1, 2}) {
        hero->OnAttack(nullptr, 1, Player::kLava, 0);
        EXPECT_EQ(hero->jisuCount, 1) << hits;
    }
    size_t boosts = 0;
    for (GameObject* effect : battle->bulletParent->children()) boosts += effect->name == "31";
    EXPECT_EQ(boosts, 1u);
    hero->EnterToReady();
    EXPECT_EQ(hero->jisuCount, 0);
}

TEST_F(Hero, TheLightShieldAnswersTheHitterAndTheVibraniumShieldAimsAtTheNearest) {
    game::EnemyManager* waves = game::EnemyManager::Instance();
    waves->totalEnemyCount = 1000;  // a kill is only a kill
    GameObject* body = engine::Instantiate(waves->enemyArr[0].get(), battle->enemyParent.get());
    body->SetActive(true);
    body->transform().SetPosition(battle->playerTrans->transform().position() + Vec3{0.5f, 1, 0});
    auto* monster = body->GetComponent<game::Enemy>();
    game::EnemyInit init;
    init.enemyName = waves->enemyNameList[0];
    init.baseHealth = 1e6f;
    init.atkSpeed = 1;
    monster->Init(init);

    // Every level-5 shield with the light shield answers once per hit (a rate of 1
    // beats every draw), whether or not the hit went through.
    TakeTrait("光之盾", {1, 2});
    AddPiece(kShield, 5);
    AddPiece(kShield, 5);
    AddPiece(kShield, 4);
    const float hp = game::EquipManager::Instance()->GetHp(
        game::EquipManager::Instance()->GetEquipLevel("圆盾"), kShield, 5);
    const float each = (1 + hero->Sp_GetHpAdd(kShield)) * hp * 2;
    ASSERT_GT(each, 0);
    battle->battle_dmgStateDic.Reset({});
    SetHealth(hero->baseHealth, 100, 0);
    hero->OnAttack(body, 1, Player::kMeleeHit, 0);
    EXPECT_NEAR(monster->curHealth, 1e6f - 2 * each, 1);
    EXPECT_NEAR((*battle->battle_dmgStateDic)["圆盾"], 2 * each, 1e-3f);
    hero->OnAttack(nullptr, 1, Player::kProjectileHit, 0);  // a bullet: no one to answer
    EXPECT_NEAR(monster->curHealth, 1e6f - 2 * each, 1);
    // The fight's look of the light shield.
    hero->EnterToBattle();
    size_t looks = 0;
    for (GameObject* effect : battle->bulletParent->children()) looks += effect->name == "22";
    EXPECT_EQ(looks, 1u);

    // The vibranium shield: a level-5 shield launches its disc at the nearest monster.
    auto discs = [&] {
        std::vector<GameObject*> out;
        for (GameObject* effect : battle->bulletParent->children())
            if (effect->name == "23") out.push_back(effect);
        return out;
    };
    TakeTrait("振金盾", {0.5f});
    hero->Sp_Zhenjindun(kShield, 4);
    EXPECT_TRUE(discs().empty());
    hero->Sp_Zhenjindun(kShield, 5);
    ASSERT_EQ(discs().size(), 1u);
    GameObject* disc = discs()[0];
    auto* shield = disc->GetComponent<game::Zhenjindun>();
    ASSERT_NE(shield, nullptr);
    EXPECT_NEAR(shield->damage, 0.5f * (1 + hero->Sp_GetHpAdd(kShield)) * hp, 1e-3f);
    EXPECT_EQ(shield->tansheCount, 1);
    const Vec3 start = disc->transform().position();
    const Vec3 toward = (body->transform().position() - start).Normalized();
    Frames(1);
    EXPECT_NEAR(((disc->transform().position() - start).Normalized() - toward).Length(), 0, 1e-4f);
}

TEST_F(Hero, BurnsTickOnTheirOwnUntilHeldOutOrTheWaveEnds) {
    Fight();
    SetHealth(100, 100, 0);
    hero->AddZhuoshaoDebuff(1, 0.5f, 3);
    hero->AddZhuoshaoDebuff(0.5f, 0.5f, 1);
    auto looks = [this] {
        size_t n = 0;
        for (GameObject* effect : battle->bulletParent->children()) n += effect->name == "ps5";
        return n;
    };
    EXPECT_EQ(looks(), 2u);  // one per burn, around "buffPos"
    struct Tick {
        double at;
        float health;
    } ticks[] = {{0.45, 100}, {0.55, 96}, {1.05, 93}, {1.6, 93}};
    double now = 0;
    for (const Tick& t : ticks) {
        Seconds(t.at - now);
        now = t.at;
        EXPECT_FLOAT_EQ(hero->curHealth, t.health) << t.at;
    }
    Frames(1);
    EXPECT_EQ(looks(), 0u);

    // Once the wave end has run, the next tick ends the burn unharmed; so does the
    // preparation.
    for (bool ready : {false, true}) {
        SetHealth(100, 100, 0);
        hero->AddZhuoshaoDebuff(5, 0.5f, 3);
        Seconds(0.55);
        EXPECT_FLOAT_EQ(hero->curHealth, 97);
        if (ready)
            battle->curBattleTrans->Find("ReadyGo")->SetActive(true);
        else
            game::EnemyManager::Instance()->checkCd = false;
        Seconds(2);
        EXPECT_FLOAT_EQ(hero->curHealth, 97) << ready;
        game::EnemyManager::Instance()->checkCd = true;
        Fight();
    }
}

TEST_F(Hero, TheHealthBarShowsTheShareWithItsSpriteAndTheShieldOnlyWhileThere) {
    struct Case {
        float health, shield;
        const char* sprite;
        const char* hpText;
        bool shieldShown;
    } cases[] = {
        {50, 0, "hp_bar_high", "50", false},
        {49.6f, 10, "hp_bar_mid", "50", true},
        {20, 0.4f, "hp_bar_mid", "20", true},
        {19.5f, 0, "hp_bar_low", "20", false},
    };
    for (const Case& c : cases) {
        SetHealth(100, c.health, c.shield);
        hero->UpdateHealthBar();
        EXPECT_EQ(hero->hpFill->sprite, c.sprite) << c.health;
        EXPECT_EQ(hero->hpValueText->text(), c.hpText);
        EXPECT_EQ(hero->shieldValueText->gameObject()->activeSelf(), c.shieldShown);
        Seconds(0.25);
        EXPECT_NEAR(hero->hpFill->fillAmount, c.health / 100, 1e-5f);
        EXPECT_NEAR(hero->GetHpPercent(), c.health / 100, 1e-5f);
        EXPECT_NEAR(hero->shieldFill->fillAmount, c.shield / 50, 1e-5f);
    }
    // The full check reads the shown fill, so it waits for the tween.
    hero->ReviveHp(1000);
    EXPECT_FLOAT_EQ(hero->curHealth, 100);
    EXPECT_FALSE(hero->CheckIsFullHp());
    Seconds(0.25);
    EXPECT_TRUE(hero->CheckIsFullHp());
    hero->ReviveShield(1000);
    EXPECT_FLOAT_EQ(hero->curShield, 50);
    hero->ClearShield();
    EXPECT_FALSE(hero->CheckHasShield());
}

TEST_F(Hero, AttackAnimationsAlternateWithACooldownAndFallBackToIdle) {
    battle->playerTrans->Find("anima")->SetActive(true);
    engine::SkeletonAnimation* body = hero->animation.get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->gameObject()->name, game::RoleManager::Instance()->inUseRole);
    auto playing = [body] { return body->state().GetCurrent(0)->animation; };
    EXPECT_EQ(playing(), "idle");
    struct Step {
        double wait;
        const char* after;
    } steps[] = {{0, "1"}, {0.2, "1"}, {0.35, "2"}, {0.9, "2"}, {1.0, "idle"}};
    // Fire at each step: the one 0.2 s in falls in the cool-down.
    double now = 0;
    for (const Step& s : steps) {
        Seconds(s.wait - now);
        now = s.wait;
        if (s.wait < 0.5) hero->AttackAnima();
        EXPECT_EQ(playing(), s.after) << s.wait;
    }
    // The hit flash on the skeleton's material ends where it began.
    hero->ShowWhiteHit();
    EXPECT_TRUE(hero->inWhite);
    Seconds(0.1);
    EXPECT_GT(body->material.GetFloat("_FillPhase"), 0.5f);
    Seconds(0.3);
    EXPECT_FALSE(hero->inWhite);
    EXPECT_FLOAT_EQ(body->material.GetFloat("_FillPhase"), 0);
}

TEST_F(Hero, TheFightDoublesItsSpeedAfter45SecondsOutsideTheGoldChallenge) {
    for (bool gold : {false, true}) {
        battle->inGoldBattle = gold;
        hero->EnterToReady();
        hero->EnterToBattle();
        Seconds(44.5);
        EXPECT_EQ(hero->GetExtraBattleSpeed(), 1);
        // Each second is waited from the frame the last one ended.
        Seconds(2);
        EXPECT_EQ(hero->GetExtraBattleSpeed(), gold ? 1 : 2) << gold;
        GameObject* at = engine::Find("Canvas/BattleUI/speedAddPsPos");
        EXPECT_EQ(at->childCount(), gold ? 0u : 1u);
        Seconds(6);
        EXPECT_EQ(at->childCount(), 0u);
    }
    // A preparation starts the count again.
    battle->inGoldBattle = false;
    hero->EnterToReady();
    EXPECT_EQ(hero->inBattleTime, 0);
    EXPECT_EQ(hero->GetExtraBattleSpeed(), 1);
}

TEST_F(Hero, TheSkillFillsToAHundredAndRefusesBelowIt) {
    EXPECT_FLOAT_EQ(hero->skillNengliang,
                    50 + game::RoleManager::Instance()->Sp_BaseNengliangAdd());
    hero->skillNengliang = 50;
    GameObject* skill = battle->playerTrans->Find("anima/roleSkill");
    auto* btn = skill->Find("btn")->GetComponent<engine::Button>();
    btn->onClick.Invoke();
    ASSERT_FALSE(game::TipPop::Shown().empty());
    EXPECT_EQ(game::TipPop::Shown().back().text, "能量不足，请先击杀怪物获得能量");
    EXPECT_FLOAT_EQ(game::TipPop::Shown().back().seconds, 1);
    hero->GetSkillNengliang(80);
    EXPECT_FLOAT_EQ(hero->skillNengliang, 100);
    EXPECT_NE(skill->Find("skillFinish"), nullptr);
    EXPECT_TRUE(skill->Find("anima")->activeSelf());
    Seconds(0.25);
    EXPECT_NEAR(skill->Find("fill")->GetComponent<engine::Image>()->fillAmount, 1, 1e-5f);
    btn->onClick.Invoke();
    EXPECT_FLOAT_EQ(hero->skillNengliang, 0);
    hero->SkillCheat();
    btn->onClick.Invoke();
    EXPECT_FLOAT_EQ(hero->skillNengliang, 100);
}

}  // namespace
}  // namespace battletest
