/*
 * Answers the ranking routes from SQLite tables keyed by app id and week. A handler that works on
 * a week checks the request first, then takes the database lock and builds a Week, whose
 * constructor adds the synthetic players if they are configured, so that the queries after it see
 * them. A pass report runs through Report, Count and AddPlayer, which keep the player's row, his
 * row in the region and the region's totals in step within one transaction. The rankings are read
 * from those rows. The handlers share one RankState, and its set of seeded weeks is used only
 * under the lock.
 */
#include "services/rank_service.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "services/rank_seed.h"

namespace services {
namespace {

constexpr int64_t kDayMs = 86'400'000;
constexpr size_t kMaxBody = 8 * 1024;
constexpr size_t kMaxName = 64;
constexpr size_t kMaxExtra = 2 * 1024;
// A longer page is cut to this many rows, not refused.
constexpr int64_t kMaxPage = 100;
constexpr int64_t kNoPass = std::numeric_limits<int64_t>::max();  // sorts after every pass

// Failure codes of the replies (6 is the pass report's "not counted").
enum Code : int {
    kOk = 0,
    kNoIds = 1,
    kBadQuery = 2,
    kBadBody = 3,
    kUnknownRegion = 4,
    kLongName = 5,
    // Stored in rank_runs as well as sent, so the number must keep its meaning for rows already
    // written.
    kStaleRun = 6,
    kLongExtra = 7,
    // Also the answer to a page of players whose start lies after its end.
    kBadTimes = 8,
};

// The index is the region id kept in the tables, so reordering the names would relabel stored
// rows.
const char* const kRegionNames[kRankRegionCount] = {
    "其他",   "北京", "上海", "天津",   "重庆", "河北", "河南", "云南", "辽宁",
    "黑龙江", "湖南", "安徽", "山东",   "新疆", "江苏", "浙江", "江西", "湖北",
    "广西",   "甘肃", "山西", "内蒙古", "陕西", "吉林", "福建", "贵州", "广东",
    "青海",   "西藏", "四川", "宁夏",   "海南", "台湾", "香港", "澳门"};

ServiceReply Reply(int code, const std::string& msg, Json res = nullptr) {
    return ServiceReply::Of(Json{{"code", code}, {"msg", msg}, {"res", std::move(res)}});
}

// Finds a header whatever its case. Only the request's key is lowered, so `name` must be given in
// lower case. The first match wins, and a missing header looks the same as an empty one.
std::string HeaderOf(const ServiceRequest& r, std::string_view name) {
    for (const auto& [key, value] : r.headers) {
        // The lengths must agree first: std::equal reads as many characters of `name` as the key
        // has.
        if (key.size() != name.size()) continue;
        bool same = std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
        if (same) return value;
    }
    return {};
}

struct Caller {
    std::string app, user;
};
// Gives nothing unless both ids are there, so a handler past this check has a non-empty app and
// user for its table keys.
std::optional<Caller> CallerOf(const ServiceRequest& r) {
    Caller c{HeaderOf(r, "appid"), HeaderOf(r, "openid")};
    if (c.app.empty() || c.user.empty()) return std::nullopt;
    return c;
}

// Reads a whole decimal number. A missing parameter, an empty text, a number beyond 64 bits and
// trailing characters ("12a") all give nullopt; a leading minus is accepted, so callers check the
// range.
std::optional<int64_t> IntParam(const ServiceRequest& r, const std::string& key) {
    if (!r.HasParam(key)) return std::nullopt;
    std::string text = r.Param(key);
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Takes JSON integers only: 3 passes, while 3.0 and "3" count as missing.
std::optional<int64_t> IntMember(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// The routes' options and the weeks already seeded (read under the database lock).
struct RankState {
    RankOptions options;
    std::set<std::pair<std::string, int64_t>> seeded;
};

// The per-request view of the store: one app, one week, under the database lock.
class Week {
  public:
    // The caller must hold the database lock, since seeding already reads and writes here. Seed
    // comes in the body because it needs all the members set.
    Week(Database& db, RankState& state, std::string app, int64_t week)
        : db_(db), state_(state), options_(state.options), app_(std::move(app)), week_(week) {
        Seed();
    }

    int64_t week() const { return week_; }

    // Every region, ordered by rate, count, id.
    Json Regions() {
        struct Row {
            int64_t id;
            double rate;
            int64_t count;
        };
        // Starts with a row for each region, so those without reports are listed too, at rate 0.
        // Until the sort, a row's index equals its region id, which the loop below relies on.
        std::vector<Row> rows;
        for (int64_t id = 0; id < kRankRegionCount; ++id) rows.push_back({id, 0, 0});
        Statement& s = db_.Cached(
            "SELECT province_id, reporters, passers, passes FROM rank_regions "
            "WHERE app_id = ?1 AND week = ?2");
        s.Bind(1, app_).Bind(2, week_);
        while (s.Next()) {
            int64_t id = s.Int(0);
            if (id < 0 || id >= kRankRegionCount) continue;
            rows[id].rate = Rate(s.Int(1), s.Int(2));
            rows[id].count = s.Int(3);
        }
        // The id settles the last ties, so the order is the same on every call, and PlaceOf can
        // count on it.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (a.rate != b.rate) return a.rate > b.rate;
            if (a.count != b.count) return a.count > b.count;
            return a.id < b.id;
        });
        Json out = Json::array();
        for (const Row& row : rows) out.push_back(RegionJson(row.id, row.rate, row.count));
        return out;
    }

    Json Region(int64_t id) {
        Statement& s = db_.Cached(
            "SELECT reporters, passers, passes FROM rank_regions "
            "WHERE app_id = ?1 AND week = ?2 AND province_id = ?3");
        s.Bind(1, app_).Bind(2, week_).Bind(3, id);
        // No row means that nobody has reported from the region this week, which is answered with
        // zeros.
        if (!s.Next()) return RegionJson(id, 0, 0);
        return RegionJson(id, Rate(s.Int(0), s.Int(1)), s.Int(2));
    }

    // The place (from 1) of a region in the ranking.
    int64_t PlaceOf(int64_t id) {
        Json rows = Regions();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]["province_id"] == id) return static_cast<int64_t>(i) + 1;
        return -1;
    }

    // `first` counts from 1 and must be at least that. `count` must not be negative, because
    // SQLite takes a negative LIMIT as no limit at all.
    Json Players(int64_t first, int64_t count) {
        Statement& s = db_.Cached(
            "SELECT name, passes, extra FROM rank_players WHERE app_id = ?1 AND week = ?2 "
            "ORDER BY passes DESC, last_pass, user_id LIMIT ?3 OFFSET ?4");
        s.Bind(1, app_).Bind(2, week_).Bind(3, count).Bind(4, first - 1);
        return PlayerRows(s, first);
    }

    // The region's table decides who belongs to the sample, but the passes shown and sorted by are
    // the player's total for the week. A player who reported from two regions can appear in both
    // samples.
    Json Sample(int64_t region) {
        Statement& s = db_.Cached(
            "SELECT p.name, p.passes, p.extra FROM rank_region_players r JOIN rank_players p "
            "ON p.app_id = r.app_id AND p.week = r.week AND p.user_id = r.user_id "
            "WHERE r.app_id = ?1 AND r.week = ?2 AND r.province_id = ?3 "
            "ORDER BY p.passes DESC, p.last_pass, p.user_id LIMIT ?4");
        s.Bind(1, app_).Bind(2, week_).Bind(3, region).Bind(4, options_.sampleSize);
        return PlayerRows(s, 1);
    }

    // `rank` counts from 1; `province` is the region of the player's latest counted or uncounted
    // report that was not stale.
    struct Standing {
        int64_t rank, passes, province;
    };
    // Works out the rank by counting, without reading the list, and gives nullopt to a player
    // without a row this week. With 2 players on more passes and 1 on as many but earlier, the
    // rank is 2 + 1 + 1 = 4. The comparison must follow the ORDER BY in Players, or a player's own
    // rank would differ from his place in the list.
    std::optional<Standing> StandingOf(const std::string& user) {
        Statement& s = db_.Cached(
            "SELECT passes, last_pass, province_id FROM rank_players "
            "WHERE app_id = ?1 AND week = ?2 AND user_id = ?3");
        s.Bind(1, app_).Bind(2, week_).Bind(3, user);
        if (!s.Next()) return std::nullopt;
        int64_t passes = s.Int(0), last = s.Int(1), province = s.Int(2);
        // Those ahead: more passes, or as many and an earlier last pass (then by id).
        Statement& more = db_.Cached(
            "SELECT COUNT(*) FROM rank_players WHERE app_id = ?1 AND week = ?2 AND passes > ?3");
        more.Bind(1, app_).Bind(2, week_).Bind(3, passes);
        more.Next();
        int64_t ahead = more.Int(0);
        Statement& before = db_.Cached(
            "SELECT COUNT(*) FROM rank_players WHERE app_id = ?1 AND week = ?2 AND passes = ?3 "
            "AND (last_pass, user_id) < (?4, ?5)");
        before.Bind(1, app_).Bind(2, week_).Bind(3, passes).Bind(4, last).Bind(5, user);
        before.Next();
        return Standing{ahead + before.Int(0) + 1, passes, province};
    }

    // Stores one report; returns the code it is answered with.
    int Report(const std::string& user, const Json& body, int64_t nowMs) {
        std::string name = body.value("player_name", std::string());
        std::string extra = body.value("player_extra", std::string());
        bool passed = body.value("is_completed", false);
        int64_t region = *IntMember(body, "province_id");
        int64_t start = *IntMember(body, "starting_timestamp");

        // Opened before the lookup so that the run and the totals it changes are stored together
        // or not at all.
        Transaction t(db_);
        Statement& seen = db_.Cached(
            "SELECT code FROM rank_runs WHERE app_id = ?1 AND user_id = ?2 AND starting_ts = ?3");
        seen.Bind(1, app_).Bind(2, user).Bind(3, start);
        // Leaving here rolls back a transaction that has written nothing. The stored code is given
        // again, so a run once found stale stays stale.
        if (seen.Next()) return static_cast<int>(seen.Int(0));  // a repeat: as the first
        // A run that began before this week is kept, and counts for no week.
        bool stale = RankWeek(start, options_.zoneOffsetSeconds) < week_;
        int code = stale ? kStaleRun : kOk;
        Statement& run = db_.Cached(
            "INSERT INTO rank_runs (app_id, user_id, starting_ts, code, week, province_id, "
            "name, extra, is_completed, reported_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
            "?9, ?10)");
        run.Bind(1, app_).Bind(2, user).Bind(3, start).Bind(4, code).Bind(5, week_);
        run.Bind(6, region).Bind(7, name).Bind(8, extra).Bind(9, passed ? 1 : 0).Bind(10, nowMs);
        run.Run();
        // A stale run leaves its row in rank_runs, but touches neither the player nor the region.
        if (!stale) Count(user, name, extra, region, passed, nowMs);
        t.Commit();
        return code;
    }

    // Decides whether the report earns a pass, then hands it to AddPlayer in either case: a failed
    // run or a second pass on one day still makes the player a reporter and renews his name,
    // profile and region. The day comes from the services' clock, not from the times in the
    // report.
    void Count(const std::string& user, const std::string& name, const std::string& extra,
               int64_t region, bool passed, int64_t nowMs) {
        int64_t day = RankDay(nowMs, options_.zoneOffsetSeconds);
        Statement& last = db_.Cached(
            "SELECT last_day FROM rank_players WHERE app_id = ?1 AND week = ?2 AND user_id = ?3");
        last.Bind(1, app_).Bind(2, week_).Bind(3, user);
        // One pass a day counts.
        bool counted = passed && !(last.Next() && last.Int(0) == day);
        AddPlayer({.user = user,
                   .name = name,
                   .extra = extra,
                   .region = region,
                   .passes = counted ? 1 : 0,
                   .lastPass = counted ? nowMs : kNoPass,
                   .lastDay = counted ? day : -1});
    }

    // The defaults describe a report without a counted pass. `lastPass` and `lastDay` must be real
    // values whenever `passes` is above 0, because they then replace the stored ones.
    struct PlayerReport {
        std::string user, name, extra;
        int64_t region = 0, passes = 0, lastPass = kNoPass, lastDay = -1;
    };
    // Adds a report's passes to the player, to his region's players and to the region.
    void AddPlayer(const PlayerReport& p) {
        // With 0 passes the stored last pass and day are kept. Overwriting them with the no-pass
        // marks would lose the player's place among equals and let him pass twice in one day.
        Statement& player = db_.Cached(
            "INSERT INTO rank_players (app_id, week, user_id, province_id, name, extra, passes, "
            "last_pass, last_day) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
            "ON CONFLICT (app_id, week, user_id) DO UPDATE SET province_id = excluded.province_id, "
            "name = excluded.name, extra = excluded.extra, passes = passes + excluded.passes, "
            "last_pass = CASE WHEN excluded.passes > 0 THEN excluded.last_pass ELSE last_pass END, "
            "last_day = CASE WHEN excluded.passes > 0 THEN excluded.last_day ELSE last_day END");
        player.Bind(1, app_).Bind(2, week_).Bind(3, p.user).Bind(4, p.region).Bind(5, p.name);
        player.Bind(6, p.extra).Bind(7, p.passes).Bind(8, p.lastPass).Bind(9, p.lastDay);
        player.Run();

        // This must be read before the insert below, which would make every player look like one
        // who had already reported.
        Statement& known = db_.Cached(
            "SELECT passes FROM rank_region_players WHERE app_id = ?1 AND week = ?2 AND "
            "province_id = ?3 AND user_id = ?4");
        known.Bind(1, app_).Bind(2, week_).Bind(3, p.region).Bind(4, p.user);
        bool reported = known.Next();
        bool passedBefore = reported && known.Int(0) > 0;
        Statement& member = db_.Cached(
            "INSERT INTO rank_region_players (app_id, week, province_id, user_id, passes) "
            "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (app_id, week, province_id, user_id) "
            "DO UPDATE SET passes = passes + excluded.passes");
        member.Bind(1, app_).Bind(2, week_).Bind(3, p.region).Bind(4, p.user).Bind(5, p.passes);
        member.Run();

        // Reporters and passers count people, passes count events. A player who fails, passes, and
        // passes again the next day adds 1 reporter, then 1 passer and 1 pass, then 1 pass only.
        // Passers thus never grow without a reporter, and the rate stays within 100.
        Statement& region = db_.Cached(
            "INSERT INTO rank_regions (app_id, week, province_id, reporters, passers, passes) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (app_id, week, province_id) DO UPDATE "
            "SET reporters = reporters + excluded.reporters, passers = passers + "
            "excluded.passers, passes = passes + excluded.passes");
        region.Bind(1, app_).Bind(2, week_).Bind(3, p.region).Bind(4, reported ? 0 : 1);
        // A passer is added with his first counted pass in this region, whether or not he reported
        // from it before.
        region.Bind(5, p.passes > 0 && !passedBefore ? 1 : 0).Bind(6, p.passes);
        region.Run();
    }

    // Whether this player's reward of this week is still to be given (and gives it).
    bool TakeReward(const std::string& user) {
        Statement& s = db_.Cached(
            "INSERT INTO rank_rewards (app_id, week, user_id) VALUES (?1, ?2, ?3) "
            "ON CONFLICT DO NOTHING");
        s.Bind(1, app_).Bind(2, week_).Bind(3, user);
        s.Run();
        // changes() tells of the latest insert, update or delete on the connection, so no other
        // write may come between: 1 for a new claim, 0 for a repeat.
        Statement& changed = db_.Cached("SELECT changes()");
        changed.Next();
        return changed.Int(0) > 0;
    }

  private:
    // Rolls back on leaving the scope unless Commit succeeded, which covers early returns and
    // exceptions. SQLite does not nest BEGIN, so only one may be open at a time; the one in Seed
    // ends before Report opens its own.
    struct Transaction {
        explicit Transaction(Database& db) : db(db) { db.Cached("BEGIN").Run(); }
        ~Transaction() {
            if (!done) db.Cached("ROLLBACK").Run();
        }
        // A COMMIT that fails leaves `done` false, and the destructor then rolls back.
        void Commit() { done = db.Cached("COMMIT").Run(); }
        Database& db;
        bool done = false;
    };

    // The share of a region's reporters who passed, in percent.
    static double Rate(int64_t reporters, int64_t passers) {
        return reporters > 0 ? 100.0 * static_cast<double>(passers) / static_cast<double>(reporters)
                             : 0;
    }

    // `id` must be in the region table, since RankRegionName gives a null name for any other.
    static Json RegionJson(int64_t id, double rate, int64_t count) {
        return Json{{"province_id", id},
                    {"province_name", RankRegionName(id)},
                    {"completion_rate", rate},
                    {"completion_count", count}};
    }

    // Expects name, passes and extra as the first three columns, in that order. Ranks are not
    // stored: they count up from `firstRank`, so the query must already be sorted.
    static Json PlayerRows(Statement& s, int64_t firstRank) {
        Json rows = Json::array();
        for (int64_t rank = firstRank; s.Next(); ++rank)
            rows.push_back(Json{{"player_name", s.Text(0)},
                                {"player_rank", rank},
                                {"player_pass_count", s.Int(1)},
                                {"player_extra", s.Text(2)}});
        return rows;
    }

    // The week's synthetic players, once.
    void Seed() {
        // The set in memory spares later requests the database work. It starts empty with each
        // process, so the table below has to remember the weeks as well.
        if (options_.seedPlayers <= 0 || !state_.seeded.emplace(app_, week_).second) return;
        Statement& done = db_.Cached(
            "INSERT INTO rank_seeded (app_id, week) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
        done.Bind(1, app_).Bind(2, week_);
        done.Run();
        Statement& changed = db_.Cached("SELECT changes()");
        changed.Next();
        // A row from an earlier run means the players are already stored; adding them again would
        // double their passes, since AddPlayer adds to what is there.
        if (changed.Int(0) == 0) return;
        Transaction t(db_);
        // Asked for only when a week is seeded. The address goes into each stored profile, so a
        // later change of it does not reach weeks already filled.
        std::string avatarBase = options_.avatarBase ? options_.avatarBase() : std::string();
        for (const SeedPlayer& seed :
             SeedPlayers(week_, options_.seedPlayers, options_.zoneOffsetSeconds, avatarBase))
            AddPlayer({.user = seed.user,
                       .name = seed.name,
                       .extra = seed.extra,
                       .region = seed.region,
                       .passes = seed.passes,
                       .lastPass = seed.passes > 0 ? seed.lastPassMs : kNoPass,
                       .lastDay = seed.passes > 0
                                      ? RankDay(seed.lastPassMs, options_.zoneOffsetSeconds)
                                      : -1});
        t.Commit();
    }

    Database& db_;
    RankState& state_;
    // Refers to the options inside `state_`, which must outlive this object.
    const RankOptions& options_;
    std::string app_;
    // The day number of the week's Monday, so neighbouring weeks differ by 7.
    int64_t week_;
};

// Without a clock the time stays at 0, which puts every request in the week of 1 January 1970.
int64_t Now(const RankOptions& o) {
    return o.nowMs ? o.nowMs() : 0;
}

ServiceReply ProvinceRanking(Database& db, RankState& st, const ServiceRequest& r) {
    const RankOptions& o = st.options;
    auto caller = CallerOf(r);
    if (!caller) return Reply(kNoIds, "the headers appid and openid are required");
    // Taken before the Week is built and held until the reply is made, so no other holder of the
    // lock can change the rows between seeding and reading.
    auto lock = db.Lock();
    Week week(db, st, caller->app, RankWeek(Now(o), o.zoneOffsetSeconds));
    return Reply(kOk, "ok", week.Regions());
}

ServiceReply RegionSample(Database& db, RankState& st, const ServiceRequest& r) {
    const RankOptions& o = st.options;
    auto caller = CallerOf(r);
    if (!caller) return Reply(kNoIds, "the headers appid and openid are required");
    auto region = IntParam(r, "province_id");
    if (!region) return Reply(kBadQuery, "province_id is a whole number");
    // Checked before the lock, so an unknown region costs no database work and seeds no week.
    if (!RankRegionName(*region)) return Reply(kUnknownRegion, "no such region");
    auto lock = db.Lock();
    Week week(db, st, caller->app, RankWeek(Now(o), o.zoneOffsetSeconds));
    return Reply(kOk, "ok", Json{{"ranking", week.Sample(*region)}});
}

ServiceReply PlayerRanking(Database& db, RankState& st, const ServiceRequest& r) {
    const RankOptions& o = st.options;
    auto caller = CallerOf(r);
    if (!caller) return Reply(kNoIds, "the headers appid and openid are required");
    auto first = IntParam(r, "start_ranking");
    auto last = IntParam(r, "end_ranking");
    if (!first || !last) return Reply(kBadQuery, "start_ranking and end_ranking are whole numbers");
    if (*first > *last) return Reply(kBadTimes, "start_ranking is after end_ranking");
    // A page from -5 to 250 becomes rank 1 with 100 rows; one that ends before rank 1 gets 0 rows.
    // With `from` at least 1, the subtraction cannot overflow.
    int64_t from = std::max<int64_t>(*first, 1);
    int64_t count = *last < from ? 0 : std::min(*last - from + 1, kMaxPage);
    auto lock = db.Lock();
    Week week(db, st, caller->app, RankWeek(Now(o), o.zoneOffsetSeconds));
    Json res{{"ranking_player", week.Players(from, count)}};
    // A caller who has not reported this week gets the list without a "player" member.
    if (auto own = week.StandingOf(caller->user))
        res["player"] = Json{{"player_rank", own->rank}, {"player_pass_count", own->passes}};
    return Reply(kOk, "ok", std::move(res));
}

// Pays once a week for the week before. The claim is stored under the current week, while the
// standing and the place come from the previous one. "rank" is the place of the region the player
// last reported from, not his own, and a report without a pass is enough to have one.
ServiceReply WeeklyReward(Database& db, RankState& st, const ServiceRequest& r) {
    const RankOptions& o = st.options;
    auto caller = CallerOf(r);
    if (!caller) return Reply(kNoIds, "the headers appid and openid are required");
    auto lock = db.Lock();
    int64_t now = Now(o);
    int64_t thisWeek = RankWeek(now, o.zoneOffsetSeconds);
    Week last(db, st, caller->app, thisWeek - 7);
    Json none{{"reward_bool", false}, {"rank", -1}};
    auto own = last.StandingOf(caller->user);
    if (!own) return Reply(kOk, "ok", none);
    int64_t place = last.PlaceOf(own->province);
    Week current(db, st, caller->app, thisWeek);
    // The place is tested first, so that a player without one does not use up his claim.
    if (place < 1 || !current.TakeReward(caller->user)) return Reply(kOk, "ok", none);
    return Reply(kOk, "ok", Json{{"reward_bool", true}, {"rank", place}});
}

// The body as an object within the size limit, or null.
Json BodyOf(const ServiceRequest& r) {
    return r.body.size() > kMaxBody ? Json() : ParseObject(r.body);
}

ServiceReply PassReport(Database& db, RankState& st, const ServiceRequest& r) {
    const RankOptions& o = st.options;
    auto caller = CallerOf(r);
    if (!caller) return Reply(kNoIds, "the headers appid and openid are required");
    Json body = BodyOf(r);
    // A body that is missing, too long or not an object leaves all three empty, so one test below
    // refuses it with the same code.
    auto region = body.is_null() ? std::nullopt : IntMember(body, "province_id");
    auto start = body.is_null() ? std::nullopt : IntMember(body, "starting_timestamp");
    auto end = body.is_null() ? std::nullopt : IntMember(body, "completion_timestamp");
    // The name and profile may be absent but not of another type: Json::value, used below and in
    // Report, throws when a member is there and cannot be converted.
    auto text = [&](const char* key) {
        auto it = body.find(key);
        return it == body.end() || it->is_string();
    };
    auto flag = body.is_null() ? body.end() : body.find("is_completed");
    if (body.is_null() || !region || !start || !end || !text("player_name") ||
        !text("player_extra") || (flag != body.end() && !flag->is_boolean()))
        return Reply(kBadBody, "a report is a JSON object of the report's fields");
    if (!RankRegionName(*region)) return Reply(kUnknownRegion, "no such region");
    // Counted in bytes, not characters: at 3 bytes each in UTF-8, 21 Chinese characters fit.
    if (body.value("player_name", std::string()).size() > kMaxName)
        return Reply(kLongName, "the name is longer than 64 bytes");
    if (body.value("player_extra", std::string()).size() > kMaxExtra)
        return Reply(kLongExtra, "the profile is longer than 2 KiB");
    // Equal times are accepted. The end is used for this check only; the pass is dated by the
    // services' clock.
    if (*start > *end) return Reply(kBadTimes, "the run ends before it starts");
    auto lock = db.Lock();
    int64_t now = Now(o);
    Week week(db, st, caller->app, RankWeek(now, o.zoneOffsetSeconds));
    int code = week.Report(caller->user, body, now);
    // The region is read after the report is stored, so its numbers include it. A stale run gets
    // them too, along with its code.
    return Reply(code, code == kOk ? "ok" : "the run began before this week", week.Region(*region));
}

// Remembers the player's choice, the newest replacing the one before. It moves no standing:
// rank_players and the region totals change only with a report.
ServiceReply RegionChange(Database& db, const ServiceRequest& r) {
    auto caller = CallerOf(r);
    if (!caller) return Reply(kNoIds, "the headers appid and openid are required");
    Json body = BodyOf(r);
    auto region = body.is_null() ? std::nullopt : IntMember(body, "province_id");
    if (!region) return Reply(kBadBody, "a change is {\"province_id\": id}");
    if (!RankRegionName(*region)) return Reply(kUnknownRegion, "no such region");
    auto lock = db.Lock();
    Statement s = db.Prepare(
        "INSERT INTO rank_choices (app_id, user_id, province_id) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (app_id, user_id) DO UPDATE SET province_id = excluded.province_id");
    s.Bind(1, caller->app).Bind(2, caller->user).Bind(3, *region);
    // A failed write is answered with 500, a number outside the Code list.
    if (!s.Run()) return Reply(500, s.error());
    return Reply(kOk, "ok");
}

}  // namespace

// Callers also use the null as the test for an unknown region; 0 is a valid id.
const char* RankRegionName(int64_t id) {
    return id >= 0 && id < kRankRegionCount ? kRegionNames[id] : nullptr;
}

int64_t RankDay(int64_t ms, int64_t zoneOffsetSeconds) {
    int64_t local = ms + zoneOffsetSeconds * 1000;
    // Rounds down on both sides of 1970, as plain division would put -1 ms in day 0. Here it gives
    // -((1 + 86,399,999) / 86,400,000) = -1.
    return local >= 0 ? local / kDayMs : -((-local + kDayMs - 1) / kDayMs);
}

int64_t RankWeek(int64_t ms, int64_t zoneOffsetSeconds) {
    int64_t day = RankDay(ms, zoneOffsetSeconds);
    // 1970-01-01 was a Thursday: Monday is 0 here.
    int64_t weekday = ((day + 3) % 7 + 7) % 7;
    return day - weekday;
}

// The primary keys do more than speed up lookups: each ON CONFLICT clause that names columns needs
// a unique key on just those, so the two must change together. The index on rank_players has the
// order that Players sorts by.
AreaMigrations RankMigrations() {
    return {"rank",
            {"CREATE TABLE rank_runs (app_id TEXT NOT NULL, user_id TEXT NOT NULL, starting_ts "
             "INTEGER NOT NULL, code INTEGER NOT NULL, week INTEGER NOT NULL, province_id INTEGER "
             "NOT NULL, name TEXT NOT NULL, extra TEXT NOT NULL, is_completed INTEGER NOT NULL, "
             "reported_ms INTEGER NOT NULL, PRIMARY KEY (app_id, user_id, starting_ts))",
             "CREATE TABLE rank_players (app_id TEXT NOT NULL, week INTEGER NOT NULL, user_id "
             "TEXT NOT NULL, province_id INTEGER NOT NULL, name TEXT NOT NULL, extra TEXT NOT "
             "NULL, passes INTEGER NOT NULL, last_pass INTEGER NOT NULL, last_day INTEGER NOT "
             "NULL, PRIMARY KEY (app_id, week, user_id))",
             "CREATE INDEX rank_players_order ON rank_players (app_id, week, passes DESC, "
             "last_pass, user_id)",
             "CREATE TABLE rank_region_players (app_id TEXT NOT NULL, week INTEGER NOT NULL, "
             "province_id INTEGER NOT NULL, user_id TEXT NOT NULL, passes INTEGER NOT NULL, "
             "PRIMARY KEY (app_id, week, province_id, user_id))",
             "CREATE TABLE rank_regions (app_id TEXT NOT NULL, week INTEGER NOT NULL, "
             "province_id INTEGER NOT NULL, reporters INTEGER NOT NULL, passers INTEGER NOT "
             "NULL, passes INTEGER NOT NULL, PRIMARY KEY (app_id, week, province_id))",
             "CREATE TABLE rank_rewards (app_id TEXT NOT NULL, week INTEGER NOT NULL, user_id "
             "TEXT NOT NULL, PRIMARY KEY (app_id, week, user_id))",
             "CREATE TABLE rank_choices (app_id TEXT NOT NULL, user_id TEXT NOT NULL, "
             "province_id INTEGER NOT NULL, PRIMARY KEY (app_id, user_id))",
             "CREATE TABLE rank_seeded (app_id TEXT NOT NULL, week INTEGER NOT NULL, PRIMARY "
             "KEY (app_id, week))"}};
}

void AddRankRoutes(Router& router, Database& db, RankOptions options) {
    // Shared by the handlers, so the options and the set of seeded weeks live as long as any of
    // them. The database is held by reference and must outlive the routes.
    auto o = std::make_shared<RankState>();
    o->options = std::move(options);
    router.Add("GET", "/game/rank/province/get",
               [&db, o](const ServiceRequest& r) { return ProvinceRanking(db, *o, r); });
    router.Add("GET", "/game/rank/province/blocks/get",
               [&db, o](const ServiceRequest& r) { return RegionSample(db, *o, r); });
    router.Add("GET", "/game/rank/player/get",
               [&db, o](const ServiceRequest& r) { return PlayerRanking(db, *o, r); });
    router.Add("GET", "/game/rank/province/reward",
               [&db, o](const ServiceRequest& r) { return WeeklyReward(db, *o, r); });
    router.Add("POST", "/game/rank/player/report",
               [&db, o](const ServiceRequest& r) { return PassReport(db, *o, r); });
    // Takes no RankState because a region change belongs to no week.
    router.Add("POST", "/game/rank/player/province/change",
               [&db](const ServiceRequest& r) { return RegionChange(db, r); });
}

}  // namespace services
