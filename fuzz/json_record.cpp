// The record reader: every text gives a record or an error, and a record that was
// read writes a text that reads back to the very same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/json_record.h"

namespace {

// A small nested record, used below both singly and in a list.
struct Inner {
    std::string name;
    int64_t stamp = -1;
    static void Fields(engine::RecordFields<Inner>& f) {
        f("name", &Inner::name)("stamp", &Inner::stamp);
    }
};

enum class Kind : int { A = 0, B = 1 };

// Gathers the field kinds under test: scalars, an enum, a date, lists, an optional, maps keyed by
// text and by number, nested records and free JSON. Several defaults are not zero, so a default
// kept is distinct from a zero that was read.
struct Everything {
    bool flag = true;
    int32_t count = 30;
    int64_t big = -1;
    uint32_t positive = 0;
    float ratio = 1;
    double exact = 0;
    std::string text = "default";
    Kind kind = Kind::A;
    engine::DateTime when;
    std::vector<std::string> names;
    std::vector<bool> flags = {false, false};
    std::optional<std::vector<int>> maybe;
    engine::OrderedMap<std::string, float> byName;
    engine::OrderedMap<int, std::string> byIndex;
    std::vector<Inner> inners;
    Inner inner;
    engine::OrderedJson free;
    // Each member is listed here; a new one must be added too, or the target does not exercise it.
    static void Fields(engine::RecordFields<Everything>& f) {
        f("flag", &Everything::flag)("count", &Everything::count)("big", &Everything::big)(
            "positive", &Everything::positive)("ratio", &Everything::ratio)(
            "exact", &Everything::exact)("text", &Everything::text)("kind", &Everything::kind)(
            "when", &Everything::when)("names", &Everything::names)("flags", &Everything::flags)(
            "maybe", &Everything::maybe)("byName", &Everything::byName)(
            "byIndex", &Everything::byIndex)("inners", &Everything::inners)(
            "inner", &Everything::inner)("free", &Everything::free);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Fixed at 480 minutes, so date results do not depend on the machine's time zone and a found
    // input can be replayed.
    engine::TimeZone::SetLocal(engine::TimeZone::Fixed(8 * 60));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto record = engine::ReadRecord<Everything>(text);
    if (!record) {
        // A refusal without a message counts as a failure.
        if (record.error().empty()) __builtin_trap();
        return 0;
    }
    std::string written = engine::WriteRecord(*record);
    auto again = engine::ReadRecord<Everything>(written);
    // Compares the two written texts, not the input, whose spacing or key order may differ. A
    // failed second read is tested first, as it has no record to write.
    if (!again || engine::WriteRecord(*again) != written) __builtin_trap();
    return 0;
}
