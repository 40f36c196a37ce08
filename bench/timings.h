// A console reporter that also keeps each benchmark's time per iteration by name ("BM_X/100"),
// so that a benchmark program's main can print its figures beside their baseline of the same run.
#ifndef ZOV_BENCH_TIMINGS_H
#define ZOV_BENCH_TIMINGS_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zovbench {

class TimingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perIteration;  // in each benchmark's own time unit
};

}  // namespace zovbench

#endif
