// Commands over the save record: the record a boot starts from, and the record as
// the next push would carry it.
#include <cmath>

#include "app/driver/driver.h"
#include "app/game_app.h"
#include "core/game_host.h"
#include "engine/io/json_record.h"

namespace driver {
namespace {

using engine::OrderedJson;

// Compares by value at every depth: numbers may differ by up to 1e-4, and an object's keys may
// come in a different order.
bool SameJson(const OrderedJson& a, const OrderedJson& b) {
    // Numbers go before the type test, so an integer 3 equals both 3.0 and 3.00005.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-4;
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameJson(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        // The sizes are equal by now, so finding each key of a in b also rules out extra keys in
        // b.
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !SameJson(it.value(), *other)) return false;
        }
        return true;
    }
    return a == b;
}

// Asks the previewSave hook afresh on each call, and only once the app is booted; nothing is
// cached here.
OrderedJson Current(Context& c) {
    if (!c.driver.booted()) c.Error("the app is not booted");
    auto record = engine::ParseJson(game::GameHost::Hooks().previewSave());
    // c.Error must not return here, as the next line dereferences the record.
    if (!record) c.Error("the save record does not read back: " + record.error());
    return *record;
}

}  // namespace

void RegisterSaveCommands() {
    Driver::Register("record", [](Context& c) {
        c.need(2, "record KEY JSON");
        auto value = engine::ParseJson(c.rest(1));
        if (!value) c.Error("not JSON: " + value.error());
        std::string error;
        if (!app::SeedRecordField(c.arg(0), *value, error)) c.Error(error);
        c.Out("record " + c.arg(0));
    });
    Driver::Register("save", [](Context& c) { c.Out(Current(c).dump(1)); });
    Driver::Register("expect save", [](Context& c) {
        c.need(2, "expect save KEY[/SUBKEY] VALUE");
        std::string key = c.arg(0), sub;
        size_t slash = key.find('/');
        // Only the first slash splits: "a/b/c" gives the field "a" and the entry "b/c".
        if (slash != std::string::npos) {
            sub = key.substr(slash + 1);
            key = key.substr(0, slash);
        }
        auto want = engine::ParseJson(c.rest(1));
        if (!want) c.Error("not JSON: " + want.error());
        OrderedJson record = Current(c);
        // A missing field is reported as an error, a missing entry below it as a failed
        // expectation.
        if (!record.contains(key)) c.Error("the record has no field " + key);
        OrderedJson got = record[key];
        // With no slash, or nothing after it, the whole field is compared.
        if (!sub.empty()) {
            if (!got.is_object() || !got.contains(sub)) {
                c.Expect(false, key + " has no entry " + sub);
                return;
            }
            got = got[sub];
        }
        c.Expect(SameJson(*want, got), "it holds " + got.dump());
    });
}

}  // namespace driver
