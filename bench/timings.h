// A console reporter that also keeps each benchmark's time per iteration by name ("BM_X/100"),
// and every run's time by function name for a benchmark registered once per round, so that a
// benchmark program's main can print its figures beside their baseline of the same run.
#ifndef ZOV_BENCH_TIMINGS_H
#define ZOV_BENCH_TIMINGS_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zovbench {

class TimingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
        rounds[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
      }
    ConsoleReporter::ReportRuns(runs);
  }
  // The median of the rounds of `function_name` ("scan/driver"), 0 when it did not run.
  double median(const std::string &function_name) const {
    auto it = rounds.find(function_name);
    if (it == rounds.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::map<std::string, double> perIteration;  // in each benchmark's own time unit
  std::map<std::string, std::vector<double>> rounds;
};

}  // namespace zovbench

#endif
