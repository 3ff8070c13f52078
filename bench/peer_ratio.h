#pragma once
// A benchmark program that runs a peer library's version of a case beside ours
// prints, after the usual table, how many times faster ours is (median real times
// when repeated), and whether that meets the wanted ratio.
//   int main(int argc, char** argv) {
//       return bench::RunWithRatios(argc, argv, {{"BM_PeerFrame", "BM_OurFrame", 10}});
//   }
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string peer, ours;
    double wanted;  // ours at least this many times faster
};

// The console table, remembering each case's real time in seconds.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration;
            const std::string name = r.run_name.function_name;
            if (median || (single && !medians_.count(name)))
                seconds[name] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (median) medians_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

  private:
    std::map<std::string, bool> medians_;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio& r : ratios) {
        auto peer = reporter.seconds.find(r.peer), ours = reporter.seconds.find(r.ours);
        if (peer == reporter.seconds.end() || ours == reporter.seconds.end()) continue;
        double times = peer->second / ours->second;
        std::printf("ratio %s / %s: %.1fx faster (wanted at least %gx)%s\n", r.peer.c_str(),
                    r.ours.c_str(), times, r.wanted, times >= r.wanted ? "" : "  MISSED");
    }
    return 0;
}

}  // namespace bench
