// What the equipment pop-ups write, over the shipped catalogue: the stat table's rows
// and number texts in the collection view and in the battle's piece info, the trait
// list's texts, and the level the read-only pop-up shows.
#include "core/number_format.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/equip_manager.h"
#include "tests/menu/manager_test_support.h"
#include "tests/progression/shipped_equipment.h"

using game::EquipManager;

namespace {

// These are the child node names the manager looks up, so they must match its rows exactly.
// Shown() walks them in this order, and the expected lists have to follow it.
const char* const kRows[] = {"目标",       "冷却",     "攻击",     "暴击",       "射程",
                             "血量",       "护盾",     "回血固定", "回血百分比", "回盾固定",
                             "回盾百分比", "伤害半径", "金币"};

struct EquipScreensTest : managertest::ManagerTest {
    EquipManager* equip = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        // Init() is not called here, so a test that needs an owned piece adds it to the unlock
        // list itself.
        ASSERT_TRUE(equiptest::LoadShippedWorkbook());
        equip = EquipManager::Instance();
    }
    // A stat table with every row, each with its label and backgrounds.
    static engine::GameObject* InfoGrid() {
        engine::GameObject* grid = Node("infoGrid");
        for (const char* row : kRows) {
            Node(std::string("infoGrid/") + row + "/content")->AddComponent<engine::Text>();
            Node(std::string("infoGrid/") + row + "/bg");
            Node(std::string("infoGrid/") + row + "/blackBg");
        }
        return grid;
    }
    // The shown rows' texts, "row=text" each.
    static std::vector<std::string> Shown(engine::GameObject* grid) {
        std::vector<std::string> out;
        for (const char* row : kRows) {
            engine::GameObject* node = grid->Find(row);
            // Hidden rows are left out, so comparing the whole list also fails when a row shows
            // that should not.
            if (node->activeSelf())
                out.push_back(std::string(row) + "=" +
                              node->Find("content")->GetComponent<engine::Text>()->text());
        }
        return out;
    }
};

}  // namespace

TEST_F(EquipScreensTest, TheStatTableShowsGainsBelowTheTopLevelAndPlainNumbersElsewhere) {
    engine::GameObject* grid = InfoGrid();
    // 1.25 is exact in binary, so this is a true tie and not a value slightly off the half.
    equip->baseCdList[0] = 1.25f;  // one decimal with halves to even: "1.2s"
    equip->baseCritList[0] = 0.05f;
    // Each number is read from the table for its level. Health goes from 10 to 19 in nine steps of
    // 1, but attack reaches 14.6, not 7 + 9 × 0.8 = 14.2, so the displayed gain cannot be used to
    // work out later levels.
    struct Case {
        const char* what;
        int level, stage;
        std::vector<std::string> rows;
    } cases[] = {
        {"level 1 of the collection",
         1,
         0,
         {"目标=最近目标", "冷却=1.2s", "攻击=7 <color=#3CFF00>+0.8</color>", "暴击=5%", "射程=7",
          "血量=10 <color=#3CFF00>+1</color>"}},
        {"level 0 reads level 1, plain",
         0,
         0,
         {"目标=最近目标", "冷却=1.2s", "攻击=7", "暴击=5%", "射程=7", "血量=10"}},
        {"the top level, plain",
         10,
         0,
         {"目标=最近目标", "冷却=1.2s", "攻击=14.6", "暴击=5%", "射程=7", "血量=19"}},
    };
    // All cases write to the same grid, so the second also proves that the gain texts left by the
    // first are replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        equip->UpdateEquipInfoGrid(c.level, 0, grid, true, c.stage);
        EXPECT_EQ(Shown(grid), c.rows);
    }
    // Locked: the dark backgrounds.
    equip->UpdateEquipInfoGrid(1, 0, grid, false, 0);
    EXPECT_FALSE(grid->Find("攻击/bg")->activeSelf());
    EXPECT_TRUE(grid->Find("攻击/blackBg")->activeSelf());
}

TEST_F(EquipScreensTest, SilverShowsOnlyInTheBattlesPieceInfo) {
    engine::GameObject* grid = InfoGrid();
    const int bag = equip->GetEquipIndex("钱袋");
    equip->UpdateEquipInfoGrid(1, bag, grid, true, 0);
    EXPECT_FALSE(grid->Find("金币")->activeSelf());
    // Stage 2 reads the second merge factor, index 1. The expected text is computed from the
    // loaded tables, so it follows any change to the shipped gold numbers.
    equip->UpdateEquipInfoGrid(1, bag, grid, true, 2);
    ASSERT_TRUE(grid->Find("金币")->activeSelf());
    EXPECT_EQ(grid->Find("金币/content")->GetComponent<engine::Text>()->text(),
              game::numfmt::FloatText(
                  game::numfmt::GetFloatOne(equip->baseGoldList[static_cast<size_t>(bag)] *
                                            equip->mergeGoldList[static_cast<size_t>(bag)][1])));
}

TEST_F(EquipScreensTest, TheReadOnlyLevelStaysWithinTheTables) {
    const auto columns = static_cast<int32_t>(equip->baseHpList[0].size());
    EXPECT_EQ(equip->ReadOnlyLevel(), std::min(columns, equip->equipMaxLevel));
    equip->equipMaxLevel = 20;
    // Every piece gets 15 columns, with 1 filling the added ones. The top level of 20 now exceeds
    // the table, so the column count decides: level 15 still has an entry, at index 14, and level
    // 16 would not.
    for (auto& levels : equip->baseHpList) levels.resize(15, 1);
    EXPECT_EQ(equip->ReadOnlyLevel(), 15);
}

TEST_F(EquipScreensTest, TraitTextsFollowTheirSlotsAndTheLevelThatOpensThem) {
    // One cell per trait slot, built before the pop-up opens because it writes into existing
    // nodes.
    for (int k = 0; k < 9; ++k) {
        const std::string cell = "Pop/equipInfoPop/content/scroll/view/grid/" + std::to_string(k);
        Node(cell + "/bg");
        Node(cell + "/blackBg");
        Node(cell + "/rateBg/target")->AddComponent<engine::Image>();
        Node(cell + "/rateBg")->AddComponent<engine::Image>();
        Node(cell + "/content")->AddComponent<engine::Text>();
    }
    // Node() returns the node that the paths above already created, so the pop-up comes with its
    // nine cells.
    equip->equipInfoPop = Node("Pop/equipInfoPop");
    auto content = [](int k) {
        return engine::Find("Canvas/Pop/equipInfoPop/content/scroll/view/grid/" +
                            std::to_string(k) + "/content")
            ->GetComponent<engine::Text>()
            ->text();
    };
    // Owned at level 1, the dagger has its first slot open, shown without a prefix, while the
    // third still names the level that opens it.
    equip->equipUnlockList->push_back("匕首");
    equip->SetEquipLevel("匕首", 1);
    equip->OpenEquipInfoPop("匕首", false);
    EXPECT_EQ(content(0), "匕首攻击速度提升<color=#F036C4>15</color>%");
    EXPECT_EQ(content(2), "<color=#AFFCFF>Lv.2 解锁：</color>匕首暴击伤害提升30%");
    // An empty slot in the middle shifts no unlock level, rarity or number.
    equip->specificList[0][1] = "无";
    equip->OpenEquipInfoPop("匕首", false);
    // The list closes up over the emptied slot: the text that stood in cell 2 moves to cell 1 and
    // keeps its own Lv.2, not the level of the slot it moved past. The last cell is left over and
    // gets hidden.
    EXPECT_EQ(content(1), "<color=#AFFCFF>Lv.2 解锁：</color>匕首暴击伤害提升30%");
    EXPECT_FALSE(engine::Find("Canvas/Pop/equipInfoPop/content/scroll/view/grid/8")->activeSelf());
}

TEST_F(EquipScreensTest, TheNationalMatchsPopUpIsReadOnlyAtTheLevelTheTablesReach) {
    const char* hidden[] = {"upgradeBtn", "resetBtn", "maxBtn", "unlockText", "bg"};
    for (const char* node : hidden) Node(std::string("Pop/equipInfoPop/content/") + node);
    // Switched off first, so finding it active later proves that the pop-up turned it on.
    Node("Pop/equipInfoPop/content/bg2")->SetActive(false);
    Node("Pop/equipInfoPop/content/equipCardCell/normalBg/level")->AddComponent<engine::Text>();
    equip->equipInfoPop = Node("Pop/equipInfoPop");
    // The second argument asks for the read-only form, which must open for a piece the player does
    // not own and show ReadOnlyLevel() instead of a level from the record.
    equip->OpenEquipInfoPop("长剑", true);  // never unlocked on this record
    engine::GameObject* content = engine::Find("Canvas/Pop/equipInfoPop/content");
    for (const char* node : hidden) EXPECT_FALSE(content->Find(node)->activeSelf()) << node;
    EXPECT_TRUE(content->Find("bg2")->activeSelf());
    EXPECT_EQ(content->Find("equipCardCell/normalBg/level")->GetComponent<engine::Text>()->text(),
              "等级 " + std::to_string(equip->ReadOnlyLevel()));
}
