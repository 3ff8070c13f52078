/*
 * Drives HeadManager through its avatar and frame records, its reward dot and its region choice.
 * HeadManagerTest feeds InintData a table of three avatars and three frames, after which the tests
 * call UpdateHead, ReceiveFrame or UpdateRed and read the public record maps back. Some tests
 * write those maps directly to stand for saved progress, and where that happens before the load it
 * affects the resulting order. PrvinceTest builds on the same fixture, adding the page's nodes and
 * a fake HTTP transport, so a region choice can be followed from the click through the request to
 * the saved result.
 */
#include "menu/head_manager.h"

#include "core/save_local_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "economy/money_manager.h"
#include "engine/io/http_fake.h"
#include "engine/io/settings.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "online/rank_manager.h"
#include "progression/equip_manager.h"
#include "tests/menu/manager_test_support.h"

using game::FrameInfo;
using game::HeadManager;

namespace {

struct HeadManagerTest : managertest::ManagerTest {
    HeadManager* head = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        // Taken after the base SetUp, which shuts the engine down, so the pointer belongs to the
        // freshly reset run.
        head = HeadManager::Instance();
    }
    // Avatars: 匕首 merge avatar (3 merges), 匕首 form 1 (drop), 长剑 merge avatar (2).
    bool Load() {
        // Columns run in parallel, one entry per avatar. An avatar's key is its name, an
        // underscore and the second column, so the two 匕首 rows become 匕首_0 and 匕首_1. The third
        // column tells merge (1) from drop (2), 50 is the gem reward, and {3, 0, 2} are the merge
        // targets, with 0 for the drop. The last three lists describe the frames, whose ranges
        // "1_1", "2_3" and "4_6" cover ranks 1 to 6 without a gap.
        return head->InintData({"匕首", "匕首", "长剑"}, {0, 1, 0}, {1, 2, 1}, 50, {3, 0, 2},
                               {"f1", "f2", "f3"}, {1, 1, 1}, {"1_1", "2_3", "4_6"});
    }
    // Reads the keys in the map's own iteration order, so the tests that use it rely on headInfos
    // keeping the order it was built in rather than sorting by key.
    std::vector<std::string> HeadOrder() const {
        std::vector<std::string> keys;
        for (const auto& [key, info] : head->headInfos) keys.push_back(key);
        return keys;
    }
};

}  // namespace

TEST_F(HeadManagerTest, AFreshManagerHoldsTheSaveDefaults) {
    EXPECT_EQ(head->headId, "默认");
    EXPECT_EQ(head->frameId, "默认");
    EXPECT_EQ(head->userName, "行脚老客");
    EXPECT_EQ(head->prvince, 0);
    EXPECT_TRUE(head->recordHeadPress->empty());
    EXPECT_TRUE(head->recordHeadFrameReward->empty());
}

// The record is written before Load because the load itself sorts the list. 长剑_0 has 2 merges
// against a target of 2, so it moves from last to first while the two locked avatars keep their
// table order. 匕首_1 stays locked although its target is 0: without a record entry a drop avatar is
// not owned.
TEST_F(HeadManagerTest, RecordsListTheUnlockedAvatarsFirst) {
    (*head->recordHeadPress)["长剑_0"] = 2;
    ASSERT_TRUE(Load());
    EXPECT_EQ(HeadOrder(), (std::vector<std::string>{"长剑_0", "匕首_0", "匕首_1"}));
    EXPECT_EQ(head->headInfos.at("匕首_0")->gemCount, 50);
    EXPECT_EQ(head->frameInfos.size(), 3u);
}

// Both rows produce the key 匕首_0. The whole table is refused rather than just the second row: the
// map stays empty and the logged error names the clashing key.
TEST_F(HeadManagerTest, TwoAvatarsWithOneKeyAreRefused) {
    EXPECT_FALSE(head->InintData({"匕首", "匕首"}, {0, 0}, {1, 1}, 5, {1, 1}, {}, {}, {}));
    EXPECT_TRUE(head->headInfos.empty());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "匕首_0"));
}

// The target is 3, so two merges leave unlockHeads empty and the third adds the avatar. A fourth
// still raises the record to 4, but the text caps the progress and shows 3/3. Anything that
// compares the record with the target must therefore expect values above it.
TEST_F(HeadManagerTest, MergesCountOnPastTheTargetAndUnlockOnReachingIt) {
    ASSERT_TRUE(Load());
    head->UpdateHead("匕首", 0);
    head->UpdateHead("匕首", 0);
    EXPECT_EQ(head->unlockHeads.size(), 0u);
    head->UpdateHead("匕首", 0);
    ASSERT_EQ(head->unlockHeads.size(), 1u);
    EXPECT_EQ(head->unlockHeads[0]->id, "匕首");
    EXPECT_TRUE(head->HaveRed());  // its gems are not claimed yet
    head->UpdateHead("匕首", 0);
    EXPECT_EQ(head->recordHeadPress->at("匕首_0"), 4);
    EXPECT_EQ(head->headInfos.at("匕首_0")->GetInfo(4),
              "累计战斗中合成4级匕首<color=green>3/3</color>次后解锁");
    // Listing the key here marks its gems as claimed. The record is changed directly, so UpdateRed
    // has to run before HaveRed is asked again.
    head->recordHeadReward->push_back("匕首_0");
    head->UpdateRed();
    EXPECT_FALSE(head->HaveRed());
}

// For a drop avatar the presence of the entry means ownership, and its value stays 0 even after a
// second UpdateHead. Code that tests the value instead of the entry would take an owned drop for a
// locked one.
TEST_F(HeadManagerTest, ADropAvatarIsOwnedByItsEntryAndNeverRecounted) {
    ASSERT_TRUE(Load());
    head->UpdateHead("匕首", 1);
    EXPECT_EQ(head->recordHeadPress->at("匕首_1"), 0);
    EXPECT_EQ(head->headInfos.begin()->first, "匕首_1");  // unlocked, so listed first
    head->UpdateHead("匕首", 1);
    EXPECT_EQ(head->recordHeadPress->at("匕首_1"), 0);
    // A name that is not in the loaded table is ignored and leaves no record behind.
    head->UpdateHead("没有的装备", 0);
    EXPECT_FALSE(head->recordHeadPress->contains("没有的装备_0"));
}

TEST_F(HeadManagerTest, WeeklyRanksFindTheirFrame) {
    ASSERT_TRUE(Load());
    // Rank 7 lies outside all three loaded ranges, so no frame is recorded and the dot stays dark.
    // Rank 3 below falls within "2_3" and yields f2.
    head->ReceiveFrame(7);
    EXPECT_TRUE(head->recordHeadFramePress->empty());
    EXPECT_FALSE(head->HaveRed());
    head->ReceiveFrame(3);
    EXPECT_TRUE(head->recordHeadFramePress->contains("f2"));
    EXPECT_TRUE(head->HaveRed());  // a newly owned frame lights the dot once
    head->UpdateRed();
    EXPECT_FALSE(head->HaveRed());
    // Owned frames come first, as owned avatars do: f2 was second in the table and now leads.
    EXPECT_EQ(head->frameInfos.begin()->first, "f2");
}

// A range is written "low_high" with both ends included: "2_3" takes rank 3, while "4_6" refuses
// 7. The animation name follows the range and not the rank passed in, so "1_1" keeps 1txbk even
// for the refused rank 2. A text that is no range, such as "bad", accepts nothing instead of
// failing.
TEST_F(HeadManagerTest, FrameRangesAndAnimationNames) {
    struct Case {
        const char* range;
        int rank;
        bool receives;
        const char* tx;
    } cases[] = {{"1_1", 1, true, "1txbk"}, {"1_1", 2, false, "1txbk"}, {"2_3", 3, true, "2txbk"},
                 {"4_6", 4, true, "3txbk"}, {"4_6", 7, false, "3txbk"}, {"7_9", 8, true, ""},
                 {"bad", 1, false, ""}};
    for (const auto& c : cases) {
        FrameInfo frame;
        frame.rankIndex = c.range;
        EXPECT_EQ(frame.isCanReceive(c.rank), c.receives) << c.range << " " << c.rank;
        EXPECT_EQ(frame.GetTXAnimatarName(), c.tx) << c.range;
    }
    // The static variant takes a number directly. 3 and 6 are the upper ends of "2_3" and "4_6"
    // and give the numbers those ranges have above, and 0 counts with the first range.
    EXPECT_EQ(FrameInfo::GetRewardAnimatarName(0), "1");
    EXPECT_EQ(FrameInfo::GetRewardAnimatarName(3), "2");
    EXPECT_EQ(FrameInfo::GetRewardAnimatarName(6), "3");
    EXPECT_EQ(FrameInfo::GetRewardAnimatarName(7), "");
}

// The expiry part is added only while the frame is in the record. It counts the days up to Sunday:
// 4 from Wednesday the 7th to Sunday the 11th, and 0 on Sunday itself. The text is worked out at
// each call, so moving the clock is enough to change it.
TEST_F(HeadManagerTest, AnOwnedFrameTellsTheDaysLeftInTheWeek) {
    ASSERT_TRUE(Load());
    const FrameInfo& frame = *head->frameInfos.at("f1");
    std::string base =
        "本周至少通关1次全国大赛挑战，且所在地区结算时排名第<color=green>1</"
        "color>时获得，有效期一周";
    EXPECT_EQ(frame.GetInfo(), base);
    head->recordHeadFramePress->insert("f1", 0);
    EXPECT_EQ(frame.GetInfo(), base + ", <color=green>4天</color>后过期");  // Wednesday
    SetClock("2026-01-11T12:00:00Z");                                       // Sunday
    EXPECT_EQ(frame.GetInfo(), base + ", <color=green>0天</color>后过期");
}

// The merge avatar's record is filled up to its target, here 2 for 长剑_0, and the drop avatar and
// the frames are unlocked too. No reward is marked as claimed, which is why the dot lights.
TEST_F(HeadManagerTest, UnlockAllHeadMakesEveryRewardClaimable) {
    ASSERT_TRUE(Load());
    head->UnlockAllHead();
    EXPECT_EQ(head->unlockHeads.size(), 3u);
    EXPECT_EQ(head->unlockFrames.size(), 3u);
    EXPECT_EQ(head->recordHeadPress->at("长剑_0"), 2);
    EXPECT_TRUE(head->HaveRed());
}

TEST_F(HeadManagerTest, PicturesFallBackToTheDefaultAvatar) {
    ASSERT_TRUE(Load());
    head->defaultHead = "head_default";
    // The equipment lists are parallel and BuildLookups must follow their assignment. 长剑 is
    // second, so its picture is changjian_4, and its rate of 3 picks the third background, bg3:
    // rates count from 1.
    auto* equip = game::EquipManager::Instance();
    equip->nameList = {"匕首", "长剑"};
    equip->rateList = {1, 3};
    equip->spriteListLv4 = {"bishou_4", "changjian_4"};
    ASSERT_TRUE(equip->BuildLookups());
    game::MoneyManager::Instance()->rewardBgSpriteArr = {"bg1", "bg2", "bg3"};
    EXPECT_EQ(head->HeadIcon(), "head_default");
    head->headId = "长剑_0";
    EXPECT_EQ(head->HeadIcon(), "changjian_4");
    EXPECT_EQ(head->HeadIconBg(), "bg3");
    // A key that the loaded table lacks falls back to the default picture, as the initial id 默认
    // does above.
    EXPECT_EQ(head->GetUserHead("新表才有_0"), "head_default");
}

namespace {

// The region page over the paths it uses, against a scripted rank service.
struct PrvinceTest : HeadManagerTest {
    engine::Text* label = nullptr;
    void SetUp() override {
        // The base SetUp has to come first: it shuts the engine down and creates the scene that
        // the nodes below are put into.
        HeadManagerTest::SetUp();
        engine::GameObject::Create("Tools")->AddComponent<game::ToolManager>();
        game::SaveLocalManager::Instance()->InitSaveData();
        label = Node("Pop/headPop/content/prvinceText")->AddComponent<engine::Text>();
        for (const char* pop : {"Pop/prvincePop", "Pop/prvinceTipPop"})
            Node(std::string(pop) + "/content/closeBtn")->AddComponent<engine::Button>();
        Node("Pop/prvincePop/content/scrollView/Viewport/Content");
        Node("Pop/prvinceTipPop/content/btn")->AddComponent<engine::Button>();
        engine::GameObject* cell = Node("templates/cell");
        cell->AddComponent<engine::Button>();
        Node("templates/cell/Text")->AddComponent<engine::Text>();
        head->prvinceCell = cell;
        engine::GameObject* tip = Node("tip");
        engine::GameObject::Create("text", tip)->AddComponent<engine::Text>();
        tip->SetActive(false);
        game::TipPop::Instance()->tip = tip;
        // Runs only after the label, both pop-ups and the cell template exist.
        head->Init();
        engine::Settings::Set("game_backend_url", "http://rank");
        fake = std::make_shared<engine::FakeHttpTransport>();
        // The path must match the base address set above plus the service's own route, or the
        // request would miss this scripted answer. Code 0 is the accepting reply.
        fake->On("POST", "http://rank/game/rank/player/province/change",
                 engine::HttpResult::FromStatus(200, R"({"code": 0, "msg": "ok", "res": null})"));
        engine::Http::SetTransport(fake);
        game::RankManager::Instance()->Awake();  // reads the service address
    }
    // The transport is set globally, so it is reset here to keep the fake from reaching other
    // tests.
    void TearDown() override {
        engine::Http::Reset();
        HeadManagerTest::TearDown();
    }
    std::shared_ptr<engine::FakeHttpTransport> fake;
    // Node creates whatever is missing, so a mistyped name yields a new active object instead of
    // null.
    static engine::GameObject* Pop(const char* name) { return Node(std::string("Pop/") + name); }
    // On a mistyped path this returns null, because the node made for it carries no button.
    static engine::Button* ButtonAt(const char* path) {
        return Node(path)->GetComponent<engine::Button>();
    }
};

}  // namespace

TEST_F(PrvinceTest, EveryAcceptedChangeCountsMovesClosesBothAndSaves) {
    head->ShowPrvinceView();
    engine::GameObject* list = Node("Pop/prvincePop/content/scrollView/Viewport/Content");
    // Region ids count from 1 while children count from 0: child 2 is region 3, and 其他 at child 34
    // is region 35.
    ASSERT_EQ(list->childCount(), 35u);
    EXPECT_EQ(list->child(34)->Find("Text")->GetComponent<engine::Text>()->text(), "其他");
    // Region 3, confirmed twice before any answer: two requests wait.
    fake->Hold(true);
    list->child(2)->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(Pop("prvinceTipPop")->activeSelf());
    ButtonAt("Pop/prvinceTipPop/content/btn")->onClick.Invoke();
    ButtonAt("Pop/prvinceTipPop/content/btn")->onClick.Invoke();
    Frames(1);
    std::vector<std::string> changes;
    // Only the region changes are collected, so other requests to the service cannot upset the
    // count.
    for (const auto& r : fake->requests())
        if (r.url.ends_with("/province/change")) changes.push_back(r.body);
    EXPECT_EQ(changes, std::vector<std::string>(2, R"({"province_id":3})"));
    // Nothing is applied when a request is sent; the region and the count wait for the answer.
    EXPECT_EQ(head->prvince, 0);
    EXPECT_EQ(head->prvinceCount, 0);
    int pushes = game::SaveLocalManager::Instance()->pushCount();
    // Both answers accept: each counts (the limits are tested at the pick) and pushes.
    fake->Release();
    Frames(1);
    // Both answers count, although the second one sets the same region again.
    EXPECT_EQ(head->prvinceCount, 2);
    EXPECT_EQ(head->prvince, 3);
    EXPECT_TRUE(head->haveChoiceProvince);
    EXPECT_EQ(label->text(), "地区: " + game::RankManager::Instance()->provinceMap.at(3));
    EXPECT_FALSE(Pop("prvincePop")->activeSelf());
    EXPECT_FALSE(Pop("prvinceTipPop")->activeSelf());
    EXPECT_EQ(game::SaveLocalManager::Instance()->pushCount(), pushes + 2);
    // The closed list is checked one frame later, by which time its cells are gone.
    Frames(1);
    EXPECT_EQ(list->childCount(), 0u);
}

// The Saturday row meets both the daily limit and the weekend rule, and the limit's tip wins. A
// count of 4 still passes and 5 does not. The weekend rule spares a player who has never changed
// region. Picking the current region leaves the list open for another choice, whereas the other
// two refusals close it.
TEST_F(PrvinceTest, ThePickRefusesTheCurrentRegionThenTheDailyLimitThenTheWeekend) {
    struct Case {
        const char* what;
        int current, count;
        bool everChanged;
        const char* day;  // 2026-01-10 is a Saturday
        const char* tip;
        bool listOpen, confirmation;
    } cases[] = {
        {"the current region", 3, 0, false, "2026-01-07T12:00:00Z", "不能选择你当前所在的地区",
         true, false},
        {"the sixth change", 1, 5, true, "2026-01-10T12:00:00Z", "每天只能修改5次地区", false,
         false},
        {"a weekend after a change", 1, 2, true, "2026-01-11T12:00:00Z", "每周六、日不你能更换地区",
         false, false},
        {"a weekend, never changed", 0, 0, false, "2026-01-11T12:00:00Z", nullptr, true, true},
        {"a Friday", 1, 4, true, "2026-01-09T12:00:00Z", nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetClock(c.day);
        head->prvince = c.current;
        head->prvinceCount = c.count;
        head->haveChoiceProvince = c.everChanged;
        // Rows that succeed leave the confirmation open, so it is hidden before each row to keep
        // an earlier result from showing through.
        Pop("prvinceTipPop")->SetActive(false);
        game::TipPop::ClearShown();
        game::TipPop::RecordShown(true);
        head->ShowPrvinceView();
        head->ChoosePrvince(3, "三");
        const auto& shown = game::TipPop::Shown();
        if (c.tip) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.tip);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(Pop("prvincePop")->activeSelf(), c.listOpen);
        EXPECT_EQ(Pop("prvinceTipPop")->activeSelf(), c.confirmation);
        game::TipPop::RecordShown(false);
        Frames(1);
    }
}
