/*
 * Checks EquipManager's rules for owning, levelling, carrying and drawing pieces against a tiny
 * catalogue whose numbers can be worked out by hand. The fixture writes the catalogue straight
 * into the manager's parallel lists, builds the name lookups from them and then runs Init(), in
 * that order. A piece's position in those lists is the index the tests pass around: dagger 0,
 * sword 1, money bag 2, event piece 3. Tests then change the chapter, levels or loadout on the
 * shared managers and read the results back.
 */
#include "progression/equip_manager.h"

#include <set>

#include "economy/zhangjie_manager.h"
#include "tests/menu/manager_test_support.h"

using game::EquipManager;

namespace {

// One catalogue row. The entries of slots, posts and initial belong together by position. A number
// in posts is the 1-based slot of a follow-up trait and 0 means none: the dagger's first slot has
// {2}, so its follow-up is the second slot's trait.
struct Piece {
    std::string name;
    int rate;
    // 0 is open from the start, and -1 is opened by no chapter.
    int unlock;  // chapter that unlocks it
    bool shown;
    float weight;
    std::vector<float> atk;  // per level
    std::vector<std::string> slots;
    std::vector<std::vector<int32_t>> posts;
    std::vector<bool> initial;
    std::vector<std::string> base;
    std::vector<std::string> forms;
};

// A four-piece catalogue: a dagger with second forms, a sword, a money bag opened by
// chapter 2 and a hidden event piece.
struct EquipManagerTest : managertest::ManagerTest {
    EquipManager* equip = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        equip = EquipManager::Instance();
        // Slots 0 to 4 are the ordinary traits; slots 5 to 8 hold the follow-ups of the second
        // forms.
        Add({"匕首",
             1,
             0,
             true,
             10,
             {10, 12, 15},
             {"刺击", "连刺", "无", "无", "风之刃", "刃1", "刃2", "刃3", "刃4"},
             {{2}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}},
             {true, false, false, false, false, false, false, false, false},
             {"锋芒"},
             {"风之刃", "双刃"}});
        // Repeats one slot trait and the base trait of the dagger to exercise duplicates, and has
        // zero attack so that the shop's attackers-only pick must pass it over.
        Add({"长剑",
             2,
             0,
             true,
             20,
             {0, 0, 0},
             {"连刺", "剑气", "无", "无", "无"},
             {{2}, {0}, {0}, {0}, {0}},
             {true, true, false, false, false},
             {"锋芒", "无"},
             {"无", "无"}});
        Add({"钱袋",
             1,
             2,
             true,
             5,
             {1, 1, 1},
             {"聚财", "无", "无", "无", "无"},
             {{0}, {0}, {0}, {0}, {0}},
             {false, false, false, false, false},
             {},
             {"无", "无"}});
        Add({"秘宝",
             3,
             -1,
             false,
             1,
             {1, 1, 1},
             {"无", "无", "无", "无", "无"},
             {{0}, {0}, {0}, {0}, {0}},
             {false, false, false, false, false},
             {},
             {"无", "无"}});
        equip->equipMaxLevel = 3;
        // The outer index is the level step and the inner one is quality minus 1, so the sword
        // (quality 2) at step 1 costs 200 gold and 6 fragments.
        equip->upgradeCostGoldList = {{10, 20, 30}, {100, 200, 300}, {1000, 2000, 3000}, {0, 0, 0}};
        equip->upgradeCostFragList = {{1, 2, 3}, {5, 6, 7}, {9, 10, 11}, {13, 14, 15}};
        // The collection level that opens each slot: slot 0 at 1, slot 1 at 2, the rest at 3.
        equip->specificUnlockLevel = {1, 2, 3, 3, 3, 3, 3, 3, 3};
        equip->spriteListLv1 = {"p0_1", "p1_1", "p2_1", "p3_1"};
        equip->spriteListLv4 = {"p0_4", "p1_4", "p2_4", "p3_4"};
        equip->spriteListLv5_2 = {"p0_52", "p1_52", "p2_52", "p3_52"};
        ASSERT_TRUE(equip->BuildLookups());
        equip->Init();  // picture stages, unlocks at chapter 1, the default loadout
    }
    // Every list filled here must grow by one per call, or the later pieces' values would shift to
    // the wrong index. The lists are appended to, not cleared, so they have to be empty when
    // SetUp() starts.
    void Add(const Piece& p) {
        equip->nameList.push_back(p.name);
        equip->describeList.push_back(p.name + "的说明");
        equip->rateList.push_back(p.rate);
        equip->unlockParamList.push_back(p.unlock);
        equip->enableShowList.push_back(p.shown);
        equip->weightList.push_back(p.weight);
        equip->baseAtkList.push_back(p.atk);
        equip->mergeAtkList.push_back({1, 2, 4, 8, 16});
        equip->baseHpList.push_back({5, 6, 7});
        equip->mergeHpList.push_back({1, 1, 1, 1, 1});
        equip->baseCdList.push_back(2);
        equip->mergeCdList.push_back({1, 0.5f, 0.25f, 0.25f, 0.25f});
        equip->specificList.push_back(p.slots);
        equip->specificPostList.push_back(p.posts);
        equip->specificIsInitSpList.push_back(p.initial);
        equip->baseSpecificList.push_back(p.base);
        equip->doubleEquipNameList.push_back(p.forms);
        equip->elementList.push_back(4);
        equip->doubleEquipElementList.push_back({2, 6});
    }
    // Sets the field alone; new unlocks appear once InitEquipUnlockState() runs.
    static void SetChapter(int level) {
        game::ZhangjieManager::Instance()->curZhangjieLevel = level;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(EquipManagerTest, LookupsKeepTheFirstOwnerOfEachName) {
    EXPECT_EQ(equip->GetEquipIndex("钱袋"), 2);
    EXPECT_EQ(equip->GetEquipIndex("没有"), -1);
    ASSERT_TRUE(equip->GetPostSpecific("刺击"));
    EXPECT_EQ(*equip->GetPostSpecific("刺击"), Names{"连刺"});
    // The dagger lists it first with group "0", which makes no entry; the sword's counts.
    EXPECT_EQ(*equip->GetPostSpecific("连刺"), Names{"剑气"});
    EXPECT_FALSE(equip->GetPostSpecific("剑气"));
    // Both the dagger and the sword list this base trait, yet it is kept once, and the sword's "无"
    // placeholder is dropped.
    EXPECT_EQ(equip->allInitSpList, Names{"锋芒"});
    EXPECT_TRUE(equip->CheckIsInitSp("锋芒"));
    EXPECT_EQ(equip->doubleSpEquipIndexDic.at("双刃"), 0);
    EXPECT_FALSE(equip->doubleSpEquipIndexDic.contains("无"));
}

TEST_F(EquipManagerTest, CollectionLevelsOfOwnedHiddenAndShownPieces) {
    EXPECT_EQ(equip->GetEquipLevel("匕首"), 1);  // unlocked at start-up
    EXPECT_EQ(equip->GetEquipLevel("钱袋"), 0);  // shown, not owned
    EXPECT_EQ(equip->GetEquipLevel("秘宝"), 1);  // hidden pieces fight at level 1
    equip->SetEquipLevel("匕首", 9);
    // The read is capped at equipMaxLevel, which the fixture sets to 3.
    EXPECT_EQ(equip->GetEquipLevel("匕首"), 3);
    equip->UpgradeEquip("钱袋");
    EXPECT_EQ(equip->equipLevelDic->at("钱袋"), 1);
}

TEST_F(EquipManagerTest, ChaptersUnlockTheirPiecesOnceAndEventPiecesNever) {
    EXPECT_EQ(*equip->equipUnlockList, (Names{"匕首", "长剑"}));
    equip->SetEquipLevel("匕首", 3);
    // Being at chapter 3 means chapter 2 is passed, which is what the money bag waits for.
    SetChapter(3);
    equip->InitEquipUnlockState();
    EXPECT_EQ(*equip->equipUnlockList, (Names{"匕首", "长剑", "钱袋"}));
    EXPECT_EQ(equip->GetEquipLevel("匕首"), 3);  // a listed piece keeps its level
    EXPECT_EQ(equip->GetUnlockEquipName(2), Names{"钱袋"});
}

TEST_F(EquipManagerTest, TheLastChaptersPiecesWaitUntilEveryChapterIsPassed) {
    auto* chapters = game::ZhangjieManager::Instance();
    chapters->zhangjieWaveList = {10, 15};  // the money bag opens with chapter 2, the last
    SetChapter(2);
    chapters->curZhangjieWave = 14;
    equip->InitEquipUnlockState();
    EXPECT_FALSE(equip->equipLevelDic->contains("钱袋"));
    // With no third chapter to move on to, the last chapter counts as passed by its waves: 14 of
    // 15 is not enough, 15 is.
    chapters->curZhangjieWave = 15;
    equip->InitEquipUnlockState();
    EXPECT_EQ(equip->equipUnlockList->back(), "钱袋");
    EXPECT_EQ(equip->GetEquipLevel("钱袋"), 1);
}

TEST_F(EquipManagerTest, TheDefaultLoadoutAndItsSlots) {
    EXPECT_EQ(*equip->inSpaceEquipList, (Names{"匕首", "长剑"}));
    // The saved list is cut to the eight slots that can ever exist, even though chapter 1 gives
    // only six usable ones.
    equip->inSpaceEquipList.Reset(Names(10, "长剑"));
    equip->InitSpaceList();
    EXPECT_EQ(equip->inSpaceEquipList->size(), 8u);
    struct Case {
        int chapter, count;
    } cases[] = {{1, 6}, {2, 6}, {3, 7}, {5, 8}};
    for (auto c : cases) {
        SetChapter(c.chapter);
        EXPECT_EQ(equip->GetSpaceCount(), c.count) << c.chapter;
    }
    SetChapter(3);
    equip->inSpaceEquipList->resize(6);
    EXPECT_FALSE(equip->CheckInUseEquipIsFull());
    // The argument is the chapter just passed: 2 leads to chapter 3 and the seventh slot, 4 to
    // chapter 5 and the eighth.
    EXPECT_TRUE(equip->GetUnlockSpace(2));
    EXPECT_TRUE(equip->GetUnlockSpace(4));
    EXPECT_FALSE(equip->GetUnlockSpace(0));
    EXPECT_FALSE(equip->GetUnlockSpace(3));
}

TEST_F(EquipManagerTest, FragmentsAreSpentAllOrNothing) {
    EXPECT_FALSE(equip->UseEquipFrag("匕首", 1));  // no entry
    equip->GetEquipFrag("匕首", 4);
    EXPECT_FALSE(equip->UseEquipFrag("匕首", 5));
    EXPECT_EQ(equip->GetEquipFragCount("匕首"), 4);
    EXPECT_TRUE(equip->UseEquipFrag("匕首", 4));
    EXPECT_EQ(equip->GetEquipFragCount("匕首"), 0);
}

TEST_F(EquipManagerTest, ConsumedTotalsCountFromTheStepToLevelOne) {
    equip->SetEquipLevel("长剑", 3);  // quality 2: columns 0, 1 and 2
    EXPECT_EQ(equip->GetXiaohaoGoldCount("长剑"), 20 + 200 + 2000);
    EXPECT_EQ(equip->GetXiaohaoFragCount("长剑"), 2 + 6 + 10);
    EXPECT_EQ(equip->GetUpgradePrice(1, 1), 100);
    EXPECT_EQ(equip->GetUNeedFragCount(1, 1), 5);
}

TEST_F(EquipManagerTest, SecondFormsOpenAtTheFifthSlotsLevel) {
    EXPECT_EQ(equip->GetMaxMergeLevel(0), 4);
    equip->SetEquipLevel("匕首", 3);
    // The fifth slot opens at collection level 3, and with it merge level 5, where the second
    // forms begin.
    EXPECT_EQ(equip->GetMaxMergeLevel(0), 5);
    equip->SetEquipLevel("长剑", 3);
    EXPECT_EQ(equip->GetMaxMergeLevel(1), 4);  // no forms
    EXPECT_FALSE(equip->CheckHasDoubleEquip(1));
    EXPECT_EQ(equip->GetDoubleSpName(0, 2), "双刃");
    // The two groups alternate through slots 5 to 8: group 1 takes slots 5 and 7, group 2 takes 6
    // and 8.
    EXPECT_EQ(equip->GetDoublePostSpList("双刃", 1), (Names{"刃1", "刃3"}));
    EXPECT_EQ(equip->GetDoublePostSpList("双刃", 2), (Names{"刃2", "刃4"}));
    EXPECT_TRUE(equip->GetDoublePostSpList("双刃", 3).empty());
    EXPECT_TRUE(equip->GetDoublePostSpUnlockLevel(0).empty());
}

TEST_F(EquipManagerTest, BattleNumbersUseTheFirstLevelEntryForLevelsZeroAndOne) {
    EXPECT_EQ(equip->GetAttack(0, 0, 1), 10.f);
    EXPECT_EQ(equip->GetAttack(1, 0, 1), 10.f);
    // Level 3 reads 15 from the attack list and merge level 3 multiplies by 4, giving 60. The
    // cooldown two lines down is 2 times 0.5.
    EXPECT_EQ(equip->GetAttack(3, 0, 3), 60.f);
    EXPECT_EQ(equip->GetHp(2, 0, 1), 6.f);
    EXPECT_EQ(equip->GetCd(0, 2), 1.f);
}

TEST_F(EquipManagerTest, TraitPoolsFollowLevelsAndTheLoadout) {
    // Dagger at level 2: base trait, slots 0 and 1 open.
    equip->SetEquipLevel("匕首", 2);
    // Level 0 keeps the sword's traits out, so what follows comes from the dagger alone.
    equip->SetEquipLevel("长剑", 0);
    EXPECT_EQ(equip->GetCouldGetEquipSpecific(), (Names{"锋芒", "刺击", "连刺"}));
    equip->inSpaceEquipList.Reset(Names{"长剑"});
    equip->SetEquipLevel("长剑", 2);
    // Only the sword is carried: its base trait and its two flagged open slots.
    EXPECT_EQ(equip->GetInitEquipSpecific(), (Names{"锋芒", "连刺", "剑气"}));
    // The gold battle's list leaves out the base trait that the previous result began with.
    auto gold = equip->GetCouldGetEquipSpecificForGoldBattle();
    EXPECT_EQ(gold[0], (Names{"连刺", "剑气"}));
    EXPECT_TRUE(gold[1].empty());
}

TEST_F(EquipManagerTest, TheShopPickSkipsPiecesWithoutAttackAndOutsideTheLoadout) {
    SetChapter(3);
    equip->InitEquipUnlockState();  // the money bag joins at level 1
    equip->inSpaceEquipList.Reset(Names{"长剑", "钱袋"});
    std::set<int> attackers, any;
    // The carried pieces weigh 20 and 5, so 300 draws without the lighter one are too unlikely to
    // matter.
    for (int i = 0; i < 300; ++i) {
        attackers.insert(equip->GetEquipIndexByWeight({}, true));
        any.insert(equip->GetEquipIndexByWeight({}, false));
    }
    EXPECT_EQ(attackers, std::set<int>{2});  // the sword has no attack
    EXPECT_EQ(any, (std::set<int>{1, 2}));   // the dagger is not carried
    equip->inSpaceEquipList.Reset(Names{});
    // Index 0 is a fallback here, not a pick: the dagger is not carried either.
    EXPECT_EQ(equip->GetEquipIndexByWeight({}, false), 0);  // all weights 0
}

TEST_F(EquipManagerTest, CardPicturesByStageAndForm) {
    EXPECT_EQ(equip->GetEquipUISprite("匕首", 0, 0), "p0_1");
    EXPECT_EQ(equip->GetEquipUISprite("匕首", 1, 0), "p0_1");
    EXPECT_EQ(equip->GetEquipUISprite("长剑", 6, 2), "p1_52");
    EXPECT_EQ(equip->GetHeadUISprite("钱袋", 0), "p2_4");
    EXPECT_EQ(equip->GetHeadUISprite("钱袋", 3), "");
}

TEST_F(EquipManagerTest, RandomFragmentsGoToUnlockedShownPiecesOfTheQuality) {
    // All three fragments fall to the dagger and merge into one entry. The returned key carries
    // the "[碎片]" suffix, while the stored count uses the plain name.
    auto granted = equip->GetRandomEquipFrag(1, 3);
    EXPECT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted.at("匕首[碎片]"), 3);  // the money bag is still locked
    EXPECT_EQ(equip->GetEquipFragCount("匕首"), 3);
    // The only quality-3 piece is the hidden one, which is never unlocked.
    EXPECT_EQ(equip->GetEquipNameByRandom(3), "匕首");  // no candidate: the first piece
}
