// The driver's windows of observation over a log that drops its older half.
#include <gtest/gtest.h>

#include <sstream>

#include "app/driver/driver.h"
#include "engine/base/log.h"

namespace {

int RunScript(driver::Driver& d, const char* text) {
    std::vector<std::string> errors;
    auto lines = driver::ParseScript(text, errors);
    EXPECT_TRUE(errors.empty());
    return d.Run(lines);
}

void Filler(int n) {
    for (int i = 0; i < n; ++i) engine::Log::Info("filler");
}

TEST(DriverLogWindowTest, AMarkStaysInPlaceWhenOldLinesAreDropped) {
    driver::RegisterCoreCommands();
    engine::Log::Clear();
    std::ostringstream out;
    driver::Driver d(out);
    Filler(150000);
    engine::Log::Info("before the mark");
    ASSERT_EQ(RunScript(d, "mark\n"), 0);
    engine::Log::Info("after the mark");
    Filler(60000);  // past the log's keep: the oldest half goes
    // At least 210,002 lines were logged by now, so a size under 150,000 means that over 60,000
    // old ones went and the remaining lines moved forward in the list.
    ASSERT_LT(engine::Log::Lines().size(), 150000u);
    EXPECT_EQ(RunScript(d,
                        "expect log \"after the mark\"\n"
                        "expect nolog \"before the mark\"\n"),
              0)
        << out.str();
    // Dropping lines leaves the numbering alone: the newest line still has the number just below
    // the next.
    EXPECT_EQ(engine::Log::Lines().back().number + 1, engine::Log::NextNumber());
    engine::Log::Clear();
    engine::Log::Info("after a clear");
    EXPECT_EQ(engine::Log::Lines().front().number + 1, engine::Log::NextNumber());
    // The fillers alone used 210,000 numbers, so this holds only if Clear does not restart the
    // count.
    EXPECT_GT(engine::Log::NextNumber(), 210000);
}

}  // namespace
