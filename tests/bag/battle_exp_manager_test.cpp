// The battle's trait state: the start of a battle, running sums, taking and granting
// traits, and the snapshot of a preparation phase.
#include "bag/battle_exp_manager.h"

#include <gtest/gtest.h>

#include "bag/register_bag.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "tests/bag/trait_catalogue.h"
#include "tests/menu/manager_test_support.h"

using namespace game;

namespace {

struct BattleExpTest : traittest::TraitCatalogueTest {
    static void Frame() { engine::Engine::RunFrame(1.0 / 60); }
    static float PoolWeight(const BattleExpManager& b, const char* name) {
        return b.curEquipSpPool.at(
            static_cast<size_t>(SpecificManager::Instance()->GetSpecificIndex(name)));
    }
    static void SetBattleTables() {
        BattleManager& battle = *BattleManager::Instance();
        battle.expList = {10, 20};
        battle.tianfuRateWeightList = {55, 33, 12};
        battle.tianfuRefreshCountParam = 2;
        battle.tianfuGetAllCountParam = 1;
    }
};

}  // namespace

// The bar of the shipped prefab, as the battle view includes it.
TEST_F(BattleExpTest, TheBattleStartsOnTheBarOfThePrefab) {
    engine::RegisterUiComponents();
    RegisterBag();
    ASSERT_EQ(managertest::ManagerTest::AddShippedScene(
                  R"([{"name": "Canvas", "size": [1080, 2333], "children": [
                        {"include": "battle/exp_bar.json"}]}])",
                  "exp_bar_test.json"),
              "");
    SetBattleTables();
    BattleExpManager* bar = BattleExpManager::Existing();
    ASSERT_NE(bar, nullptr);
    bar->commonBuffDic["锋利"] = 0.5f;  // restored by a resume before the first frame
    bar->curLevel = 3;
    Frame();

    ASSERT_TRUE(bar->fillImage);
    EXPECT_EQ(bar->fillImage->type, engine::Image::Type::Filled);
    EXPECT_EQ(bar->fillImage->fillMethod, engine::Image::FillMethod::Horizontal);
    EXPECT_EQ(bar->fillImage->fillAmount, 0);
    ASSERT_TRUE(bar->levelText);
    EXPECT_EQ(bar->levelText->text(), "3");
    EXPECT_FALSE(bar->expPop);  // the offer pop-up is not in this scene
    EXPECT_EQ(bar->selectBgSprites.size(), 3u);
    EXPECT_EQ(bar->expList, (std::vector<float>{10, 20}));
    EXPECT_EQ(bar->tianfuRateWeightList, (std::vector<float>{55, 33, 12}));
    EXPECT_EQ(bar->refreshMaxCount, 2);
    EXPECT_EQ(bar->getAllMaxCount, 1);
    EXPECT_EQ(bar->GetCommonBuff("锋利"), 0.5f);
    EXPECT_EQ(bar->waveBuffDic.at("锋利"), 0.5f);
    EXPECT_EQ(bar->waveLevel, 3);
    // Every base trait and every slot trait the collection levels open, owned or not
    // in the loadout; the starting pool as the catalogue gives it.
    EXPECT_EQ(bar->curAllEquipSpecific,
              (std::vector<std::string>{"盾牌生命", "盾牌近战减伤", "盾牌远程减伤", "盾牌反击",
                                        "圆盾双形态", "光之盾强化", "振金盾强化", "腰带生命",
                                        "腰带急救", "腰带强化急救"}));
    EXPECT_EQ(bar->curEquipSpPool, SpecificManager::Instance()->GetEquipSpWeightPool());
    EXPECT_TRUE(bar->selectName.empty());
    EXPECT_EQ(bar->goldBattleAllBaseSpList,
              (std::vector<std::string>{"盾牌近战减伤", "盾牌远程减伤", "盾牌反击", "腰带急救",
                                        "腰带强化急救"}));
}

// The gold challenge gives no experience: the slot traits 0 to 3 that its pieces
// have opened are on from the start, in order, each once.
TEST_F(BattleExpTest, TheGoldChallengeStartsWithItsSlotTraitsTaken) {
    LoadCatalogue(2);  // slot 2 opens at level 3
    SetBattleTables();
    BattleManager::Instance()->inGoldBattle = true;
    BattleExpManager* b = AddBattle();
    b->curLevel = 0;
    Frame();
    EXPECT_EQ(b->curLevel, 1);
    const std::vector<std::string> granted = {"盾牌近战减伤", "盾牌远程减伤", "腰带急救",
                                              "腰带强化急救"};
    EXPECT_EQ(b->goldBattleAllBaseSpList, granted);
    EXPECT_EQ(b->selectName, granted);
    EXPECT_EQ(b->selectRate, (std::vector<int32_t>{1, 2, 1, 2}));
    EXPECT_EQ(b->selectType, (std::vector<int32_t>(4, 0)));
    EXPECT_EQ(b->selectDescribe.at(2),
              "腰带急救<color=#3CFF00>30</color>/<color=#3CFF00>0.2</color>");
    for (const std::string& name : granted) EXPECT_EQ(PoolWeight(*b, name.c_str()), 0) << name;
}

TEST_F(BattleExpTest, OnlyTheCappedStackingTypeIsClamped) {
    BattleExpManager* b = AddBattle();
    const std::tuple<const char*, float, float, float> cases[] = {
        {"迟缓", 0.2f, 0.2f, 0.3f},  // type 2, cap 0.3
        {"锋利", 0.2f, 0.2f, 0.4f},  // type 1
        {"储蓄", 0.5f, 0.7f, 1.2f},  // type 3: the cap of 1 is for the pool, not the sum
        {"掠夺", 0.5f, 0.5f, 1.0f},  // type 5: its cap is not applied to the sum
    };
    for (const auto& [name, first, second, sum] : cases) {
        EXPECT_EQ(b->GetCommonBuff(name), 0) << name;
        b->AddCommonBuff(name, first);
        b->AddCommonBuff(name, second);
        EXPECT_FLOAT_EQ(b->GetCommonBuff(name), sum) << name;
    }
}

// Taking 盾牌近战减伤 opens its follow-ups 盾牌远程减伤 and 盾牌反击, but at shield
// level 2 the battle can give only the first.
TEST_F(BattleExpTest, TakingATraitOpensOnlyTheFollowUpsTheBattleCanGive) {
    LoadCatalogue(2);
    BattleExpManager* b = AddBattle();
    Frame();
    ASSERT_EQ(PoolWeight(*b, "盾牌远程减伤"), 0);
    b->curEquipSpPool.at(1) = 10;
    b->GetEquipSp("盾牌近战减伤");
    EXPECT_EQ(PoolWeight(*b, "盾牌近战减伤"), 0);
    EXPECT_EQ(PoolWeight(*b, "盾牌远程减伤"), 10);
    EXPECT_EQ(PoolWeight(*b, "盾牌反击"), 0);
    // A trait without follow-ups only leaves the pool.
    b->GetEquipSp("腰带急救");
    EXPECT_EQ(PoolWeight(*b, "腰带急救"), 0);
    EXPECT_TRUE(b->selectName.empty());  // taking is not recording
}

TEST_F(BattleExpTest, AGrantOutsideTheOfferIsRecordedOnce) {
    BattleExpManager* b = AddBattle();
    Frame();
    b->GetEquipSpByName("盾牌近战减伤");
    b->GetEquipSpByName("盾牌近战减伤");
    EXPECT_EQ(b->selectName, (std::vector<std::string>{"盾牌近战减伤"}));
    EXPECT_EQ(b->selectRate, (std::vector<int32_t>{1}));
    EXPECT_EQ(b->selectType, (std::vector<int32_t>{0}));
    EXPECT_TRUE(b->CheckHasEquipSp("盾牌近战减伤"));
    EXPECT_EQ(PoolWeight(*b, "盾牌远程减伤"), 10);
    // A name outside the catalogue is refused with its error line.
    engine::Log::Clear();
    b->GetEquipSpByName("无名");
    EXPECT_EQ(b->selectName.size(), 1u);
    EXPECT_EQ(ErrorLines(), 1);
}

TEST_F(BattleExpTest, ACommonGrantAddsItsValueAtTheRate) {
    BattleExpManager* b = AddBattle();
    b->GetCommonSp("锋利", 2);
    EXPECT_EQ(b->GetCommonBuff("锋利"), 0.15f);
    EXPECT_EQ(b->selectName, (std::vector<std::string>{"锋利"}));
    EXPECT_EQ(b->selectDescribe, (std::vector<std::string>{"攻击<color=#3CFF00>15</color>"}));
    EXPECT_EQ(b->selectRate, (std::vector<int32_t>{2}));
    EXPECT_EQ(b->selectType, (std::vector<int32_t>{1}));
    EXPECT_TRUE(b->CheckHasCommonSp("锋利", 2));
    EXPECT_FALSE(b->CheckHasCommonSp("锋利", 1));
    // A rate the trait does not list grants nothing.
    b->GetCommonSp("聪慧", 2);
    EXPECT_EQ(b->GetCommonBuff("聪慧"), 0);
    EXPECT_EQ(b->selectName.size(), 1u);
}

// Form 1 of the shield opens slots 5 and 7; slot 7 needs collection level 7, so only
// slot 5 joins the pool. In the gold challenge it is granted at once.
TEST_F(BattleExpTest, ASecondFormOpensTheFollowUpsOfItsForm) {
    for (bool gold : {false, true}) {
        SCOPED_TRACE(gold ? "gold challenge" : "chapter");
        engine::Engine::Shutdown();
        engine::SceneManager::CreateScene("MainScene");
        LoadCatalogue(kShieldLevel);
        BattleManager::Instance()->inGoldBattle = gold;
        BattleExpManager* b = AddBattle();
        Frame();
        b->selectName.clear();
        b->selectRate.clear();
        b->selectType.clear();
        b->selectDescribe.clear();
        b->GetDoubleSp("光之盾", 1);
        EXPECT_EQ(PoolWeight(*b, "光之盾强化"), gold ? 0 : 7);
        EXPECT_EQ(PoolWeight(*b, "光之盾反伤"), 0);
        const std::vector<std::string> expected =
            gold ? std::vector<std::string>{"光之盾强化", "光之盾"}
                 : std::vector<std::string>{"光之盾"};
        EXPECT_EQ(b->selectName, expected);
        EXPECT_EQ(b->selectRate.back(), 3);  // the rate of the piece's slot 4
        EXPECT_EQ(b->selectDescribe.back(),
                  "光之盾<color=#3CFF00>15</color>/<color=#3CFF00>2</color>");
    }
}

TEST_F(BattleExpTest, TheSnapshotIsACopyThatLaterChangesLeaveAlone) {
    BattleExpManager* b = AddBattle();
    Frame();
    b->curLevel = 4;
    b->curExp = 7.5f;
    b->curRefreshCount = 1;
    b->curGetAllCount = 1;
    b->GetCommonSp("锋利", 1);
    b->GetEquipSpByName("盾牌近战减伤");
    b->EnterToReady();
    const std::vector<float> pool = b->curEquipSpPool;

    b->curLevel = 5;
    b->curExp = 1;
    b->curRefreshCount = 2;
    b->curGetAllCount = 0;
    b->AddCommonBuff("锋利", 0.2f);
    b->AddCommonBuff("迟缓", 0.1f);
    b->GetEquipSpByName("盾牌远程减伤");
    b->selectDescribe[0] = "改过";

    EXPECT_EQ(b->GetWaveLevel(), 4);
    EXPECT_EQ(b->GetWaveExp(), 7.5f);
    EXPECT_EQ(b->GetCurRefreshCount(), 1);
    EXPECT_EQ(b->GetCurGetAllCount(), 1);
    EXPECT_EQ(b->waveBuffDic.size(), 1u);
    EXPECT_EQ(b->waveBuffDic.at("锋利"), 0.08f);
    EXPECT_EQ(b->waveSpWeightPool, pool);
    EXPECT_EQ(b->waveSelectName, (std::vector<std::string>{"锋利", "盾牌近战减伤"}));
    EXPECT_EQ(b->waveSelectDes.at(0), "攻击<color=#3CFF00>8</color>");
    EXPECT_EQ(b->waveSelectRate, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(b->waveSelectType, (std::vector<int32_t>{1, 0}));
}
