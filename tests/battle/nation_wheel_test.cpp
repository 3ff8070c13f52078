// The wheel's prizes on a national battle of the shipped scene: bag-cell tags that never
// share a cell, cells lost while flights are on their way, silver, and the saved tags
// put back on a resumed bag.
#include "bag/battle_equip_shop.h"
#include "bag/nation_buff.h"
#include "online/nation_match_manager.h"
#include "tests/battle/battle_scene.h"

using battletest::GameObject;
using game::BagCube;
using game::NationBuff;
using game::NationMatchManager;

namespace {

struct NationWheel : battletest::BattleSceneTest {
    NationMatchManager* nation = nullptr;
    void SetUp() override {
        BattleSceneTest::SetUp();
        nation = NationMatchManager::Instance();
        Enter(3);
    }
    // The tags on the bag's cells, shown or hidden.
    std::vector<NationBuff*> Tags() const {
        std::vector<NationBuff*> out;
        for (BagCube* cell : MainCells())
            for (NationBuff* tag : cell->gameObject()->GetComponentsInChildren<NationBuff>(true))
                out.push_back(tag);
        return out;
    }
    // Every cell but the first `keep` goes, as a lost cell would.
    void KeepCells(size_t keep) {
        std::vector<BagCube*> cells = MainCells();
        for (size_t i = keep; i < cells.size(); ++i) {
            cells[i]->bagCubeKong->curBagCube = nullptr;
            engine::DestroyImmediate(cells[i]->gameObject());
        }
    }
};

}  // namespace

TEST_F(NationWheel, TwoCellPrizesNeverShareTheLastFreeCell) {
    KeepCells(2);
    GameObject* tagged = GameObject::Create("old", MainCells()[0]->gameObject());
    tagged->AddComponent<NationBuff>()->buffName = "速度格子";
    nation->GetTurnBuff("攻击格子", {0.2f}, {2}, nullptr);
    Seconds(0.1);
    // In flight the tag is hidden, yet the cell is taken.
    ASSERT_EQ(Tags().size(), 2u);
    EXPECT_FALSE(Tags()[1]->gameObject()->activeSelf());
    EXPECT_EQ(nation->GetNoBuffBag(), nullptr);
    nation->GetTurnBuff("血量格子", {0.3f}, {2}, nullptr);
    Seconds(1);
    ASSERT_EQ(Tags().size(), 2u);
    NationBuff* won = Tags()[1];
    EXPECT_TRUE(won->gameObject()->activeSelf());
    EXPECT_EQ(won->buffName, "攻击格子");
    EXPECT_EQ(won->buffValue, std::vector<float>{0.2f});
    EXPECT_EQ(won->gameObject()->Find("value")->GetComponent<engine::Text>()->text(), "+20%");
    EXPECT_EQ(won->gameObject()->parent(), MainCells()[1]->gameObject());
}

TEST_F(NationWheel, ACellDrawnTwiceIsLostOnceAndATagFlyingToItLandsNowhere) {
    KeepCells(1);
    game::BagCubeKong* slot = MainCells()[0]->bagCubeKong.get();
    // The loss lands first; the tag's flight, started after it, finds its cell gone.
    nation->GetTurnBuff("随机失去格子", {2}, {1}, nullptr);
    nation->GetTurnBuff("暴击格子", {0.1f}, {2}, nullptr);
    Seconds(1.5);
    EXPECT_TRUE(MainCells().empty());
    EXPECT_EQ(slot->curBagCube.get(), nullptr);
    EXPECT_FALSE(Logged("error"));
    // With no cell left, further losses and tags do nothing.
    nation->GetTurnBuff("随机失去格子", {1}, {1}, nullptr);
    nation->GetTurnBuff("攻击格子", {0.2f}, {2}, nullptr);
    Seconds(1);
    EXPECT_TRUE(MainCells().empty());
}

TEST_F(NationWheel, SilverArrivesWithItsFlightAndNeverGoesBelowZero) {
    auto* shop = game::BattleEquipShop::Instance();
    shop->goldCount = 5;
    nation->GetTurnBuff("失去银币", {20}, {1}, nullptr);
    Seconds(0.4);
    EXPECT_EQ(shop->goldCount, 5.f);  // still on its way
    Seconds(0.6);
    EXPECT_EQ(shop->goldCount, 0.f);
    nation->GetTurnBuff("获得银币", {30.7f}, {1}, nullptr);
    Seconds(1);
    EXPECT_EQ(shop->goldCount, 30.f);
}

TEST_F(NationWheel, SavedTagsReturnOnTheirSlotsWithTheTablesTypes) {
    const std::vector<int> bag = Occupied();
    ASSERT_GE(bag.size(), 3u);
    *nation->bagBuffDic = {{bag[0], "攻击格子+0.2"},  // a percentage in the table
                           {bag[1], "获得银币+30"},
                           {0, "速度格子+0.15"},    // an empty slot: skipped
                           {99, "攻击格子+0.2"},    // off the board
                           {bag[2], "攻击格子+"}};  // does not parse
    nation->OfflineReviveBuff();
    auto valueOf = [&](int slot) {
        GameObject* tag = Slot(slot)->curBagCube->gameObject()->Find("bagBuffCell");
        return tag ? tag->Find("value")->GetComponent<engine::Text>()->text() : std::string();
    };
    EXPECT_EQ(valueOf(bag[0]), "+20%");
    EXPECT_EQ(valueOf(bag[1]), "+30");
    EXPECT_EQ(Tags().size(), 2u);
    EXPECT_TRUE(Logged("存档中的格子增益无效，已跳过: 99"));
}

namespace {

void PressWheel(const char* path) {
    engine::Find(std::string("Canvas/BattleUI/Pop/turnTablePop/content/") + path)
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
}

}  // namespace

TEST_F(NationWheel, OnlyThePrizesOfFinishedSpinsAreWon) {
    // Six silver prizes of 1 to 6, so the purse tells which were applied.
    nation->buffNameList = {"获得银币"};
    nation->buffContentList = {"获得[1]银币"};
    nation->buffWeightList = {{1, 1, 1, 1, 1, 1}};
    nation->buffParamList = {{{1}, {2}, {3}, {4}, {5}, {6}}};
    nation->buffParamTypeList = {{1}};
    nation->turnShowParamIndexList = {1};
    nation->turnShowParamSymbolList = {3};
    ASSERT_TRUE(nation->BuildLookups());
    auto* shop = game::BattleEquipShop::Instance();
    shop->goldCount = 0;
    // Ended at once: nothing.
    nation->OpenTurnTable();
    Seconds(0.5);
    PressWheel("btnGrid/endBtn");
    EXPECT_FALSE(nation->turnPop->activeSelf());
    Seconds(2);
    EXPECT_EQ(shop->goldCount, 0.f);
    // One spin, then the end: the first prize only.
    nation->OpenTurnTable();
    const std::string first = nation->turnTable.targetList[0];
    Seconds(0.5);
    PressWheel("btnGrid/turnBtn");
    Seconds(3);
    EXPECT_EQ(nation->turnTable.remainCount, 2);
    PressWheel("btnGrid/endBtn");
    Seconds(2);
    EXPECT_EQ(shop->goldCount,
              static_cast<float>(game::nationbuff::ParseCandidate(first)->values[0]));
}
