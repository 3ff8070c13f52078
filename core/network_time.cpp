/*
 * Fetches the time service's reply and, as a separate step, turns a reply body into a signed
 * 64-bit millisecond count. Fetching leaves its outcome in the caller's HttpResult without parsing
 * it; parsing needs no network and returns either the number or a reason. ReplyExcerpt bounds how
 * much of a reply enters a message.
 */
#include "core/network_time.h"

#include <charconv>
#include <cmath>

#include "engine/base/json_text.h"
#include "online/service_address.h"
#include "online/service_call.h"

namespace game {
namespace {

constexpr size_t kExcerptBytes = 120;

engine::Result<int64_t> Fail(const std::string& why) {
    return engine::Result<int64_t>::Fail("the time service's reply " + why);
}

}  // namespace

engine::Result<int64_t> ReadNetworkTime(std::string_view body) {
    nlohmann::json reply;
    std::string error;
    if (!engine::ParseJsonText(body, reply, error)) return Fail("is not JSON: " + error);
    if (!reply.is_object()) return Fail("is not an object");
    auto res = reply.find("res");
    if (res == reply.end()) return Fail("has no res");
    // This test is true for unsigned numbers too, so values above INT64_MAX must be refused before
    // the conversion, which would turn them into wrong ones.
    if (res->is_number_integer()) {
        if (res->is_number_unsigned() && res->get<uint64_t>() > uint64_t(INT64_MAX))
            return Fail("has a res beyond 64 bits");
        return res->get<int64_t>();
    }
    if (res->is_number_float()) {
        // 1.7e12 is a whole number too; a fraction or a value past 64 bits is not.
        double v = res->get<double>();
        // The bounds lie just inside the 64-bit range, so the cast below is defined; 1.5 fails the
        // trunc test.
        if (!std::isfinite(v) || v != std::trunc(v) || v < -9.2e18 || v > 9.2e18)
            return Fail("has a res that is not a whole number");
        return static_cast<int64_t>(v);
    }
    if (res->is_string()) {
        const std::string& text = res->get_ref<const std::string&>();
        int64_t value = 0;
        // from_chars would accept a leading minus, which the first-digit test refuses. The end
        // test refuses "12ab", and `ec` reports overflow.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || text[0] < '0' || text[0] > '9' || ec != std::errc() ||
            end != text.data() + text.size())
            return Fail("has a res that is not a whole number: \"" + ReplyExcerpt(text) + "\"");
        return value;
    }
    return Fail("has a res that is not a whole number");
}

// The coroutine keeps a reference, so `result` must outlive it.
engine::Routine FetchNetworkTime(engine::HttpResult& result) {
    co_await SendOnce(engine::HttpRequest::Get(ServiceBase("tool_service_url") + "/tool/ms"),
                      result);
}

// If byte 120 continues a character begun at byte 119, the cut moves back to 119. The ellipsis is
// added on top of the limit.
std::string ReplyExcerpt(std::string_view body) {
    if (body.size() <= kExcerptBytes) return std::string(body);
    // Cut before a UTF-8 continuation byte, so the log line stays valid text.
    size_t cut = kExcerptBytes;
    while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;
    return std::string(body.substr(0, cut)) + "…";
}

}  // namespace game
