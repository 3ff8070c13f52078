// The rank client against a scripted transport: addresses and headers, the serial
// queues and their repeats, the player-ranking refresh, the pass report, the region
// change, the region check before a run, the weekly reward and the own entry.
#include <gtest/gtest.h>

#include "core/save_local_manager.h"
#include "engine/base/log.h"
#include "engine/io/http_fake.h"
#include "engine/io/settings.h"
#include "engine/io/sprite_pictures.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/widgets.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"
#include "online/rank_manager.h"
#include "platform/sdk_manager.h"
#include "platform/taptap_adapter.h"
#include "tests/menu/manager_test_support.h"
#include "tests/support/png_bytes.h"

using namespace game;

namespace {

// The routes below spell this base out in full, so a change here must be made in their addresses
// too.
constexpr const char* kBase = "http://rank";

// Wraps a result in the service's envelope. HTTP status is 200 throughout; code is the service's
// own verdict inside the body, so a refusal is Reply("null", 1), while a transport or HTTP failure
// needs another HttpResult. res is pasted in as raw JSON: "null" becomes a JSON null, and a text
// value would have to bring its own quotes.
engine::HttpResult Reply(const std::string& res, int code = 0) {
    return engine::HttpResult::FromStatus(
        200, R"({"code": )" + std::to_string(code) + R"(, "msg": "m", "res": )" + res + "}");
}

// Shared ground of the rank tests. A call on rank goes through engine::Http into fake, which
// records the request and answers from the routes set with On or Otherwise; Frames then lets
// replies, queues and repeats move on. The pointers refer to the managers' single instances, so
// tests set state directly on them before a call.
struct RankClientTest : managertest::ManagerTest {
    std::shared_ptr<engine::FakeHttpTransport> fake;
    RankManager* rank = nullptr;
    HeadManager* head = nullptr;

    void SetUp() override {
        ManagerTest::SetUp();
        engine::RegisterUiComponents();
        MainManager::Instance()->SetEnabled(false);  // no start-up of every manager
        engine::Settings::Set("game_backend_url", kBase);
        engine::Settings::Set("app_id", "app1");
        // The cast is unchecked and needs the adapter to be the TapTap one here. This id goes out
        // as the openid header and is how the player recognises his own row in a ranking.
        static_cast<TapTapAdapter*>(SDKManager::Instance()->adapter.get())->uID = "me";
        fake = std::make_shared<engine::FakeHttpTransport>();
        // Transport and fixture share the fake, so a test can read the requests and change the
        // routes while the client is using it.
        engine::Http::SetTransport(fake);
        rank = RankManager::Instance();
        head = HeadManager::Instance();
    }
    void TearDown() override {
        // Many routes capture locals of the test body by reference. Those are gone by now, so no
        // request may reach a route from here on.
        engine::Http::Reset();
        ManagerTest::TearDown();
    }
    // Lists the attempts in the order they were sent as "METHOD address". A repeat is a request of
    // its own, so a call that failed once shows up twice.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& r : fake->requests()) out.push_back(r.method + " " + r.url);
        return out;
    }
    // Starts the three queues without the rest of Init.
    void StartQueues() {
        // Region details, the player ranking and avatar pictures are only served while these
        // routines run, so tests of those call this first. Direct requests such as the weekly
        // reward or the region change do without it.
        rank->StartRoutine(rank->DownSelfTask());
        rank->StartRoutine(rank->DownProvinceTask());
        rank->StartRoutine(rank->DownAvatarTask());
    }
    // Region(7, 20) gives id 7, name "r7" and rate 20; fields not named here keep their defaults.
    static Get_RankPrvinceData Region(int32_t id, float rate = 0) {
        return {
            .province_id = id, .province_name = "r" + std::to_string(id), .completion_rate = rate};
    }
    static engine::GameObject* ButtonNode(std::string_view path) {
        engine::GameObject* node = Node(path);
        // Node hands back the same object for a path already made, so the check keeps a second
        // call from stacking another button on it. Tests rely on this when they look the button up
        // again to press it.
        if (!node->GetComponent<engine::Button>()) node->AddComponent<engine::Button>();
        return node;
    }
};

}  // namespace

TEST_F(RankClientTest, AddressesHeadersAndBodiesAsTheServiceReadsThem) {
    // Answers whatever no route matches, so the test can look at addresses without listing them.
    fake->Otherwise([](const engine::HttpRequest&) { return Reply("null"); });
    rank->GetProvinceRankData(nullptr);
    // The second value holds the characters that would break a query: & becomes %26, = becomes
    // %3D, the space %20 rather than a plus, and 中 its three UTF-8 bytes. Left as they are, the &
    // would start a third entry.
    rank->CommonGetRequest<engine::OrderedJson>("/p", {{"a", "1"}, {"b", "x&y=z 中"}}, nullptr,
                                                nullptr);
    head->userName = "名字";
    head->prvince = 7;
    rank->PsotPassLevelUploadData(true, 1000, 2000, nullptr);
    // No frame has run yet, so the calls send at once. The assertion stops the test here if a
    // request is missing, as the lines below index into the list.
    ASSERT_EQ(fake->requests().size(), 3u);
    const auto& get = fake->requests()[0];
    EXPECT_EQ(get.url, "http://rank/game/rank/province/get");  // no "?" without entries
    EXPECT_EQ(get.HeaderValue("openid"), "me");
    EXPECT_EQ(get.HeaderValue("appid"), "app1");
    // Values are percent-encoded, and nothing trails the last one.
    EXPECT_EQ(fake->requests()[1].url, "http://rank/p?a=1&b=x%26y%3Dz%20%E4%B8%AD");
    const auto& post = fake->requests()[2];
    EXPECT_EQ(post.url, "http://rank/game/rank/player/report");
    EXPECT_EQ(post.HeaderValue("Content-Type"), "application/json");
    EXPECT_EQ(post.HeaderValue("openid"), "me");
    // The body is compared byte for byte, which fixes the order of the keys as well. player_extra
    // is a JSON document carried as a string, hence its escaped quotes; headId and frameId show
    // the defaults, since the test sets neither.
    EXPECT_EQ(post.body,
              R"({"player_name":"名字","player_extra":"{\"avatarUrl\":\"\",\"headId\":\"默认\",)"
              R"(\"frameId\":\"默认\",\"openid\":\"me\"}","is_completed":true,"province_id":7,)"
              R"("starting_timestamp":1000,"completion_timestamp":2000})");
    EXPECT_EQ(rank->passCacheCount, 1);  // at once, before any reply
}

TEST_F(RankClientTest, QueuesServeOneItemAtATimeAndGoOnAfterAFailure) {
    // The route reads this by reference, so the test changes the service's condition between
    // frames without registering the route again.
    int status = 500;
    std::vector<int32_t> arrived;
    fake->On("GET", "http://rank/game/rank/province/blocks/get*",
             [&](const engine::HttpRequest& r) {
                 // Only region 1 ever fails. Regions 2 and 3 succeed whatever the status is, so
                 // any delay of theirs comes from the queue and not from their own replies.
                 if (r.url.ends_with("=1") && status != 200)
                     return engine::HttpResult::FromStatus(status, "down");
                 return Reply(R"({"ranking": []})");
             });
    StartQueues();
    for (int32_t id : {1, 2, 3})
        rank->GetProvinceRankDetailData(
            id, [&arrived, id](const Get_RankPrvinceDetailData&) { arrived.push_back(id); });
    Frames(3);
    EXPECT_EQ(fake->requests().size(), 1u);  // the first item fails and holds its queue
    // Sixty frames make a second, so this is the 5 s wait plus a few frames for the next items.
    // The repeat of region 1 fails again, yet the queue moves on: it waits for one repeat to go
    // out, not for a success. From then on region 1 repeats beside the queue.
    Frames(5 * 60 + 6);
    // 5 s later its repeat goes out and the queue goes on with the next item.
    std::vector<std::string> want = {"GET http://rank/game/rank/province/blocks/get?province_id=1",
                                     "GET http://rank/game/rank/province/blocks/get?province_id=1",
                                     "GET http://rank/game/rank/province/blocks/get?province_id=2",
                                     "GET http://rank/game/rank/province/blocks/get?province_id=3"};
    EXPECT_EQ(Sent(), want);
    EXPECT_EQ(arrived, (std::vector<int32_t>{2, 3}));
    status = 404;  // a client error is repeated as well
    Frames(5 * 60 + 6);
    EXPECT_EQ(fake->requests().size(), 5u);
    status = 200;
    Frames(5 * 60 + 6);
    // Region 1 comes last although it was asked for first: its callback runs only when the sixth
    // request succeeds.
    EXPECT_EQ(arrived, (std::vector<int32_t>{2, 3, 1}));
    // Ten seconds would hold two more repeats, so an unchanged count shows that a success ends
    // them.
    Frames(10 * 60);
    EXPECT_EQ(fake->requests().size(), 6u);
}

TEST_F(RankClientTest, ANewerCallReplacesTheSameRequestsWaitingRepeat) {
    fake->Otherwise(
        [](const engine::HttpRequest&) { return engine::HttpResult::ConnectionFailed("offline"); });
    rank->ReceiveWeekReward(nullptr);
    Frames(2);
    rank->ReceiveWeekReward(nullptr);    // its repeat is waiting: this one replaces it
    rank->GetProvinceRankData(nullptr);  // another request keeps its own repeat
    Frames(2);
    // Long enough for one repeat of a request but not for two. Had the first reward call kept its
    // own repeat, six requests would have gone out instead of five.
    Frames(5 * 60 + 2);
    // Two first attempts of the reward, then one repeat of each request.
    EXPECT_EQ(fake->requests().size(), 5u);
    size_t rewards = 0;
    for (const auto& line : Sent()) rewards += line.ends_with("/province/reward");
    EXPECT_EQ(rewards, 3u);
}

TEST_F(RankClientTest, TheSelfRefreshWaitsFiveMinutesAndDropsAnOlderRefreshsPages) {
    // Builds one page of the ranking: a single row with the given name, and the player's own
    // standing beside it. Different names and standings tell later which page was stored.
    auto page = [](const char* name, int rank) {
        return Reply(std::string(R"({"ranking_player": [{"player_name": ")") + name +
                     R"("}], "player": {"player_rank": )" + std::to_string(rank) + "}}");
    };
    bool firstDown = true;
    fake->On("GET", "http://rank/game/rank/player/get?start_ranking=1&end_ranking=50",
             [&](const engine::HttpRequest&) {
                 return firstDown ? engine::HttpResult::FromStatus(502, "") : page("a", 3);
             });
    fake->On("GET", "http://rank/game/rank/player/get?start_ranking=51&end_ranking=100",
             [&](const engine::HttpRequest&) { return page("b", 4); });
    StartQueues();
    // One refresh asks for two pages, places 1 to 50 and 51 to 100. The first fails, and so does
    // its repeat 5 s later, after which the queue reaches the second page.
    rank->RequestSelf();
    Frames(5 * 60 + 6);
    // The first page failed: the second page's rows come first, its standing with them.
    ASSERT_EQ(rank->rankPlayerInfo.ranking_player.size(), 1u);
    EXPECT_EQ(rank->rankPlayerInfo.ranking_player[0].player_name, "b");
    EXPECT_EQ(rank->rankPlayerInfo.player->player_rank, 4);

    rank->passCacheCount = 2;
    // The first page is still being repeated, but its next attempt is seconds away. Within two
    // frames a higher count could only come from the call below.
    size_t sent = fake->requests().size();
    rank->RequestSelf();  // within 300 s of game time: nothing
    Frames(2);
    EXPECT_EQ(fake->requests().size(), sent);
    // A refresh that is turned down must leave the counter alone as well; only one that really
    // starts sets it to zero.
    EXPECT_EQ(rank->passCacheCount, 2);

    // A new refresh after 300 s; the old refresh's first page lands during it.
    Frames(300 * 60);
    // Set before the call, so the first page now succeeds for whoever asks for it.
    firstDown = false;
    rank->RequestSelf();
    EXPECT_EQ(rank->passCacheCount, 0);
    Frames(5 * 60 + 6);
    std::vector<std::string> names;
    for (const auto& row : rank->rankPlayerInfo.ranking_player) names.push_back(row.player_name);
    // The new refresh begins with an empty list and puts the first page ahead of the second. A
    // further "a" or "b" would mean that rows of the earlier refresh were kept.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RankClientTest, PassReportHandsTheRowByReplyCode) {
    // Region 7 stands twice on purpose: the first match counts, so the position is 2 and the
    // fetched rate is 20, not 30. Positions start at 1, which leaves 0 free to mean that no
    // callback came.
    rank->rankProvinceInfo = std::vector{Region(3, 10), Region(7, 20), Region(7, 30)};
    head->prvince = 7;
    // The position always comes from the ranking fetched earlier; the code decides where the row
    // comes from. Code 0 gives the reply's rate of 55, code 6 the fetched 20. Code 6 counts only
    // when the first attempt gets through: after a failed one nothing is handed over.
    struct Case {
        const char* name;
        int code;
        bool afterFailure;
        int wantPosition;  // 0: no callback
        float wantRate;
    } cases[] = {
        {"code 0 hands the reply's row", 0, false, 2, 55},
        {"code 6 hands the row fetched at start-up", 6, false, 2, 20},
        {"another code hands nothing", 3, false, 0, 0},
        {"code 6 after a transport failure hands nothing", 6, true, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting as true means the failure is already spent, so the first request gets the
        // reply. With afterFailure it starts as false, the first attempt fails, and the repeat
        // gets the reply.
        bool failed = !c.afterFailure;
        // Registered anew in each round because the handler refers to this round's failed and c,
        // which end with the round. The new route has to take the place of the old one.
        fake->On("POST", "http://rank/game/rank/player/report", [&](const engine::HttpRequest&) {
            if (!failed) {
                failed = true;
                return engine::HttpResult::ConnectionFailed("offline");
            }
            return Reply(R"({"province_id": 7, "completion_rate": 55})", c.code);
        });
        int position = 0;
        float rate = 0;
        rank->PsotPassLevelUploadData(false, 1, 2, [&](int32_t p, const Get_RankPrvinceData& row) {
            position = p;
            rate = row.completion_rate;
        });
        // Six seconds cover the 5 s wait before a repeat, which the last case needs.
        Frames(6 * 60);
        EXPECT_EQ(position, c.wantPosition) << c.name;
        EXPECT_FLOAT_EQ(rate, c.wantRate) << c.name;
    }
    EXPECT_EQ(rank->passCacheCount, 0);  // failed runs count nothing
    // Without a ranking, or without the player's region in it: not found.
    for (auto ranking : {std::optional<std::vector<Get_RankPrvinceData>>{},
                         std::optional{std::vector<Get_RankPrvinceData>{}},
                         std::optional{std::vector{Region(1)}}}) {
        // The player is still in region 7, while the ranking is in turn absent, empty, or holds
        // region 1 alone. The reply has code 0, so only the missing row can hold the callback
        // back.
        rank->rankProvinceInfo = ranking;
        fake->On("POST", "http://rank/game/rank/player/report", Reply("{}", 0));
        bool called = false;
        rank->PsotPassLevelUploadData(true, 1, 2,
                                      [&](int32_t, const Get_RankPrvinceData&) { called = true; });
        Frames(2);
        EXPECT_FALSE(called);
    }
}

TEST_F(RankClientTest, ARegionChangeRunsItsCallbackBeforeTheFlagAndOnlyOnCodeZero) {
    // The service's verdict, read by the route at each request. With 1 the HTTP exchange succeeds,
    // yet neither the callback nor the flag may follow.
    int code = 1;
    fake->On("POST", "http://rank/game/rank/player/province/change",
             [&](const engine::HttpRequest&) { return Reply("null", code); });
    int ran = 0;
    rank->UserChangeProvince(5, [&] { ++ran; });
    Frames(2);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(head->haveChoiceProvince);
    code = 0;
    // Starts as true so that the check for false below proves two things: the callback ran, and
    // the flag was still unset when it did. Code in the callback can therefore still tell a first
    // choice from a later one.
    bool flagInCallback = true;
    rank->UserChangeProvince(5, [&] { flagInCallback = head->haveChoiceProvince; });
    Frames(2);
    EXPECT_FALSE(flagInCallback);
    EXPECT_TRUE(head->haveChoiceProvince);
    EXPECT_EQ(fake->requests().back().body, R"({"province_id":5})");
}

TEST_F(RankClientTest, TheRegionCheckOffersTheChoiceOnlyToAPlayerWhoNeverChose) {
    engine::GameObject* tip = Node("Pop/prvinceChanageTipPop");
    ButtonNode("Pop/prvinceChanageTipPop/content/continue");
    ButtonNode("Pop/prvinceChanageTipPop/content/change");
    Node("Pop/prvincePop/content/scrollView/Viewport/Content");
    tip->SetActive(false);
    rank->provinceChangePop = tip;
    rank->provincePop = Node("Pop/prvincePop");
    rank->provincePop->SetActive(false);
    int runs = 0;
    // Both conditions are needed for the offer: region 0 and no choice made so far. A player who
    // chose to stay in region 0, or who has a region already, starts at once.
    struct Case {
        int32_t prvince;
        bool chose;
        bool offered;
    } cases[] = {{0, false, true}, {0, true, false}, {5, false, false}};
    for (const Case& c : cases) {
        tip->SetActive(false);
        head->prvince = c.prvince;
        head->haveChoiceProvince = c.chose;
        runs = 0;
        rank->CheckStartGame([&] { ++runs; });
        EXPECT_EQ(tip->activeSelf(), c.offered);
        // While the choice is offered the run is only held back; a button decides whether it
        // starts.
        EXPECT_EQ(runs, c.offered ? 0 : 1);
    }
    // Continue: the run starts in region 0.
    head->prvince = 0;
    head->haveChoiceProvince = false;
    runs = 0;
    rank->CheckStartGame([&] { ++runs; });
    Node("Pop/prvinceChanageTipPop/content/continue")
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    EXPECT_FALSE(tip->activeSelf());
    // Exactly one run: the callback from the offer made in the loop counts into the same variable,
    // so it would make this 2 if it were still attached to the button.
    EXPECT_EQ(runs, 1);
    // Change: the region list opens and the run does not start.
    runs = 0;
    // The choice is offered again, so Continue does not count as having chosen a region and leaves
    // the player to be asked before the next run.
    rank->CheckStartGame([&] { ++runs; });
    Node("Pop/prvinceChanageTipPop/content/change")
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_TRUE(rank->provincePop->activeSelf());
    EXPECT_EQ(runs, 0);
}

TEST_F(RankClientTest, TheFirstChoiceListsTheRegionCellsAndMovesThePlayerOnceAccepted) {
    ButtonNode("Pop/prvinceChanageTipPop/content/change");
    ButtonNode("Pop/prvincePop/content/closeBtn");
    engine::GameObject* list = Node("Pop/prvincePop/content/scrollView/Viewport/Content");
    engine::GameObject* cell = ButtonNode("templates/prvinceCell");
    Node("templates/prvinceCell/Text")->AddComponent<engine::Text>();
    // The template itself is hidden; the list is filled with cells made from it.
    cell->SetActive(false);
    head->prvinceCell = cell;
    rank->provinceChangePop = Node("Pop/prvinceChanageTipPop");
    rank->provincePop = Node("Pop/prvincePop");
    head->prvince = 0;
    head->haveChoiceProvince = false;
    fake->On("POST", "http://rank/game/rank/player/province/change", Reply("null"));
    // No run callback is needed, because the Change button opens the list instead of starting a
    // run.
    rank->CheckStartGame(nullptr);
    Node("Pop/prvinceChanageTipPop/content/change")
        ->GetComponent<engine::Button>()
        ->onClick.Invoke();
    // One cell for each region, with "其他" as the last. The assertion guards the child lookups
    // below.
    ASSERT_EQ(list->childCount(), 35u);
    EXPECT_EQ(list->child(34)->Find("Text")->GetComponent<engine::Text>()->text(), "其他");
    // Cells count from 0 and regions from 1, so the fifth cell, at index 4, sends province_id 5.
    list->child(4)->GetComponent<engine::Button>()->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(fake->requests().back().body, R"({"province_id":5})");
    // The reply has code 0, so the change is accepted, and the player's region and his flag are
    // both in place once it has been handled.
    EXPECT_EQ(head->prvince, 5);
    EXPECT_TRUE(head->haveChoiceProvince);
}

TEST_F(RankClientTest, TheWeeklyRewardShowsThePlaceAndItsAnimation) {
    engine::GameObject* pop = Node("Pop/rankRewardPop");
    for (const char* label : {"content/province", "content/rank"})
        Node(std::string("Pop/rankRewardPop/") + label)->AddComponent<engine::Text>();
    auto* frame =
        Node("Pop/rankRewardPop/content/success/frame")->AddComponent<engine::SkeletonAnimation>();
    engine::GameObject* fail = Node("Pop/rankRewardPop/content/fail");
    rank->rewardPop = pop;
    head->prvince = 10;
    // Place 0 is a win and shows animation "1", place 5 shows "3", and place 9 opens the popup
    // with the fail part. A place of -1, or a reward_bool of false, keeps the popup closed
    // whatever the other field says.
    struct Case {
        const char* reply;
        bool shown;
        const char* animation;  // "" for "fail"
    } cases[] = {
        {R"({"reward_bool": true, "rank": 5})", true, "3"},
        {R"({"reward_bool": true, "rank": 9})", true, ""},
        {R"({"reward_bool": true, "rank": 0})", true, "1"},
        {R"({"reward_bool": true, "rank": -1})", false, ""},
        {R"({"reward_bool": false, "rank": 2})", false, ""},
    };
    for (const Case& c : cases) {
        // Closed before each round; otherwise a popup left open by the round before would hide
        // that this reply opened nothing.
        pop->SetActive(false);
        fake->On("GET", "http://rank/game/rank/province/reward", Reply(c.reply));
        // This call sends the reward request itself, so the route must be in place before it.
        rank->UpdateView();
        Frames(2);
        EXPECT_EQ(pop->activeSelf(), c.shown) << c.reply;
        if (!c.shown) continue;
        // Region 10 is shown by its name, looked up from the player's own region since the reply
        // carries none. The size and colour tags are part of the label's text.
        EXPECT_EQ(Node("Pop/rankRewardPop/content/province")->GetComponent<engine::Text>()->text(),
                  "所属地区:<size=70><color=yellow>湖南</color></size>");
        bool won = *c.animation != 0;
        // The losing place 9 comes between two wins, so this also shows that the fail part is
        // switched off again for the win that follows.
        EXPECT_EQ(fail->activeSelf(), !won) << c.reply;
        if (won) {
            EXPECT_EQ(frame->state().GetCurrent(0)->animation, c.animation) << c.reply;
        }
    }
}

TEST_F(RankClientTest, TheOwnEntryJoinsANonEmptySampleOfHisRegionOnce) {
    head->prvince = 4;
    head->userName = "我";
    head->headId = "匕首_0";
    // Makes one row per id. A row carries its id only inside the player_extra JSON, which is where
    // the client has to look to find out whose row it is.
    auto sample = [](std::vector<std::string> ids) {
        std::vector<Get_RankingPlayer> rows;
        for (auto& id : ids) rows.push_back({.player_extra = R"({"openid": ")" + id + R"("})"});
        return rows;
    };
    rank->rankProvinceInfo = std::vector{Region(4), Region(5)};
    // Refers to the vector inside the optional, so it stays valid only while rankProvinceInfo is
    // not assigned again.
    auto& regions = *rank->rankProvinceInfo;
    regions[0].playerInfos = std::vector<Get_RankingPlayer>{};
    regions[1].playerInfos = sample({"x", "y"});
    rank->ReplaceSelf();
    EXPECT_TRUE(regions[0].playerInfos->empty());  // an empty sample stays empty
    regions[0].playerInfos = sample({"x", "y", "z"});
    rank->ReplaceSelf();
    // The rows are searched rather than indexed, since the test does not fix which place the
    // player takes.
    int mine = 0;
    for (auto& row : *regions[0].playerInfos)
        if (row.ExtraData().openid == "me") {
            ++mine;
            EXPECT_EQ(row.player_name, "我");
            EXPECT_EQ(row.ExtraData().headId, "匕首_0");
        }
    EXPECT_EQ(mine, 1);
    rank->ReplaceSelf();  // he is in: nothing changes
    // Still three rows, so he took the place of a sampled player and was not added as a fourth.
    EXPECT_EQ(regions[0].playerInfos->size(), 3u);
    // The sample of region 5 is not empty either, but it is not his region, so he must not turn up
    // there.
    for (auto& row : *regions[1].playerInfos) EXPECT_NE(row.ExtraData().openid, "me");
}

TEST_F(RankClientTest, ProfileBlobsReadAsTheyAreThenUnescapedElseEmpty) {
    // The blob is first read as it stands. In the first case the JSON pair of backslashes yields a
    // single one; removing a level of escapes beforehand would leave a backslash and b, which JSON
    // reads as a backspace. The second blob is no JSON until its quotes are unescaped. When both
    // readings fail the fields stay empty and no error reaches the caller.
    struct Case {
        const char* blob;
        const char* openid;
    } cases[] = {
        {R"({"openid": "a\\b"})", "a\\b"},  // valid as it is: backslashes kept
        {R"({\"openid\": \"c\"})", "c"},    // escaped quotes
        {"not json", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        Get_RankingPlayer row{.player_extra = c.blob};
        EXPECT_EQ(row.ExtraData().openid, c.openid) << c.blob;
    }
}

TEST_F(RankClientTest, OnlyTheAvatarHostsAddressesAskForTheSmallPicture) {
    // Written with a capital and a closing slash on purpose: neither may matter when an address is
    // compared with it.
    engine::Settings::Set("avatar_host_url", "https://Avatars.example:8443/");
    // Scheme, host and port must match as a whole before the last path segment is changed to 46.
    // "8443.evil" merely begins like the setting, and "x@" puts something ahead of the host, so
    // both come back unchanged. A matching address keeps its own spelling, capitals included, and
    // one without a path has no segment to change.
    struct Case {
        const char* url;
        const char* want;
    } cases[] = {
        {"https://avatars.example:8443/u/9/132", "https://avatars.example:8443/u/9/46"},
        {"HTTPS://AVATARS.EXAMPLE:8443/u/132", "HTTPS://AVATARS.EXAMPLE:8443/u/46"},
        {"https://avatars.example:8443", "https://avatars.example:8443"},
        {"https://avatars.example/u/132", "https://avatars.example/u/132"},  // another port
        {"https://avatars.example:8443.evil/u/132", "https://avatars.example:8443.evil/u/132"},
        {"http://avatars.example:8443/u/132", "http://avatars.example:8443/u/132"},
        {"https://x@avatars.example:8443/u/132", "https://x@avatars.example:8443/u/132"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(rank->AvatarUrlCompair(c.url), c.want) << c.url;
}

TEST_F(RankClientTest, AvatarsComeOnlyFromTheAvatarHostAndOnlyAsPictures) {
    // The routes end in 46 already, so asking for the small picture leaves these addresses as they
    // are, and the table can name them directly.
    engine::Settings::Set("avatar_host_url", "http://pics");
    fake->On("GET", "http://pics/a/46", engine::HttpResult::FromStatus(200, "not a picture"));
    fake->On("GET", "http://pics/good/46",
             engine::HttpResult::FromStatus(200, testpng::Grey(6, 4)));
    // Small as a body, too large as a picture.
    fake->On("GET", "http://pics/huge/46",
             engine::HttpResult::FromStatus(200, testpng::Grey(1025, 2)));
    // A PNG's signature on a body that does not decode.
    fake->On("GET", "http://pics/broken/46",
             engine::HttpResult::FromStatus(200, testpng::Grey(6, 4).substr(0, 40)));
    // One byte more than 256 KiB.
    fake->On("GET", "http://pics/big/46",
             engine::HttpResult::FromStatus(200, std::string(256 * 1024 + 1, 'x')));
    fake->On("GET", "http://pics/gone/46", engine::HttpResult::FromStatus(404, ""));
    StartQueues();
    // Three outcomes: a sprite; a fetched body that is refused, with an error naming the address;
    // and a failure without one. A 404 belongs to the last kind, as do addresses of other hosts,
    // which are not even asked for. "pics.elsewhere" begins like the setting but is a different
    // host.
    struct Case {
        const char* url;
        bool fetched;
        bool sprite = false;
        bool logged = false;  // an error names the address
    } cases[] = {{"http://pics/good/46", true, true},
                 {"http://pics/a/46", true, false, true},
                 {"http://pics/broken/46", true, false, true},
                 {"http://pics/big/46", true, false, true},
                 {"http://pics/huge/46", true, false, true},
                 {"http://pics/gone/46", true},
                 {"http://elsewhere/a/46", false},
                 {"http://pics.elsewhere/a/46", false},
                 {"", false}};
    for (const Case& c : cases) {
        engine::Log::Clear();
        size_t before = fake->requests().size();
        int completions = 0;
        std::optional<std::string> sprite;
        // Put straight into the queue the avatar routine empties. The callback refers to locals of
        // this round, so it has to run within the frames below.
        rank->avatardownPool.push_back(
            {.url = c.url, .complete = [&](std::optional<std::string> s) {
                 ++completions;
                 sprite = s;
             }});
        Frames(4);
        EXPECT_EQ(fake->requests().size() - before, c.fetched ? 1u : 0u) << c.url;
        // The callback runs once even when there is no picture, with an empty optional; whoever
        // waits for an avatar always gets an answer.
        EXPECT_EQ(completions, 1) << c.url;
        EXPECT_EQ(sprite.has_value(), c.sprite) << c.url;
        if (c.fetched) {
            // Unlike calls to the ranking service, a picture request carries neither openid nor
            // appid. It is checked only after a fetch, as the last request would otherwise belong
            // to an earlier round.
            EXPECT_TRUE(fake->requests().back().headers.empty()) << c.url;
        }
        bool logged = false;
        for (const auto& line : engine::Log::Lines())
            logged |= line.level == engine::LogLevel::Error &&
                      line.text.find(std::string(c.url)) != std::string::npos;
        EXPECT_EQ(logged, c.logged) << c.url;
    }
}

TEST_F(RankClientTest, ADownloadedPictureBecomesASpriteCoveringItsTexture) {
    engine::Settings::Set("avatar_host_url", "http://pics");
    fake->On("GET", "http://pics/u/46", engine::HttpResult::FromStatus(200, testpng::Grey(6, 4)));
    StartQueues();
    std::optional<std::string> sprite;
    rank->avatardownPool.push_back(
        {.url = "http://pics/u/46", .complete = [&](std::optional<std::string> s) { sprite = s; }});
    Frames(4);
    ASSERT_TRUE(sprite.has_value());
    // The callback receives a name, not the pixels; the name is the key to the picture and to the
    // sprite's measures below.
    const engine::Texture* picture = engine::SpritePicture(*sprite);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 6);  // the picture's own size, not the 46 asked for
    EXPECT_EQ(picture->height, 4);
    // One pixel of the picture is one unit of the sprite. Together with the UV corner at 1, 1 and
    // the pivot in the middle, the whole picture is drawn around its centre.
    EXPECT_EQ(engine::Sprites::NativeSize(*sprite), (engine::Vec2{6, 4}));
    EXPECT_EQ(engine::Sprites::OuterUV(*sprite).max, (engine::Vec2{1, 1}));
    EXPECT_EQ(engine::Sprites::Pivot(*sprite), (engine::Vec2{0.5f, 0.5f}));
}
