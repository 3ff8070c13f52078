// The rank service over HTTP: report sequences against the region ranking, the
// player pages, the samples and the weekly reward; bad input; the seed players.
#include <gtest/gtest.h>
#include <httplib.h>

#include "services/game_services.h"
#include "services/rank_seed.h"
#include "services/rank_service.h"

namespace services {
namespace {

// 2026-01-05 is a Monday; the services run on UTC here.
constexpr int64_t kMonday = 1'767'571'200'000;
constexpr int64_t kDay = 86'400'000;
constexpr int64_t kHour = 3'600'000;

// Runs its own service with its own clock for one test or case, so reports from one instance don't
// show up in another. The client is declared after the services and so is destroyed before them.
struct Rank {
    std::unique_ptr<GameServices> services;
    std::unique_ptr<httplib::Client> client;

    // Takes ServicesOptions so that a test can ask for seed players; the tests that list a page
    // exactly pass none and rely on the default adding no players of its own.
    explicit Rank(ServicesOptions options = {}) {
        auto started = GameServices::Start(std::move(options));
        EXPECT_TRUE(started) << started.error();
        services = std::move(*started);
        client = std::make_unique<httplib::Client>("127.0.0.1", services->port());
        // A reply that doesn't come within five seconds ends in a failed result, which Get and
        // Post record as a test failure.
        client->set_read_timeout(5, 0);
        // Starts on Wednesday at 10:00, well inside the week, so that a test can step a few hours
        // or a day either way without leaving it.
        At(kMonday + 2 * kDay + 10 * kHour);
    }
    // Takes an absolute time in milliseconds since 1970, so a test may also move the clock back,
    // as the tie case below does with wed - kHour.
    void At(int64_t ms) { services->SetClock(0, ms); }

    // The two headers that identify a requester. Static, so that the bad input test can build them
    // for a raw client call too.
    static httplib::Headers As(const std::string& user) {
        return {{"openid", user}, {"appid", "app"}};
    }
    // A failed connection is recorded and gives a null Json. The last argument of parse turns
    // exceptions off, so a body that isn't JSON comes back as a discarded value instead of
    // throwing.
    Json Get(const std::string& user, const std::string& path) {
        auto r = client->Get(path, As(user));
        EXPECT_TRUE(r) << path;
        return r ? Json::parse(r->body, nullptr, false) : Json();
    }
    Json Post(const std::string& user, const std::string& path, const std::string& body) {
        auto r = client->Post(path, As(user), body, "application/json");
        EXPECT_TRUE(r) << path;
        return r ? Json::parse(r->body, nullptr, false) : Json();
    }
    // Sends a run that lasts one minute: it completes 60,000 ms after startMs, whatever the clock
    // says. With startMs equal to the clock's time the completion lies a minute ahead of the
    // service, and the cases below expect that to be accepted.
    Json Report(const std::string& user, int region, bool pass, int64_t startMs) {
        // The extra data travels as a string that itself holds JSON, hence the inner dump; a
        // reader has to parse it a second time, as the seed test does.
        Json body{{"player_name", user},           {"player_extra", Json{{"openid", user}}.dump()},
                  {"is_completed", pass},          {"province_id", region},
                  {"starting_timestamp", startMs}, {"completion_timestamp", startMs + 60'000}};
        return Post(user, "/game/rank/player/report", body.dump());
    }
    // The default requester sends no reports in these tests, so looking at the ranking needs no
    // player with a standing.
    Json Regions(const std::string& user = "viewer") {
        return Get(user, "/game/rank/province/get")["res"];
    }
    // Fetches the whole ranking anew on each call, so the row shows the state after the latest
    // report or clock change. Rows are found by id because their position depends on the
    // standings.
    Json RegionRow(int id) {
        for (const Json& row : Regions())
            if (row["province_id"] == id) return row;
        // Null stands for an id that isn't in the ranking.
        return nullptr;
    }
};

// One report and the moment it is sent: startMs goes into the body, atMs is what the service's
// clock shows. The two differ where a case needs an old run reported late or a tie broken by
// arrival.
struct Step {
    const char* user;
    int region;
    bool pass;
    int64_t startMs;
    int64_t atMs;
    // The code expected in the reply: 0 for a report that counts or repeats one, 6 for a run from
    // an earlier week.
    int code = 0;
};

// The expected row of one region. The rate is in percent, and the count is of passes, not of
// players: one player passing on two days gives 100 and 2.
struct RegionWant {
    int id;
    double rate;
    int count;
};

}  // namespace

TEST(RankServiceTest, ReportSequencesMakeTheStandings) {
    const int64_t wed = kMonday + 2 * kDay + 10 * kHour;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<RegionWant> regions;
        std::vector<std::pair<std::string, int>> page;  // names and passes, in order
        // With nothing counted the regions all tie and the lowest id leads, which is why the case
        // from last week expects 0.
        int firstRegion;                                // at the top of the ranking
    } cases[] = {
        {.name = "two players in two regions",
         .steps = {{"a", 1, true, wed - 60'000, wed}, {"b", 2, false, wed, wed + 1000}},
         .regions = {{1, 100, 1}, {2, 0, 0}},
         .page = {{"a", 1}, {"b", 0}},
         .firstRegion = 1},
        {.name = "a repeat is answered like the first and counted once",
         .steps = {{"a", 3, true, wed, wed}, {"a", 3, true, wed, wed + 5000}},
         .regions = {{3, 100, 1}},
         .page = {{"a", 1}},
         .firstRegion = 3},
        {.name = "a second pass on a day counts the next day only",
         .steps = {{"a", 4, true, wed, wed},
                   {"a", 4, true, wed + 1000, wed + kHour},
                   {"a", 4, true, wed + kDay, wed + kDay}},
         .regions = {{4, 100, 2}},
         .page = {{"a", 2}},
         .firstRegion = 4},
        {.name = "a run from last week is stored and not counted",
         .steps = {{"a", 5, true, kMonday - kHour, wed, 6}},
         .regions = {{5, 0, 0}},
         .page = {},
         .firstRegion = 0},
        {.name = "half a region passed; ties go to the earlier pass",
         .steps = {{"a", 6, true, wed, wed},
                   {"b", 6, false, wed, wed},
                   {"c", 7, true, wed, wed - kHour}},
         .regions = {{6, 50, 1}, {7, 100, 1}},
         .page = {{"c", 1}, {"a", 1}, {"b", 0}},
         .firstRegion = 7},
    };
    // A fresh service per case keeps the standings of one from adding to the next.
    for (const Case& c : cases) {
        Rank rank;
        for (const Step& s : c.steps) {
            // The clock has to move before the report is sent. In the tie case a and c send the
            // same start and completion times, so only the clock at arrival (wed against wed -
            // kHour) can put c ahead of a.
            rank.At(s.atMs);
            Json reply = rank.Report(s.user, s.region, s.pass, s.startMs);
            EXPECT_EQ(reply["code"], s.code) << c.name;
            // The region is echoed even when the run isn't counted, as with code 6.
            EXPECT_EQ(reply["res"]["province_id"], s.region) << c.name;
        }
        Json regions = rank.Regions();
        // Regions without a report are listed too, ids 0 to 34. The assertion stops the test
        // before the row at index 0 is read from a ranking of the wrong size.
        ASSERT_EQ(regions.size(), 35u) << c.name;
        EXPECT_EQ(regions[0]["province_id"], c.firstRegion) << c.name;
        for (const RegionWant& w : c.regions) {
            Json row = rank.RegionRow(w.id);
            EXPECT_DOUBLE_EQ(row["completion_rate"].get<double>(), w.rate) << c.name << " " << w.id;
            EXPECT_EQ(row["completion_count"], w.count) << c.name << " " << w.id;
        }
        Json page = rank.Get("a", "/game/rank/player/get?start_ranking=1&end_ranking=50")["res"];
        // Fatal on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(page["ranking_player"].size(), c.page.size()) << c.name;
        for (size_t i = 0; i < c.page.size(); ++i) {
            EXPECT_EQ(page["ranking_player"][i]["player_name"], c.page[i].first) << c.name;
            EXPECT_EQ(page["ranking_player"][i]["player_pass_count"], c.page[i].second) << c.name;
            // Ranks start at 1 and run on without sharing: in the tie case c and a have one pass
            // each and still get 1 and 2.
            EXPECT_EQ(page["ranking_player"][i]["player_rank"], i + 1) << c.name;
        }
        // The requester's own standing, absent without a report this week.
        bool ranked = !c.page.empty();
        // Player a reports in every case, so an empty page means that a has no counted report, and
        // a filled one includes a.
        EXPECT_EQ(page.contains("player"), ranked) << c.name;
        if (ranked) {
            // Finds a in the expected page; the loop ends because a is in each page that isn't
            // empty. In the tie case it stops at index 1, so the rank wanted is 2.
            int at = 0;
            while (c.page[at].first != "a") ++at;
            EXPECT_EQ(page["player"]["player_rank"], at + 1) << c.name;
        }
        // The sample of the first step's region holds its reporters, best first.
        int region = c.steps[0].region;
        Json sample = rank.Get("a", "/game/rank/province/blocks/get?province_id=" +
                                        std::to_string(region))["res"]["ranking"];
        // Works out the expected sample size from the page and the steps. Going through the page
        // leaves out a player whose only run wasn't counted, so last week's run gives 0.
        size_t reporters = 0;
        for (const auto& [name, passes] : c.page)
            for (const Step& s : c.steps)
                if (s.user == name && s.region == region) {
                    ++reporters;
                    // Counts a player once however many reports were sent: the three steps of a in
                    // region 4 give 1, not 3.
                    break;
                }
        EXPECT_EQ(sample.size(), reporters) << c.name;
    }
}

TEST(RankServiceTest, TheWeeklyRewardNamesLastWeeksPlaceOncePerWeek) {
    Rank rank;
    const int64_t wed = kMonday + 2 * kDay;
    // Region 9 leads with 100 %, region 12 has half; region 20, none passed, ties with the
    // regions nobody reported for and comes after those of lower ids.
    rank.At(wed);
    rank.Report("a", 9, true, wed);
    rank.Report("b", 12, true, wed);
    rank.Report("c", 12, false, wed);
    rank.Report("d", 20, false, wed);
    // Nothing is due while the week is still running, even for a player of the leading region.
    // Asking early doesn't use the reward up: a still gets it after the week turns.
    EXPECT_EQ(rank.Get("a", "/game/rank/province/reward")["res"]["reward_bool"], false);
    rank.At(kMonday + 7 * kDay + kHour);  // the next Monday
    // The order of the rows matters, since the request itself claims the reward: the second a must
    // come after the first and finds nothing left. A rank of -1 goes with no reward.
    struct Case {
        const char* user;
        bool due;
        int rank;
    } cases[] = {
        {"a", true, 1}, {"b", true, 2}, {"d", true, 21}, {"a", false, -1}, {"nobody", false, -1}};
    // For d the place is 21: regions 9 and 12 lead, and of the others ids 0 to 20 leave 19, with
    // region 20 the last of them, so 2 + 19.
    for (const Case& c : cases) {
        Json res = rank.Get(c.user, "/game/rank/province/reward")["res"];
        EXPECT_EQ(res["reward_bool"], c.due) << c.user;
        EXPECT_EQ(res["rank"], c.rank) << c.user;
    }
    // The new week starts empty.
    EXPECT_EQ(rank.RegionRow(9)["completion_count"], 0);
}

TEST(RankServiceTest, BadInputIsACodeAndNeverAChange) {
    Rank rank;
    // Builds a well-formed report and overwrites the patched fields, so that a case differs from
    // it only in what its name says. The run lasts from 100 to 200, which makes a completion at 99
    // the one that ends too early.
    auto report = [](Json patch) {
        Json body{{"player_name", "n"}, {"player_extra", "{}"},      {"is_completed", true},
                  {"province_id", 3},   {"starting_timestamp", 100}, {"completion_timestamp", 200}};
        body.update(patch);
        return body.dump();
    };
    // Codes tell the kinds of error apart: 3 for a body of the wrong shape, type or size, 4 for a
    // number that is no region. The 9,000 byte blob also breaks the 2 KiB rule but expects 3, so
    // the size of the whole body is judged before its fields.
    struct Case {
        const char* name;
        const char* method;
        std::string path, body;
        bool headers = true;
        int code;
    } cases[] = {
        {"no headers", "GET", "/game/rank/province/get", "", false, 1},
        {"a page of words", "GET", "/game/rank/player/get?start_ranking=a&end_ranking=50", "", true,
         2},
        {"a page without its end", "GET", "/game/rank/player/get?start_ranking=1", "", true, 2},
        {"a page upside down", "GET", "/game/rank/player/get?start_ranking=9&end_ranking=2", "",
         true, 8},
        {"a sample of a number and more", "GET", "/game/rank/province/blocks/get?province_id=3x",
         "", true, 2},
        {"a sample of no region", "GET", "/game/rank/province/blocks/get?province_id=35", "", true,
         4},
        {"malformed JSON", "POST", "/game/rank/player/report", "{\"player_name\":", true, 3},
        {"oversized JSON", "POST", "/game/rank/player/report",
         report({{"player_extra", std::string(9000, 'x')}}), true, 3},
        {"a region as text", "POST", "/game/rank/player/report", report({{"province_id", "3"}}),
         true, 3},
        {"an unknown region", "POST", "/game/rank/player/report", report({{"province_id", -1}}),
         true, 4},
        {"a name over 64 bytes", "POST", "/game/rank/player/report",
         report({{"player_name", std::string(65, 'n')}}), true, 5},
        {"a blob over 2 KiB", "POST", "/game/rank/player/report",
         report({{"player_extra", std::string(2049, 'x')}}), true, 7},
        {"a run that ends before it starts", "POST", "/game/rank/player/report",
         report({{"completion_timestamp", 99}}), true, 8},
        {"a change to no region", "POST", "/game/rank/player/province/change",
         R"({"province_id": 40})", true, 4},
        {"a change without a region", "POST", "/game/rank/player/province/change", "[]", true, 3},
    };
    for (const Case& c : cases) {
        // The raw client is used here, not Get and Post, because the case may leave the headers
        // out and the HTTP status is checked as well.
        httplib::Headers headers = c.headers ? Rank::As("u") : httplib::Headers{};
        auto r = std::string(c.method) == "GET"
                     ? rank.client->Get(c.path, headers)
                     : rank.client->Post(c.path, headers, c.body, "application/json");
        ASSERT_TRUE(r) << c.name;
        // A refused request is still HTTP 200; the error is in the body's code, with a message
        // that mustn't be empty.
        EXPECT_EQ(r->status, 200) << c.name;
        Json reply = Json::parse(r->body, nullptr, false);
        EXPECT_EQ(reply["code"], c.code) << c.name;
        EXPECT_TRUE(reply["msg"].is_string() && !reply["msg"].get<std::string>().empty()) << c.name;
    }
    // The cases share one service, so a single look at the end covers them together.
    for (const Json& row : rank.Regions()) EXPECT_EQ(row["completion_count"], 0);
    // Only a path without a handler shows up as an HTTP error.
    EXPECT_EQ(rank.client->Get("/game/rank/nothing", Rank::As("u"))->status, 404);
    // Region 0 is a real region and mustn't be taken for a missing value.
    EXPECT_EQ(rank.Post("u", "/game/rank/player/province/change", R"({"province_id": 0})")["code"],
              0);
}

TEST(RankServiceTest, SeedPlayersFillEveryRegionTheSameWayEachWeek) {
    // Each call starts and ends a service of its own, so equal pages from two calls can't come
    // from shared state.
    auto pageOf = [](int seeds) {
        Rank rank({.rankSeedPlayers = seeds});
        return rank.Get("u", "/game/rank/player/get?start_ranking=1&end_ranking=100")["res"];
    };
    // The same players for the same week (their picture addresses name each service).
    auto names = [](const Json& page) {
        // Joins name and pass count into one string per row, in page order, so comparing two lists
        // compares players, passes and ranking at once.
        std::vector<std::string> out;
        for (const Json& row : page["ranking_player"])
            out.push_back(row["player_name"].get<std::string>() + row["player_pass_count"].dump());
        return out;
    };
    Json page = pageOf(300);
    // There are 300 seed players, but the page stops at the requested rank 100.
    EXPECT_EQ(page["ranking_player"].size(), 100u);
    EXPECT_EQ(names(page), names(pageOf(300)));
    // Seed players don't give the requester a standing; that takes a report.
    EXPECT_FALSE(page.contains("player"));
    EXPECT_TRUE(pageOf(0)["ranking_player"].empty());

    // This service stays alive to the end of the test, because the pictures fetched below come
    // from it.
    Rank rank({.rankSeedPlayers = 300});
    for (const Json& row : rank.Regions()) {
        Json sample = rank.Get("u", "/game/rank/province/blocks/get?province_id=" +
                                        row["province_id"].dump())["res"]["ranking"];
        EXPECT_FALSE(sample.empty()) << row["province_id"];
        // A sample is capped at five players, however many the region has.
        EXPECT_LE(sample.size(), 5u);
        for (const Json& entry : sample) {
            Json extra = Json::parse(entry["player_extra"].get<std::string>());
            std::string head = extra["headId"], frame = extra["frameId"];
            const auto& heads = SeedHeadIds();
            const auto& frames = SeedFrameIds();
            // Either the default marker or an id from the seed's own list is accepted, for the
            // head and the frame alike.
            EXPECT_TRUE(head == "默认" ||
                        std::find(heads.begin(), heads.end(), head) != heads.end());
            EXPECT_TRUE(frame == "默认" ||
                        std::find(frames.begin(), frames.end(), frame) != frames.end());
        }
    }
    // Next week: other players.
    rank.At(kMonday + 9 * kDay);
    Json next = rank.Get("u", "/game/rank/player/get?start_ranking=1&end_ranking=100")["res"];
    EXPECT_NE(names(next), names(page));
    // Their pictures are served; an unknown one is not found.
    std::string avatar =
        Json::parse(next["ranking_player"][0]["player_extra"].get<std::string>())["avatarUrl"];
    // The address is a full one; the client already knows host and port, so only the part from
    // /avatar/ on is requested.
    auto path = avatar.substr(avatar.find("/avatar/"));
    auto picture = rank.client->Get(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");
    EXPECT_EQ(rank.client->Get("/avatar/99/46")->status, 404);
}

TEST(RankServiceTest, DaysAndWeeksTurnAtLocalMidnight) {
    struct Case {
        int64_t ms;
        // In seconds, unlike the time beside it, which is in milliseconds: 8 * 3600 for +08:00.
        int64_t offset;
        int64_t week;  // days since 1970 of its Monday
    } cases[] = {
        {kMonday, 0, kMonday / kDay},
        {kMonday - 1, 0, kMonday / kDay - 7},
        {kMonday - 8 * kHour, 8 * 3600, kMonday / kDay},  // Monday 00:00 at +08:00
        {kMonday - 8 * kHour - 1, 8 * 3600, kMonday / kDay - 7},
        {-1, 0, -3},  // 1969-12-31 (a Wednesday): its week began on Monday the 29th
    };
    // The week is named by the day number of its Monday, here 20458. One millisecond before that
    // midnight belongs to the week of 20451; at +08:00 the same turn comes at 16:00 UTC on Sunday.
    for (const Case& c : cases) EXPECT_EQ(RankWeek(c.ms, c.offset), c.week) << c.ms;
    // The last millisecond of Monday still has Monday's day number.
    EXPECT_EQ(RankDay(kMonday + kDay - 1, 0), kMonday / kDay);
}

}  // namespace services
