// The headless window runtime, in one run:
//   - "P12$FAXFORM" with its nine bindings prepared, opened, closed and released (no wait), and
//     the same with one pass of the event loop answered by an automation driver (the opened
//     event, one driver call, the close event);
//   - baseline: copying the window's definition alone (the least a prepared window costs);
//   - loading the module's whole window resource (what __sysinit does once).
// Each prints windows (or loads) per second; the summary gives the ratio to the baseline.
// A real-window comparison of the same cycle is bench/fltk_bench.cpp (runtime::overrideBackend
// lets a benchmark put any backend in front).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench/faxform_fixture.h"
#include "runtime/window/model.h"
#include "runtime/window/runtime.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace {

using namespace zovrt;
using zovbench::FaxForm;

std::string windowsJson() {
  std::ifstream in(ZOV_SOURCE_DIR "/resources/windows.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void BM_CopyDefinition(benchmark::State &state) {
  std::string error;
  std::string json = windowsJson();
  auto res = validateWindowResource(json.data(), json.size(), &error);
  const WindowDef *def = res ? res->find("P12$FAXFORM") : nullptr;
  if (def == nullptr) {
    state.SkipWithError(("resources/windows.json: " + error).c_str());
    return;
  }
  for (auto _ : state) {
    WindowDef copy = *def;
    benchmark::DoNotOptimize(copy.controls.data());
  }
  state.counters["per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OpenCloseFaxForm(benchmark::State &state) {
  FaxForm f;
  zov_ui_drive([](zov_ui *, void *) {}, nullptr);  // never asked: the cycle does not wait
  for (auto _ : state) {
    Window *w = f.prepare();
    OPENwindow(w);
    CLOSEwindow(w);
    freewindow(w);
  }
  zov_ui_drive(nullptr, nullptr);
  state.counters["windows_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OpenLoopCloseFaxForm(benchmark::State &state) {
  FaxForm f;
  zov_ui_drive([](zov_ui *, void *) {}, nullptr);  // no action: closes as the close command does
  for (auto _ : state) {
    Window *w = f.prepare();
    OPENwindow(w);
    if (StartEventLoop() == 0) {
      while (EndEventLoop(0) == 0) {
      }
    }
    CLOSEwindow(w);
    freewindow(w);
  }
  zov_ui_drive(nullptr, nullptr);
  state.counters["windows_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LoadWindowResource(benchmark::State &state) {
  std::string json = windowsJson();
  std::string error;
  for (auto _ : state) {
    auto res = validateWindowResource(json.data(), json.size(), &error);
    benchmark::DoNotOptimize(res.get());
  }
  state.counters["loads_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_CopyDefinition);
BENCHMARK(BM_OpenCloseFaxForm);
BENCHMARK(BM_OpenLoopCloseFaxForm);
BENCHMARK(BM_LoadWindowResource);

// Collects each benchmark's time per iteration for the summary.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &r : runs) ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double base = ns_["BM_CopyDefinition"];
    if (base <= 0) return;
    for (const char *name : {"BM_OpenCloseFaxForm", "BM_OpenLoopCloseFaxForm"})
      if (ns_.count(name))
        std::printf("%s: %.0f windows/s, %.1fx the definition copy (%.0f copies/s)\n", name, 1e9 / ns_[name],
                    ns_[name] / base, 1e9 / base);
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char **argv) {
  ::unsetenv("DISPLAY");  // headless, whatever the shell has
  benchmark::DoNotOptimize(&FAX_Open);  // keeps libzov loaded: its start-up registers the windows
  benchmark::Initialize(&argc, argv);
  Summary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
