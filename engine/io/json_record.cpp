/*
 * Converts numbers between JSON and C++, and words the errors and notes of the record reader. A
 * mismatch starts in Expected as a RecordError with an empty path, which Prefix extends as the
 * exception climbs through lists and records. ReadInteger and ParseIntegerKey return false instead
 * and leave the wording to their caller. Notes travel through a per-thread pointer that NotesScope
 * sets and restores.
 */
#include "engine/io/json_record.h"

#include <cstdlib>

#include "engine/base/json_text.h"

namespace engine {
namespace json_detail {

std::string Describe(const OrderedJson& j) {
    switch (j.type()) {
        case OrderedJson::value_t::array:
            return "a list";
        case OrderedJson::value_t::object:
            return "an object";
        case OrderedJson::value_t::string: {
            const auto& s = j.get_ref<const std::string&>();
            if (s.size() <= 40) return Dump(j, -1);
            // The cut counts bytes and may split a UTF-8 character; Dump replaces the broken piece
            // instead of throwing.
            return Dump(OrderedJson(s.substr(0, 40)), -1) + "...";
        }
        default:
            return j.dump();
    }
}

void Expected(const char* what, const OrderedJson& j) {
    throw RecordError("", std::string("expected ") + what + ", got " + Describe(j));
}

namespace {

bool ParseDouble(std::string_view s, double& out) {
    if (s == "NaN")
        out = std::numeric_limits<double>::quiet_NaN();
    else if (s == "Infinity")
        out = std::numeric_limits<double>::infinity();
    else if (s == "-Infinity")
        out = -std::numeric_limits<double>::infinity();
    else {
        // The whole text must be consumed, so "1.5x" fails although from_chars reads 1.5 from it.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
        // from_chars takes "inf" and "nan"; only the spellings above stand for those.
        if (!std::isfinite(out)) return false;
    }
    return true;
}

}  // namespace

double ReadNumber(const OrderedJson& j) {
    if (j.is_number()) return j.get<double>();
    double out = 0;
    if (j.is_string() && ParseDouble(j.get_ref<const std::string&>(), out)) return out;
    Expected("a number", j);
}

// On false, out may already hold the parsed number when only the range test failed, so callers
// must not use it.
bool ParseIntegerKey(std::string_view key, int64_t lo, int64_t hi, int64_t& out) {
    if (key.empty()) return false;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), out);
    return ec == std::errc() && end == key.data() + key.size() && out >= lo && out <= hi;
}

bool ReadInteger(const OrderedJson& j, int64_t lo, uint64_t hi, int64_t& out) {
    // Must come before the is_number_integer test, which is also true for unsigned values. Above
    // INT64_MAX the cast wraps, and the integer codec's cast back to uint64_t restores the value.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > hi) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        // A negative value skips the upper test, since -1 cast to uint64_t would exceed any hi.
        return out >= lo && (out < 0 || static_cast<uint64_t>(out) <= hi);
    }
    double d = 0;
    if (j.is_number_float())
        d = j.get<double>();
    else if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // The bound is clipped because ParseIntegerKey works in int64_t. Texts must be plain
        // integers: "5.0" is refused, though the number 5.0 is accepted below.
        if (ParseIntegerKey(s, lo, static_cast<int64_t>(std::min<uint64_t>(hi, INT64_MAX)), out))
            return true;
        return false;
    } else {
        return false;
    }
    // A whole number written with a fraction, such as 5.0.
    if (!std::isfinite(d) || std::trunc(d) != d || d < static_cast<double>(lo) ||
        d >= 9.2233720368547758e18 || d > static_cast<double>(hi))
        return false;
    // The cast is defined only below 2^63. INT64_MAX rounds up to 2^63 as a double, so comparing
    // with hi alone would let that value through; hence the separate >= test.
    out = static_cast<int64_t>(d);
    return true;
}

OrderedJson WriteDouble(double v) {
    // JSON has no literals for these values; ParseDouble accepts the same three spellings back.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

OrderedJson WriteFloat(float v) {
    if (!std::isfinite(v)) return WriteDouble(v);
    // The shortest text that reads back as this float, as a double: 0.1f is
    // written 0.1, not 0.10000000149011612.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    if (ec == std::errc()) std::from_chars(buf, end, d);
    return d;
}

std::string Dump(const OrderedJson& j, int indent) {
    return j.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

namespace {
// One pointer per thread, so readers on different threads do not mix their notes; while null,
// notes are dropped.
thread_local std::vector<std::string>* activeNotes = nullptr;
}  // namespace

void Note(std::string_view key, const std::string& what) {
    if (activeNotes) activeNotes->push_back(std::string(key) + ": " + what);
}

// Saving the outer target lets scopes nest; a null argument silences an inner read without losing
// the outer list.
NotesScope::NotesScope(std::vector<std::string>* notes) : previous_(activeNotes) {
    activeNotes = notes;
}
NotesScope::~NotesScope() {
    activeNotes = previous_;
}

// Paths grow from the inside out: "name" under "[2]" gives "[2].name", and "items" then gives
// "items[2].name", with no dot before a bracket.
void Prefix(RecordError& e, std::string_view segment) {
    if (e.path.empty())
        e.path = segment;
    else if (e.path[0] == '[')
        e.path = std::string(segment) + e.path;
    else
        e.path = std::string(segment) + "." + e.path;
}

}  // namespace json_detail

Result<OrderedJson> ParseJson(std::string_view text) {
    OrderedJson out;
    std::string error;
    if (!ParseJsonText(text, out, error)) return Result<OrderedJson>::Fail(error);
    return out;
}

bool IsEmptyJson(std::string_view text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return true;
    size_t e = text.find_last_not_of(" \t\r\n");
    // For " null" and a line break, b is 1 and e is 4, so exactly the four letters are compared.
    return text.substr(b, e - b + 1) == "null";
}

}  // namespace engine
