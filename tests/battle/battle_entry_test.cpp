// Entering a battle in each mode from the main scene, and leaving it again.
#include <algorithm>

#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/ui/event_system.h"
#include "menu/guide_manager.h"
#include "online/nation_match_manager.h"
#include "progression/role_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

// Gives an empty string when there is no music source, so a missing one fails the comparison in a
// test instead of dereferencing null.
std::string MusicNow() {
    auto* music = game::AudioManager::Instance()->bgAudio.get();
    return music ? music->clip : "";
}

std::string WaveLabel() {
    return game::BattleManager::Instance()->waveText->text();
}

// Sets up a daily handicap for every test here, though modes 0, 2 and 3 are expected to keep all
// their slots: the mode test thereby also shows that the handicap stays out of them.
struct Entry : BattleSceneTest {
    game::DungeonManager* dungeon = nullptr;
    void SetUp() override {
        BattleSceneTest::SetUp();
        dungeon = game::DungeonManager::Instance();
        // Today's daily handicap closes slots 1, 5 and 35.
        dungeon->dcDownBuffIndexList = {10};
        // The value 2 is the key under which the next line lists the closed slots. That list
        // counts from 1, so 1, 5 and 35 come out as slots 0, 4 and 34 in the mode test.
        dungeon->dcDownBuffValueList = {{2}};
        dungeon->maxBagNoIndexDic = {{2, {1, 5, 35}}};
        dungeon->tempDebuffIndex = 0;
        // Differs from the 1 that the other modes start with, so the daily case can tell that its
        // refreshes came from here.
        dungeon->freeRollCount = 4;
    }
};

TEST_F(Entry, EachModeSetsItsFlagsMusicSlotsRefreshesAndLabel) {
    // The expected labels are built from the loaded wave lists, where index 0 belongs to chapter
    // 1, so they follow the tables when wave counts change.
    const int waves =
        static_cast<int>(game::ZhangjieManager::Instance()->zhangjieEnemyInfoList[0].size());
    const int dcWaves = static_cast<int>(dungeon->dcEnemyInfoList[0].size());
    const int nationWaves =
        static_cast<int>(game::NationMatchManager::Instance()->nationEnemyInfoList[0].size());
    struct Case {
        int mode;
        bool dc, gold, nation;
        const char* music;
        int freeRolls;
        std::vector<int> closed;  // 0-based
        bool fitted;              // the bag-edit exit ran at entry
        std::string label;
    } cases[] = {
        {0, false, false, false, "战斗", 1, {}, false, "第1/" + std::to_string(waves) + "波"},
        {1,
         true,
         false,
         false,
         "战斗",
         4,
         {0, 4, 34},
         true,
         "第1/" + std::to_string(dcWaves) + "波"},
        {2, false, true, false, "战斗", 1, {}, true, ""},
        {3,
         false,
         false,
         true,
         "全国大赛",
         1,
         {},
         true,
         "第1/" + std::to_string(nationWaves - 1) + "波"},
    };
    // The modes run one after another in the same scene, so a flag or closed slot left over from
    // the previous mode fails the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Leftovers of an earlier battle: 9 refreshes, 2 bag ads, a used ad roll and wave 5 differ
        // from every value expected below, so the checks pass only if the entry sets each of them
        // anew.
        battle->freeRollCount = 9;
        battle->extraBagAdCount = 2;
        battle->isUseAdRoll = true;
        game::EnemyManager::Instance()->waveCount = 5;
        Enter(c.mode);
        EXPECT_TRUE(battle->inBattle);
        EXPECT_EQ(battle->inDcBattle, c.dc);
        EXPECT_EQ(battle->inGoldBattle, c.gold);
        EXPECT_EQ(battle->inNationBattle, c.nation);
        EXPECT_EQ(battle->battleZhangjieLevel, 1);
        EXPECT_EQ(MusicNow(), c.music);
        EXPECT_EQ(battle->freeRollCount, c.freeRolls);
        EXPECT_EQ(battle->extraBagAdCount, 0);
        EXPECT_FALSE(battle->isUseAdRoll);
        EXPECT_EQ(game::EnemyManager::Instance()->waveCount, 1);
        EXPECT_EQ(WaveLabel(), c.label);
        EXPECT_EQ(battle->dcBuffTrans->activeSelf(), c.mode == 1);
        EXPECT_TRUE(battle->top_goldBg->activeInHierarchy());
        EXPECT_TRUE(battle->dmgTrans->activeInHierarchy());
        EXPECT_FALSE(battle->cheatTrans->activeSelf());
        EXPECT_TRUE(battle->CheckInReady());
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
        // Gathered in ascending order over the 35 slots, so the lists in the cases must be
        // ascending too.
        std::vector<int> closed;
        for (int i = 0; i < 35; ++i)
            if (!Slot(i)->gameObject()->activeSelf()) closed.push_back(i);
        EXPECT_EQ(closed, c.closed);
        // Fitted, the panel spans its cells and holds them in its middle; unfitted, the
        // main chapter's 3 x 3 bag sits on the template's panel as built.
        int minC = 4, maxC = 0, minR = 6, maxR = 0;
        // Slots run row by row, five to a row in seven rows. Slot 11 is column 1, row 2 and slot
        // 23 is column 3, row 4, so the main bag spans 3 by 3. The minimums start at the highest
        // index and the maximums at the lowest, so the first slot replaces both.
        for (int slot : Occupied()) {
            minC = std::min(minC, slot % 5), maxC = std::max(maxC, slot % 5);
            minR = std::min(minR, slot / 5), maxR = std::max(maxR, slot / 5);
        }
        Vec2 want = c.fitted ? game::BattleManager::BagPanelSize(maxC - minC + 1, maxR - minR + 1)
                             : Vec2{585, 602};
        Vec2 panel = battle->bagTrans->transform().rectSize();
        EXPECT_NEAR(panel.x, want.x, 0.5f);
        EXPECT_NEAR(panel.y, want.y, 0.5f);
        Vec3 lo{1e9f, 1e9f, 0}, hi{-1e9f, -1e9f, 0};
        // Cell positions are taken into the panel's own space, so the middle is 0 wherever the
        // panel stands on the screen. Three columns at -167, 0 and 167, for example, give (-167 +
        // 167) / 2 = 0.
        for (game::BagCube* cell : MainCells()) {
            Vec3 p =
                battle->bagTrans->transform().InverseTransformPoint(cell->transform().position());
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
        }
        EXPECT_NEAR((lo.x + hi.x) / 2, 0, 0.5f);
        EXPECT_NEAR((lo.y + hi.y) / 2, 0, 0.5f);
        EXPECT_FALSE(battle->bagExitBtn->activeSelf());
        battle->ExitBattle(nullptr);
        // The view outlives the call while the screen fades, so the next entry has to wait until
        // it is gone.
        Seconds(1.2);
    }
}

// Short of one battle's stamina, the chapter's enter button spends nothing and
// offers stamina instead.
TEST_F(Entry, WithoutTheStaminaTheEnterButtonOpensTheStaminaPopUp) {
    auto* money = game::MoneyManager::Instance();
    // One below the price is the tightest case: a check that let this through would start the
    // battle.
    money->tiliCount = game::TiliManager::Instance()->perBattleTili - 1;
    // Presses the real button instead of calling EnterBattle, since the stamina check under test
    // belongs to the button's path.
    engine::Find("Canvas/MainTab/ZhangjieTab/btnGrid/btn")
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    // Gives a battle started by mistake time to build its view, so that finding none below means
    // something.
    Seconds(1.2);
    EXPECT_EQ(money->tiliCount, game::TiliManager::Instance()->perBattleTili - 1);
    EXPECT_FALSE(battle->inBattle);
    EXPECT_EQ(engine::Find("Canvas/BattleUI/BattleUI"), nullptr);
    // Must stop the test when nothing was shown, as back() on an empty list is undefined.
    ASSERT_FALSE(game::TipPop::Shown().empty());
    EXPECT_EQ(game::TipPop::Shown().back().text, "体力不足");
    EXPECT_TRUE(engine::Find("Canvas/Pop/tiliPop")->activeSelf());
}

// The national match's last wave is a reward wave: a one-wave list starts on it.
TEST_F(Entry, ANationalListOfOneWaveStartsOnTheRewardWave) {
    auto* nation = game::NationMatchManager::Instance();
    // Cuts chapter 1's list, which mode 3 enters. The ordinary waves would then number 1 - 1 = 0,
    // so the label has to name the reward wave instead of counting.
    nation->nationEnemyInfoList[0].resize(1);
    Enter(3);
    EXPECT_EQ(WaveLabel(), "奖励关卡");
}

TEST_F(Entry, TheMainBagLiesOnSlotsElevenToTwentyThree) {
    Enter(0);
    EXPECT_EQ(Occupied(), (std::vector<int>{11, 12, 13, 16, 17, 18, 21, 22, 23}));
    EXPECT_EQ(Slots()->childCount(), 35u);
    for (game::BagCube* cell : MainCells()) {
        // Cell and slot refer to each other, and both directions have to agree; the distance below
        // then checks that the cell also lies where its slot is.
        ASSERT_TRUE(cell->bagCubeKong);
        EXPECT_EQ(cell->bagCubeKong->curBagCube.get(), cell);
        Vec3 d = cell->transform().position() - cell->bagCubeKong->transform().position();
        EXPECT_LT(d.Length(), 1e-4f);
    }
    EXPECT_FALSE(battle->bagGrid->GetComponent<game::BagMove>()->enabled());
    EXPECT_FALSE(battle->CheckBagKongIsFull());
    EXPECT_EQ(View()->parent(), battle->battleUI.get());
    EXPECT_EQ(View()->siblingIndex(), 0);
    // Other tests find the view by the path Canvas/BattleUI/BattleUI, which depends on this name.
    EXPECT_EQ(View()->name, "BattleUI");
}

// A rebuilt battle lays the saved bag once the tutorial is past step 3: the slots it
// names on the board, each once; with none of them, the mode's starting bag.
TEST_F(Entry, AResumedBattleLaysTheSavedBag) {
    // The starting bag of mode 0, expected whenever the saved one is not used.
    const std::vector<int> base{11, 12, 13, 16, 17, 18, 21, 22, 23};
    const std::vector<int> saved{0, 1, 2, 5, 6, 7, 10, 11, 12};
    const std::vector<int> eight{0, 1, 2, 5, 6, 7, 10, 11};
    // Saved slots count from 0, so 34 is the last on the board and 35 the first off it. The laid
    // slots are listed in ascending order.
    struct Case {
        int guideStep;
        std::vector<int32_t> bag;
        std::vector<int> laid;
    } cases[] = {
        {7, {0, 1, 2, 5, 6, 7, 10, 11, 12}, saved},
        {3, {0, 1, 2, 5, 6, 7, 10, 11, 12}, base},
        {7, {0, 1, 2, 5, 6, 7, 10, 11}, eight},      // fewer than the template's cells
        {7, {0, 1, 2, 5, 6, 7, 10, 11, 35}, eight},  // off the board
        {7, {0, 1, 2, 5, 6, 7, 10, 11, 11}, eight},  // a slot twice
        {7, {-1, 40}, base},                         // nothing left of it
        {7, {}, base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guideStep);
        SCOPED_TRACE(c.bag.size());
        game::GuideManager::Instance()->guideStep = c.guideStep;
        // The snapshot has to be in place before the entry, whose second argument, true, asks for
        // a resumed battle.
        battle->snapshot.saveData_bag.Reset(c.bag);
        battle->EnterBattle(1, true, 0);
        Seconds(0.5);
        EXPECT_EQ(Occupied(), c.laid);
        // The template brings nine cells, so a saved bag of eight must also lose the one left
        // over, not merely leave it without a slot.
        EXPECT_EQ(MainCells().size(), c.laid.size());
        battle->ExitBattle(nullptr);
        Seconds(1.2);
    }
}

// A role whose star trait gives a lucky start takes "幸运" at rate 2 a moment after the
// entry; its card rises from the middle and flies to the pause button.
TEST_F(Entry, ALuckyRoleStartsWithTheLuckTrait) {
    auto* role = game::RoleManager::Instance();
    const int32_t index = role->roleIndexDic.find(role->inUseRole)->second;
    // Overwrites the first star trait of the role in use and its parameter, so the test does not
    // depend on which role that is or what its data holds. The assertion below confirms that the
    // role now counts as lucky.
    role->starSpList[static_cast<size_t>(index)][0] = "开局幸运特性";
    role->starSpParamList[static_cast<size_t>(index)][0] = {1};
    ASSERT_TRUE(role->Sp_GetLuckCommonSp());
    // Enters directly and advances a single frame, to catch the moment before the trait is given;
    // a longer wait here would miss it.
    battle->EnterBattle(1, false, 0);
    Frames(1);
    EXPECT_FALSE(game::BattleExpManager::Existing()->CheckHasCommonSp("幸运", 2));
    Seconds(0.1);
    auto* traits = game::BattleExpManager::Existing();
    ASSERT_NE(traits, nullptr);
    EXPECT_TRUE(traits->CheckHasCommonSp("幸运", 2));
    EXPECT_GT(traits->GetCommonBuff("幸运"), 0.f);
    GameObject* card = battle->battleUI->Find("spCell");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->activeSelf());
    EXPECT_FALSE(card->Find("btn")->activeSelf());
    // Backgrounds are indexed from 0, so rate 2 shows the one at index 1.
    EXPECT_EQ(card->Find("bg")->GetComponent<engine::Image>()->sprite,
              game::MoneyManager::Instance()->rewardBgSpriteArr[1]);
    EXPECT_EQ(card->Find("target")->GetComponent<engine::Image>()->sprite,
              game::SpecificManager::Instance()->GetSpecificSprite_common("幸运"));
    // By now the flight is over and the card must be gone from the battle screen, not left lying
    // on the pause button.
    Seconds(1.1);
    EXPECT_EQ(battle->battleUI->Find("spCell"), nullptr);
}

TEST_F(Entry, ClearingTheFieldTakesMonstersAndShotsOnly) {
    Enter(0);
    engine::GameObject::Create("slime", battle->enemyParent.get());
    engine::GameObject::Create("arrow", battle->bulletParent.get());
    // The control: a floating number is neither monster nor shot, so it has to survive the
    // clearing.
    engine::GameObject::Create("number", battle->textParent.get());
    battle->ClearBattle();
    // The child counts are read a frame later, once the destroyed objects have left their parents.
    Frames(1);
    EXPECT_EQ(battle->enemyParent->childCount(), 0u);
    EXPECT_EQ(battle->bulletParent->childCount(), 0u);
    EXPECT_EQ(battle->textParent->childCount(), 1u);
}

TEST_F(Entry, AChapterOutsideTheTableStartsNothing) {
    const int chapters =
        static_cast<int>(game::ZhangjieManager::Instance()->zhangjieMapIndexList.size());
    // Chapters count from 1, so 0 and one more than the table's size are the nearest values
    // outside it on either side.
    for (int chapter : {0, chapters + 1}) {
        battle->EnterBattle(chapter, false, 0);
        EXPECT_FALSE(battle->inBattle);
        EXPECT_EQ(engine::Find("Canvas/BattleUI/BattleUI"), nullptr);
    }
    EXPECT_TRUE(Logged("不在关卡表中"));
}

TEST_F(Entry, AMapNumberWithoutAPictureShowsNoneWithAWarning) {
    auto* zhangjie = game::ZhangjieManager::Instance();
    // One more than the number of pictures lies past the end whether map numbers count from 0 or
    // from 1.
    zhangjie->zhangjieMapIndexList[0] = static_cast<int32_t>(zhangjie->zhangjieMapArr.size()) + 1;
    Enter(0);
    auto* map = View()->Find("bg/map")->GetComponent<engine::Image>();
    EXPECT_EQ(map->sprite, "");
    EXPECT_TRUE(Logged("没有图片"));
}

TEST_F(Entry, TheExperienceBarFollowsTheScreensAspect) {
    // The bar's height at an aspect of 2.16; at 1.78 it sits 257 lower, with a straight line
    // between. Both screens lie just beyond these ends: 1922 / 1080 is about 1.7796 and gives
    // 302.75 rather than 303, and 2333 / 1080 is about 2.1602 and gives 560.125 rather than 560.
    // With a tolerance of 0.01, clamping the aspect to the range would fail.
    const float fileY = 560;
    struct Case {
        int height;
        float y;
    } cases[] = {{1922, fileY - 257 * (1 - (1922.f / 1080 - 1.78f) / 0.38000011f)},
                 {2333, fileY - 257 * (1 - (2333.f / 1080 - 1.78f) / 0.38000011f)}};
    for (const Case& c : cases) {
        // The size must be set before the entry, since the bar's position is read right after it.
        engine::Screen::SetSize(1080, c.height);
        Enter(0);
        EXPECT_NEAR(battle->expBar->transform().anchoredPosition().y, c.y, 0.01f) << c.height;
        battle->ExitBattle(nullptr);
        Seconds(1.2);
    }
}

// Until step 5 a held piece draws and takes the pointer above the guide's darkening, so
// it stays in sight on its way across the mask; from step 5 on the hold has no lift.
TEST_F(Entry, AHeldPieceRisesAboveTheGuidesMaskBeforeStepFiveOnly) {
    game::GuideManager* guide = game::GuideManager::Instance();
    // Steps 4 and 5 stand on either side of the change; 7 is past the tutorial.
    for (auto [step, lifted] : {std::pair{4, true}, {5, false}, {7, false}}) {
        SCOPED_TRACE(step);
        guide->guideStep = step;
        Enter(0);
        game::Equip* piece = AddEquipToStrip(0, 1);
        // The tutorial's darkening with the strip lifted, as a step that lets a piece go.
        ASSERT_TRUE(guide->ShowMask(2, nullptr, nullptr, guide->GetFangTrans("合成区域")));
        guide->AddCanvas(Strip()->gameObject(), 30);
        const Vec2 from = ScreenOf(piece->gameObject());
        Press(from);
        // A held piece hangs under this node. Without the check, a press that missed the piece
        // would look like a missing lift.
        ASSERT_EQ(piece->gameObject()->parent()->name, "tempMove");
        // The wave label serves as a point away from the strip, where the mask would otherwise
        // take the pointer.
        const Vec2 outside = ScreenOf(battle->waveText->gameObject());
        MoveTo(from, outside);
        GameObject* top = engine::EventSystem::RaycastTop(outside);
        bool onPiece = false;
        // The pointer may hit a child of the piece, so the search climbs the parents. When nothing
        // is hit, the loop does not run and the result stays false.
        for (GameObject* o = top; o; o = o->parent()) onPiece = onPiece || o == piece->gameObject();
        EXPECT_EQ(onPiece, lifted) << (top ? top->Path() : "nothing");
        // The piece is let go and the mask hidden before leaving, so neither carries over into the
        // next step's battle.
        Release(outside);
        guide->HideMask();
        battle->ExitBattle(nullptr);
        Seconds(1.2);
    }
}

TEST_F(Entry, LeavingHidesTheHudDestroysTheViewAndSavesNothing) {
    // Uses the daily mode so that its flag is set and its clearing can be seen. The assertions
    // then make sure that the strip, traits and hero exist, or finding them gone later would prove
    // nothing.
    Enter(1);
    ASSERT_NE(Strip(), nullptr);
    ASSERT_NE(game::BattleExpManager::Existing(), nullptr);
    ASSERT_NE(game::Player::Existing(), nullptr);
    // Drops the messages of the entry, so the upload check at the end covers the leaving alone.
    engine::Log::Clear();
    // A counter rather than a flag, so a callback that runs twice fails as well.
    int ended = 0;
    battle->couldDoubleSpeed = true;
    battle->ExitBattle([&] { ++ended; });
    // The flags fall at once, while the view is still up, so code running during the fade already
    // sees no battle.
    EXPECT_FALSE(battle->inBattle);
    EXPECT_FALSE(battle->inDcBattle);
    EXPECT_FALSE(battle->couldDoubleSpeed);
    Seconds(0.3);
    EXPECT_NE(engine::Find("Canvas/BattleUI/BattleUI"), nullptr);  // behind the fade first
    Seconds(1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(engine::Find("Canvas/BattleUI/BattleUI"), nullptr);
    EXPECT_EQ(game::TempBag::Existing(), nullptr);
    EXPECT_EQ(game::BattleExpManager::Existing(), nullptr);
    EXPECT_EQ(game::Player::Existing(), nullptr);
    for (auto* node : {&battle->top_goldBg, &battle->top_ticketBg, &battle->top_return,
                       &battle->top_goldBattleTop, &battle->cheatTrans})
        EXPECT_FALSE((*node)->activeSelf()) << (*node)->name;
    EXPECT_FALSE(battle->waveText->gameObject()->activeSelf());
    EXPECT_FALSE(engine::Find("Canvas/mask")->activeSelf());
    EXPECT_EQ(MusicNow(), "主界面");
    EXPECT_FALSE(Logged("存档上传"));
}

}  // namespace
}  // namespace battletest
