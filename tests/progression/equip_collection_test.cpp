// The collection over the shipped tables: unlocks by chapter, level-up and reset with
// their exact gold and fragment changes, the loadout's edits and the battle-entry
// rule, and saved piece names the catalogue no longer knows.
#include <algorithm>

#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/tip_pop.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/audio/audio_backend.h"
#include "menu/setting_manager.h"
#include "progression/equip_manager.h"
#include "tests/core/core_services_fixture.h"
#include "tests/progression/shipped_equipment.h"

using game::EquipManager;
using Outcome = game::EquipManager::UpgradeOutcome;
using Names = std::vector<std::string>;

namespace {

// The shipped catalogue on a fresh record at chapter 1, with toasts and sounds
// recorded. Start() runs the manager's start-up once the test has set the save.
struct EquipCollectionTest : coretest::CoreServicesTest {
    EquipManager* equip = nullptr;
    game::MoneyManager* money = nullptr;
    game::ZhangjieManager* chapters = nullptr;

    void SetUp() override {
        CoreServicesTest::SetUp();
        UseTipTemplate();
        UseSoundPool();
        game::AudioManager::Instance()->couldSound = true;

        equip = EquipManager::Instance();
        money = game::MoneyManager::Instance();
        chapters = game::ZhangjieManager::Instance();
        ASSERT_TRUE(equiptest::LoadShippedWorkbook());
    }

    void Start() {
        equip->Init();
        engine::Audio::recording()->Clear();
        game::TipPop::ClearShown();
    }
    static Names Sounds() {
        Names out;
        for (const auto& p : engine::Audio::recording()->plays()) out.push_back(p.clip);
        return out;
    }
    // Level, held fragments and gold of a piece, compared in one go.
    struct Holding {
        int level, frag;
        float gold;
        bool operator==(const Holding&) const = default;
    };
    Holding Held(const std::string& name) const {
        return {equip->GetEquipLevel(name), equip->GetEquipFragCount(name), money->goldCount};
    }
    static void AdManagerWaived() { game::AdManager::Instance()->noAd = true; }
    static bool AnyError() {
        return std::any_of(engine::Log::Lines().begin(), engine::Log::Lines().end(),
                           [](const auto& l) { return l.level == engine::LogLevel::Error; });
    }
};

std::ostream& operator<<(std::ostream& os, const EquipCollectionTest::Holding& h) {
    return os << "level " << h.level << ", frag " << h.frag << ", gold " << h.gold;
}

}  // namespace

TEST_F(EquipCollectionTest, ChaptersUnlockTheirPiecesAtLevelOne) {
    Start();
    const Names fromTheStart = {"匕首", "长剑", "弓箭", "忍者镖", "手套", "圆盾"};
    EXPECT_EQ(*equip->equipUnlockList, fromTheStart);  // the money bag unlocks by events only
    for (const auto& name : fromTheStart) EXPECT_EQ(equip->GetEquipLevel(name), 1) << name;
    EXPECT_EQ(*equip->inSpaceEquipList, fromTheStart);
    EXPECT_TRUE(equip->CheckInUseEquipIsFull());

    struct Case {
        int chapter;  // current chapter once the previous one is passed
        Names added;
    } cases[] = {{2, {"魔法帽", "寒冰杖"}},
                 {3, {"毒药瓶", "腰带"}},
                 {4, {"投掷斧", "回旋镖"}},
                 {10, {"十字弩", "火球术", "裂地锤", "落雷杖", "足球", "戒指", "酒葫芦"}},
                 {11, {"板砖"}}};
    size_t before = equip->equipUnlockList->size();
    for (const Case& c : cases) {
        chapters->curZhangjieLevel = c.chapter;
        equip->InitEquipUnlockState();
        Names added(equip->equipUnlockList->begin() + static_cast<long>(before),
                    equip->equipUnlockList->end());
        EXPECT_EQ(added, c.added) << "chapter " << c.chapter;
        before = equip->equipUnlockList->size();
    }
    EXPECT_EQ(equip->GetUnlockEquipName(2), (Names{"毒药瓶", "腰带"}));
}

TEST_F(EquipCollectionTest, ALevelUpSpendsTheStepsGoldAndFragments) {
    Start();
    // Quality 1 from level 1: 100 gold and 5 fragments; quality 2 from 3: 600 and 12.
    equip->GetEquipFrag("匕首", 7);
    money->goldCount = 250;
    EXPECT_EQ(equip->UpgradeEquipWithCost("匕首"), Outcome::Upgraded);
    EXPECT_EQ(Held("匕首"), (Holding{2, 2, 150}));
    EXPECT_EQ(Sounds(), (Names{"按钮点击", "装备升级"}));
    EXPECT_TRUE(TipsShown().empty());

    equip->SetEquipLevel("魔法帽", 3);
    equip->GetEquipFrag("魔法帽", 12);
    money->goldCount = 600;
    EXPECT_EQ(equip->UpgradeEquipWithCost("魔法帽"), Outcome::Upgraded);
    EXPECT_EQ(Held("魔法帽"), (Holding{4, 0, 0}));
}

TEST_F(EquipCollectionTest, ARefusedLevelUpChangesNothing) {
    Start();
    struct Case {
        const char* what;
        int frag;
        float gold;
        Outcome outcome;
        const char* tip;
    } cases[] = {
        {"one fragment short", 4, 1000, Outcome::NotEnoughFrag, "碎片不足"},
        {"one gold short", 5, 99, Outcome::NotEnoughGold, "金币不足"},
    };
    for (const Case& c : cases) {
        equip->SetEquipLevel("长剑", 1);
        (*equip->equipFragCountDic)["长剑"] = c.frag;
        money->goldCount = c.gold;
        game::TipPop::ClearShown();
        EXPECT_EQ(equip->UpgradeEquipWithCost("长剑"), c.outcome) << c.what;
        EXPECT_EQ(Held("长剑"), (Holding{1, c.frag, c.gold})) << c.what;
        EXPECT_EQ(TipsShown(), Names{c.tip}) << c.what;
        ASSERT_EQ(game::TipPop::Shown().size(), 1u);
        EXPECT_EQ(game::TipPop::Shown()[0].seconds, 0.5f);
    }
}

TEST_F(EquipCollectionTest, AtTheTopLevelTheButtonOnlyClicks) {
    Start();
    equip->SetEquipLevel("弓箭", 10);
    equip->GetEquipFrag("弓箭", 500);
    money->goldCount = 100000;
    EXPECT_EQ(equip->UpgradeEquipWithCost("弓箭"), Outcome::TopLevel);
    EXPECT_EQ(Held("弓箭"), (Holding{10, 500, 100000}));
    EXPECT_EQ(Sounds(), Names{"按钮点击"});
    EXPECT_TRUE(TipsShown().empty());
    // A saved level above the top reads as the top and is refused the same way.
    equip->SetEquipLevel("弓箭", 12);
    EXPECT_EQ(equip->UpgradeEquipWithCost("弓箭"), Outcome::TopLevel);
    EXPECT_EQ(equip->equipLevelDic->at("弓箭"), 12);
}

TEST_F(EquipCollectionTest, AResetPaysBackEveryStepUpToTheLevel) {
    Start();
    AdManagerWaived();
    // Level 3 of quality 1: columns 0, 1 and 2 of the upgrade table.
    equip->SetEquipLevel("长剑", 3);
    equip->GetEquipFrag("长剑", 4);
    money->goldCount = 50;
    ASSERT_TRUE(equip->CheckCanResetEquip("长剑"));
    EquipManager::ResetRefund refund = equip->GetResetRefund("长剑");
    EXPECT_EQ(refund.gold, 0 + 100 + 200);
    EXPECT_EQ(refund.frag, 0 + 5 + 10);
    int resets = 0;
    equip->ResetEquipByAd("长剑", refund, [&] { ++resets; });
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Held("长剑"), (Holding{1, 19, 350}));

    // From level 1 the reset button refuses with its tip.
    game::TipPop::ClearShown();
    EXPECT_FALSE(equip->CheckCanResetEquip("长剑"));
    EXPECT_EQ(TipsShown(), Names{"等级1的装备不能进行重置"});
}

TEST_F(EquipCollectionTest, TheLoadoutIsEditedSlotBySlot) {
    chapters->curZhangjieLevel = 3;  // seven usable slots
    Start();
    Names loadout = *equip->inSpaceEquipList;  // the six pieces owned from the start
    EXPECT_FALSE(equip->AddSpaceEquip("魔法帽"));
    loadout.push_back("魔法帽");
    EXPECT_EQ(*equip->inSpaceEquipList, loadout);

    // Full: the up button enters swap mode, and the chosen slot takes the piece.
    EXPECT_TRUE(equip->AddSpaceEquip("寒冰杖"));
    EXPECT_EQ(*equip->inSpaceEquipList, loadout);
    ASSERT_TRUE(equip->changeEquipName);
    equip->ChangeSpaceEquip(2);
    loadout[2] = "寒冰杖";
    EXPECT_EQ(*equip->inSpaceEquipList, loadout);
    EXPECT_FALSE(equip->changeEquipName);

    equip->RemoveSpaceEquip("长剑");
    loadout.erase(loadout.begin() + 1);
    EXPECT_EQ(*equip->inSpaceEquipList, loadout);
}

TEST_F(EquipCollectionTest, AShortLoadoutKeepsBattlesClosedUnlessTheRuleIsOff) {
    chapters->curZhangjieLevel = 3;
    Start();
    // Six pieces in seven slots.
    EXPECT_FALSE(equip->CheckCanEnterBattle());
    ASSERT_EQ(game::TipPop::Shown().size(), 1u);
    EXPECT_EQ(game::TipPop::Shown()[0].text, "携带装备数量不足");
    EXPECT_EQ(game::TipPop::Shown()[0].seconds, 0.5f);

    game::SettingManager::Instance()->equipLimit = false;
    equip->inSpaceEquipList->clear();
    EXPECT_TRUE(equip->CheckCanEnterBattle());
    game::SettingManager::Instance()->equipLimit = true;
    equip->inSpaceEquipList.Reset(Names(7, "匕首"));
    EXPECT_TRUE(equip->CheckCanEnterBattle());
    EXPECT_EQ(game::TipPop::Shown().size(), 1u);
}

TEST_F(EquipCollectionTest, SavedNamesTheCatalogueLacksAreKeptAndPassedOver) {
    const std::string gone = "旧时代的剑";
    equip->equipUnlockList.Reset({gone, "匕首"});
    equip->equipLevelDic.Reset({{gone, 4}, {"匕首", 2}});
    equip->equipFragCountDic.Reset({{gone, 1}, {"匕首", 50}});
    Start();
    int warnings = 0;
    for (const auto& line : engine::Log::Lines())
        warnings +=
            line.level == engine::LogLevel::Warning && line.text.find(gone) != std::string::npos;
    EXPECT_EQ(warnings, 1);

    // The default loadout takes catalogue pieces only.
    EXPECT_EQ(equip->inSpaceEquipList->front(), "匕首");
    EXPECT_FALSE(
        std::count(equip->inSpaceEquipList->begin(), equip->inSpaceEquipList->end(), gone));
    // Loops over the saved lists skip it; the least-owned quality-1 piece is a known one.
    EXPECT_NE(equip->GetMinFragEquip(1), gone);
    equip->GetRandomEquipFrag(1, 5);
    equip->UpdateTip();
    EXPECT_EQ(equip->GetEquipLevel(gone), 4);
    EXPECT_EQ(equip->GetResetRefund(gone).gold, 0);
    EXPECT_FALSE(AnyError());
    // The saved state still holds it, untouched.
    EXPECT_EQ(equip->equipUnlockList->front(), gone);
    EXPECT_EQ(equip->equipLevelDic->at(gone), 4);
    EXPECT_EQ(equip->equipFragCountDic->at(gone), 1);
}
