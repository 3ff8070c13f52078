/*
 * Redeems gift codes over an HTTP form post and fills the table of codes they are checked against.
 * LoadGiftCodes reads a JSON table through small readers that note an entry's first mistake in a
 * Check, and stores an entry only when nothing was noted. Receive takes a request through the
 * token, the form, the account's rate window and the campaign's state, then records a claim row
 * and a raised use count in one transaction. The database lock also guards the in-memory rate
 * windows. The tables of GiftCodeMigrations must exist before either runs.
 */
#include "services/ops_gift_codes.h"

#include <charconv>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "engine/io/date_time.h"
#include "engine/io/digest.h"

namespace services {
namespace {

constexpr const char* kReceivePath = "/api/exchanges/receive";
constexpr int kMaxRequestsInWindow = 5;
constexpr double kRateWindowSeconds = 10;
constexpr size_t kMaxFieldBytes = 256;  // far above any account, version or code

enum Code : int {
    kRedeemed = 0,
    kBadField = 10001,
    kTooFrequent = 10004,
    kClaimedAlready = 30000,
    kNotStarted = 40000,
    kEnded = 40001,
    kNoSuchCode = 40002,
    kUsedUp = 40003,
};

ServiceReply Answer(int code, const std::string& message, Json data = nullptr) {
    return ServiceReply::Of(Json{{"code", code}, {"message", message}, {"data", std::move(data)}});
}

// The size test makes strncasecmp compare the whole name; without it a longer header that begins
// with the name would match. A missing header reads as an empty text.
std::string HeaderOf(const ServiceRequest& r, const char* name) {
    for (const auto& [key, value] : r.headers)
        if (key.size() == std::strlen(name) && strncasecmp(key.c_str(), name, key.size()) == 0)
            return value;
    return {};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A form value decoded; none when its escapes are malformed.
std::optional<std::string> FormDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // An escape needs two more characters: in "%4" i + 2 is 2 and equals the size, so the
            // text is refused, while "%41" gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Field name to value; a field sent twice, badly escaped or too long reads as none.
using Form = std::map<std::string, std::optional<std::string>, std::less<>>;

// Splits at '&' and at a pair's first '=' before decoding, so an escaped "%26" or "%3D" stays part
// of its value. A name without '=' gets an empty value; a pair whose name cannot be decoded is
// skipped.
Form ParseForm(std::string_view body) {
    Form form;
    while (!body.empty()) {
        size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        auto name = FormDecode(pair.substr(0, eq));
        if (!name) continue;
        auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                  : FormDecode(pair.substr(eq + 1));
        if (value && value->size() > kMaxFieldBytes) value.reset();
        auto [at, added] = form.emplace(*name, value);
        // emplace leaves an existing entry alone and reports added as false. The value is then
        // cleared, so "code=A&code=A" yields no code even though both values agree.
        if (!added) at->second.reset();
    }
    return form;
}

std::optional<std::string> TextField(const Form& form, const char* name) {
    auto it = form.find(name);
    if (it == form.end() || !it->second || it->second->empty()) return std::nullopt;
    return it->second;
}

bool WholeNumber(const std::string& text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Each account's request times within the window, oldest first.
struct RateWindow {
    std::map<std::string, std::deque<double>, std::less<>> requests;

    // Counts this request; whether the account has gone over the limit.
    bool TooFrequent(const std::string& account, double now) {
        // With requests at 0, 1, 2, 3, 4 and 5 s the sixth makes the size 6 and is refused. At 12
        // s the entries up to 2 s drop out, leaving 3, 4, 5 and 12, so that request passes.
        std::deque<double>& times = requests[account];
        while (!times.empty() && times.front() <= now - kRateWindowSeconds) times.pop_front();
        // Pushed before the test, so a refused request also fills the window and an account that
        // keeps retrying quickly stays refused.
        times.push_back(now);
        return times.size() > static_cast<size_t>(kMaxRequestsInWindow);
    }
};

ServiceReply Receive(Database& db, RateWindow& rates, const OperationsOptions& options,
                     const ServiceRequest& r) {
    const std::string expected = options.token ? options.token() : std::string();
    // The empty test is needed because a request without the header reads as an empty text, which
    // would equal an empty expected token.
    if (expected.empty() || !engine::SecretEqual(HeaderOf(r, "Authorization"), expected))
        return {401, Json{{"code", 401}, {"message", "unauthorized"}}.dump()};
    Form form = ParseForm(r.body);
    std::optional<std::string> account = TextField(form, "account");
    // Once this loop passes, account holds a non-empty value and may be dereferenced below. ts
    // must be a whole number but is not compared with the clock; the campaign is judged by
    // options.nowMs.
    for (const char* name : {"channel", "account", "version", "ts"}) {
        std::optional<std::string> value = TextField(form, name);
        if (!value || (std::strcmp(name, "ts") == 0 && !WholeNumber(*value)))
            return Answer(kBadField, std::string("missing or malformed field: ") + name);
    }

    // Taken before the rate window is touched, since RateWindow has no mutex, and held to the end
    // so that two requests cannot both act on the same use count. Requests refused above are not
    // counted.
    auto lock = db.Lock();
    if (rates.TooFrequent(*account, options.nowSeconds()))
        return Answer(kTooFrequent, "请求过于频繁");
    std::optional<std::string> code = TextField(form, "code");
    if (!code) return Answer(kNoSuchCode, "兑换码不存在");

    // Begun before the code is read, so that the checks and both writes belong together. Commit is
    // reached only after both writes succeed; the refusals below return without writing.
    Database::Transaction redemption(db);
    if (!redemption.began())
        return {500, Json{{"code", 500}, {"message", redemption.error()}}.dump()};
    Statement find = db.Prepare(
        "SELECT start_time, end_time, max_exchange, used, exchange FROM gift_codes WHERE code = "
        "?1");
    find.Bind(1, *code);
    if (!find.Next()) return Answer(kNoSuchCode, "兑换码不存在");
    const int64_t start = find.Int(0), end = find.Int(1), max = find.Int(2), used = find.Int(3);
    const Json stored = Json::parse(find.Text(4), nullptr, false);
    const int64_t nowMs = options.nowMs();
    // Rounds down before 1970 too, where plain division would round towards zero: -1 ms gives -((1
    // + 999) / 1000) = -1, and 1999 ms gives 1.
    const int64_t now = nowMs >= 0 ? nowMs / 1000 : -((-nowMs + 999) / 1000);
    if (now < start) return Answer(kNotStarted, "兑换活动未开始");
    // Both bounds are inclusive: with an end of 100, a request at 100999 ms has now = 100 and is
    // still accepted.
    if (now > end) return Answer(kEnded, "兑换活动已结束");

    Statement claimed =
        db.Prepare("SELECT 1 FROM gift_code_claims WHERE code = ?1 AND account = ?2");
    claimed.Bind(1, *code).Bind(2, *account);
    // Tested before the use count, so an account that has redeemed the code is told that, even
    // when the code has since been used up.
    if (claimed.Next()) return Answer(kClaimedAlready, "兑换码已领取");
    if (used >= max) return Answer(kUsedUp, "兑换码已用光");

    // The claim row bars this account from a second redemption and the count limits all accounts
    // together, so one must not be stored without the other.
    Statement claim =
        db.Prepare("INSERT INTO gift_code_claims (code, account, time) VALUES (?1, ?2, ?3)");
    claim.Bind(1, *code).Bind(2, *account).Bind(3, nowMs);
    Statement use = db.Prepare("UPDATE gift_codes SET used = used + 1 WHERE code = ?1");
    use.Bind(1, *code);
    if (!claim.Run() || !use.Run() || !redemption.Commit())
        return {500, Json{{"code", 500}, {"message", "the redemption was not stored"}}.dump()};

    auto part = [&stored](const char* key, Json fallback) {
        return stored.is_object() && stored.contains(key) ? stored[key] : fallback;
    };
    Json exchange{{"buttonLabel", part("buttonLabel", "")},
                  {"content", part("content", "")},
                  {"endTime", end},
                  {"pack", part("pack", Json::object())},
                  {"startTime", start},
                  {"title", part("title", "")}};
    Json data{{"code", *code},      {"exchange", exchange}, {"hasReceivedPack", true},
              {"maxExchange", max}, {"used", used + 1},     {"resultData", ""}};
    return Answer(kRedeemed, "ok", std::move(data));
}

// ---- the table of codes

struct Check {
    // Only the first failure is kept, so readers can go on with placeholder values after a mistake
    // and an entry still yields one line.
    std::string error;
    bool ok() const { return error.empty(); }
    void Fail(const std::string& where, const std::string& why) {
        if (error.empty()) error = where + " " + why;
    }
};

std::string Text(const Json& object, const char* key, const std::string& where, Check& check) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) check.Fail(where + "." + key, "is not a text");
    return it->is_string() ? it->get<std::string>() : std::string();
}

// The fallback also decides whether the member is required: when it is below lo, absence is a
// failure. quantity has lo 1 and fallback 0 and so must be given; id has 0 for both and may be
// left out.
int64_t Whole(const Json& object, const char* key, int64_t lo, int64_t hi, int64_t fallback,
              const std::string& where, Check& check) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (fallback < lo) check.Fail(where + "." + key, "is missing");
        return fallback;
    }
    if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi) {
        check.Fail(where + "." + key, "must be a whole number from " + std::to_string(lo) + " to " +
                                          std::to_string(hi));
        return fallback;
    }
    return it->get<int64_t>();
}

// Seconds since 1970 from a number or an ISO 8601 text; within what the reply's
// 32-bit fields hold.
int64_t Moment(const Json& object, const char* key, const std::string& where, Check& check) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    auto it = object.find(key);
    if (it != object.end() && it->is_string()) {
        auto date =
            engine::DateTime::ParseIso8601(it->get<std::string>(), *engine::TimeZone::Fixed(0));
        int64_t seconds = date ? date->ToUnixMilliseconds(*engine::TimeZone::Fixed(0)) / 1000 : -1;
        if (!date || seconds < 0 || seconds > kMax)
            check.Fail(where + "." + key, "is no date between 1970 and 2038");
        return seconds;
    }
    return Whole(object, key, 0, kMax, -1, where, check);
}

bool Flag(const Json& object, const char* key, const std::string& where, Check& check) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return false;
    if (!it->is_boolean()) check.Fail(where + "." + key, "is not true or false");
    return it->is_boolean() && it->get<bool>();
}

// The pack in the reply's shape and field order.
Json PackOf(const Json& pack, const std::string& where, Check& check) {
    constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();
    if (!pack.is_null() && !pack.is_object()) check.Fail(where, "is not an object");
    // A null or wrongly typed pack is shaped as if it were {}, which takes just one further call.
    // A wrong type has been recorded already, so its entry is still rejected.
    if (!pack.is_object()) return PackOf(Json::object(), where, check);  // none: an empty pack
    Json items = Json::array();
    auto list = pack.find("items");
    if (list != pack.end() && !list->is_array()) check.Fail(where + ".items", "is not a list");
    if (list != pack.end() && list->is_array()) {
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& entry = (*list)[i];
            std::string at = where + ".items[" + std::to_string(i) + "]";
            if (!entry.is_object() || !entry.contains("item") || !entry["item"].is_object()) {
                check.Fail(at, "is not an object with an item");
                continue;
            }
            const Json& item = entry["item"];
            std::string itemAt = at + ".item";
            Json shaped{{"code", Text(item, "code", itemAt, check)},
                        {"description", Text(item, "description", itemAt, check)},
                        {"extra", Text(item, "extra", itemAt, check)},
                        {"icon", Text(item, "icon", itemAt, check)},
                        {"name", Text(item, "name", itemAt, check)},
                        {"plural", Flag(item, "plural", itemAt, check)}};
            if (shaped["code"].get<std::string>().empty()) check.Fail(itemAt + ".code", "is empty");
            items.push_back(Json{{"extra", Text(entry, "extra", at, check)},
                                 {"id", Whole(entry, "id", 0, kMaxInt, 0, at, check)},
                                 {"item", shaped},
                                 {"quantity", Whole(entry, "quantity", 1, kMaxInt, 0, at, check)}});
        }
    }
    return Json{{"choiceAmount", Whole(pack, "choiceAmount", 0, kMaxInt, 0, where, check)},
                {"description", Text(pack, "description", where, check)},
                {"items", items},
                {"name", Text(pack, "name", where, check)}};
}

}  // namespace

AreaMigrations GiftCodeMigrations() {
    return {"gift_codes",
            {"CREATE TABLE gift_codes (code TEXT PRIMARY KEY, start_time INTEGER NOT NULL, "
             "end_time INTEGER NOT NULL, max_exchange INTEGER NOT NULL, used INTEGER NOT NULL "
             "DEFAULT 0, exchange TEXT NOT NULL)",
             "CREATE TABLE gift_code_claims (code TEXT NOT NULL, account TEXT NOT NULL, time "
             "INTEGER NOT NULL, PRIMARY KEY (code, account))"}};
}

// The rate windows are held through a shared pointer so that they outlive this call and copies of
// the handler count in the same place. db is captured by reference and must outlive the handler.
void AddGiftCodeRoutes(Router& router, Database& db, OperationsOptions options) {
    auto rates = std::make_shared<RateWindow>();
    router.Add("POST", kReceivePath, [&db, rates, options](const ServiceRequest& r) {
        return Receive(db, *rates, options, r);
    });
}

std::vector<std::string> LoadGiftCodes(Database& db, const std::string& jsonText) {
    std::vector<std::string> errors;
    Json table = Json::parse(jsonText, nullptr, false);
    if (!table.is_object() || !table.contains("codes") || !table["codes"].is_array()) {
        errors.push_back("the gift codes are no object with a list \"codes\"");
        return errors;
    }
    auto lock = db.Lock();
    const Json& codes = table["codes"];
    for (size_t i = 0; i < codes.size(); ++i) {
        const Json& entry = codes[i];
        std::string where = "codes[" + std::to_string(i) + "]";
        Check check;
        if (!entry.is_object()) {
            errors.push_back(where + " is not an object");
            continue;
        }
        std::string code = Text(entry, "code", where, check);
        // The limit matches the form's: ParseForm drops longer values, so a longer code could be
        // stored but never redeemed.
        if (code.empty() || code.size() > kMaxFieldBytes)
            check.Fail(where + ".code", "must hold 1 to 256 bytes");
        int64_t start = Moment(entry, "startTime", where, check);
        int64_t end = Moment(entry, "endTime", where, check);
        int64_t max =
            Whole(entry, "maxExchange", 1, std::numeric_limits<int32_t>::max(), 0, where, check);
        Json exchange{{"buttonLabel", Text(entry, "buttonLabel", where, check)},
                      {"content", Text(entry, "content", where, check)},
                      {"title", Text(entry, "title", where, check)},
                      {"pack", PackOf(entry.contains("pack") ? entry["pack"] : Json(),
                                      where + ".pack", check)}};
        // Compared only when the entry has no failure so far, since a time that failed may hold a
        // placeholder. Equal times pass and give a campaign of one second.
        if (check.ok() && end < start) check.Fail(where + ".endTime", "is before its startTime");
        if (!check.ok()) {
            errors.push_back(check.error);
            continue;
        }
        // used is left out of the update and the claims are untouched, so a reload resets neither.
        // After 80 uses, a new maxExchange of 50 makes the code used up at once, while 100 leaves
        // 20. Stored codes that the table no longer lists stay.
        Statement s = db.Prepare(
            "INSERT INTO gift_codes (code, start_time, end_time, max_exchange, used, exchange) "
            "VALUES (?1, ?2, ?3, ?4, 0, ?5) ON CONFLICT(code) DO UPDATE SET "
            "start_time = excluded.start_time, end_time = excluded.end_time, "
            "max_exchange = excluded.max_exchange, exchange = excluded.exchange");
        s.Bind(1, code).Bind(2, start).Bind(3, end).Bind(4, max).Bind(5, exchange.dump());
        if (!s.Run()) errors.push_back(where + " was not stored: " + s.error());
    }
    return errors;
}

int64_t GiftCodeUses(Database& db, const std::string& code) {
    auto lock = db.Lock();
    Statement s = db.Prepare("SELECT used FROM gift_codes WHERE code = ?1");
    s.Bind(1, code);
    return s.Next() ? s.Int(0) : -1;
}

}  // namespace services
