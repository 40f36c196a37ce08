// The printer list from CUPS against the profile, in one run, over a private scheduler with 1,000
// queues and a profile of the same 1,000 printers (same names, same port texts). Figures:
//   - the first build (the CUPS answer dropped before each build: a query of the scheduler),
//   - the cached build (a dialog opened again), which must cost at most 1.5 times
//   - the profile-based build of 1,000 printers, the baseline;
//   - ZOV_DLG1 from its call to its first wait with the CUPS queues (cached, and first use in a
//     process) against the profile's printers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/timings.h"
#include "destination/printer_list.h"
#include "runtime/printer/devices.h"
#include "runtime/profile/profile.h"
#include "tests/printers/scheduler.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zov::destination::buildPrinterList;
using zov::destination::kPrinterEntryType;
using zov::destination::PrinterEntry;

// Both the scheduler and the profile get this many printers, so the two lists compare row for row.
constexpr int kQueues = 1000;
constexpr double kMostCachedRatio = 1.5;
// Must equal queueName(1), since it is passed to the scheduler beside the queues and set as the
// current printer before the builds.
const char *kCurrent = "Floor_01_Printer_0001";

// Gives the same name for the same k on both sides. For k = 1000, 1000 % 17 is 14, so the name is
// Floor_14_Printer_1000.
std::string queueName(int k) {
  char name[64];
  std::snprintf(name, sizeof name, "Floor_%02d_Printer_%04d", k % 17, k);
  return name;
}
std::string location(int k) { return "Building " + std::to_string(k % 4) + ", bay " + std::to_string(k); }

// Borrowed from the unique_ptr in main, and usable only until main resets it after the benchmarks.
cupstest::Scheduler *scheduler = nullptr;
std::string profile_path;

// The choice of source lives in the process environment and outlasts a benchmark, so each
// benchmark picks its own source before it builds anything.
void useCups() {
  ::unsetenv("ZOV_PROFILE");
  scheduler->pointProcessHere();
}
void useProfile() { ::setenv("ZOV_PROFILE", profile_path.c_str(), 1); }
// Starts from a zeroed struct, and snprintf cuts a name too long for the device field but still
// terminates it.
void setCurrent() {
  zov_printer p{};
  std::snprintf(p.device, sizeof p.device, "%s", kCurrent);
  p.copies = 1;
  zov_printer_set(&p);
}

void BM_CupsFirstBuild(benchmark::State &state) {
  useCups();
  setCurrent();
  // The queue keeps using this record area, so it is declared first and destroyed after the queue.
  PrinterEntry entry{};
  zovrt::Queue printers(&kPrinterEntryType, &entry);
  for (auto _ : state) {
    // Dropped inside the timed loop, so the cost of the drop itself counts in this figure too.
    zovrt::dropCupsCache();
    benchmark::DoNotOptimize(buildPrinterList(printers));
  }
  state.counters["rows"] = static_cast<double>(zovrt::RECORDSqueue(printers));
}

void BM_CupsCachedBuild(benchmark::State &state) {
  useCups();
  setCurrent();
  // Drop and refill happen before the loop, so the scheduler query falls outside the timed
  // iterations.
  zovrt::dropCupsCache();
  PrinterEntry entry{};
  zovrt::Queue printers(&kPrinterEntryType, &entry);
  buildPrinterList(printers);  // the first answer
  for (auto _ : state) benchmark::DoNotOptimize(buildPrinterList(printers));
  state.counters["rows"] = static_cast<double>(zovrt::RECORDSqueue(printers));
}

void BM_ProfileBuild(benchmark::State &state) {
  useProfile();
  setCurrent();
  PrinterEntry entry{};
  zovrt::Queue printers(&kPrinterEntryType, &entry);
  buildPrinterList(printers);  // parses the file once
  for (auto _ : state) benchmark::DoNotOptimize(buildPrinterList(printers));
  state.counters["rows"] = static_cast<double>(zovrt::RECORDSqueue(printers));
}

// ZOV_DLG1 from its call to its first wait; the wait closes the window.
struct FirstWait {
  Clock::time_point at;
  int rows = 0;
  // Static so that it can serve as a plain callback; ctx carries the FirstWait. The clock is read
  // before the rows are counted, which keeps the counting out of the measured time.
  static void drive(zov_ui *ui, void *ctx) {
    auto *w = static_cast<FirstWait *>(ctx);
    w->at = Clock::now();
    w->rows = zov_ui_int(ui, "?LIST1", "rows");
  }
};

// Times only the span from the call to the stamp left by the callback; closing the dialog is not
// counted. Dropping the cache and setting the printer come before the clock starts.
void dlg1FirstWait(benchmark::State &state, bool drop_cups) {
  FirstWait wait;
  zov_ui_drive(&FirstWait::drive, &wait);
  for (auto _ : state) {
    if (drop_cups) zovrt::dropCupsCache();
    setCurrent();
    unsigned char preview = 0, options = 0;
    const Clock::time_point start = Clock::now();
    ZOV_DLG1(&preview, &options, "Sales", 0, 0);
    // Manual time is given in seconds and takes effect because these benchmarks are registered
    // with UseManualTime.
    state.SetIterationTime(std::chrono::duration<double>(wait.at - start).count());
  }
  // The callback holds the address of the local wait, so it must be removed before this function
  // returns.
  zov_ui_drive(nullptr, nullptr);
  state.counters["rows"] = wait.rows;
}

void BM_Dlg1FirstWaitCupsCached(benchmark::State &state) {
  useCups();
  zovrt::dropCupsCache();
  PrinterEntry entry{};
  zovrt::Queue printers(&kPrinterEntryType, &entry);
  buildPrinterList(printers);  // the first answer, before the timed dialogs
  dlg1FirstWait(state, false);
}
void BM_Dlg1FirstWaitCupsFirstUse(benchmark::State &state) {
  useCups();
  dlg1FirstWait(state, true);
}
void BM_Dlg1FirstWaitProfile(benchmark::State &state) {
  useProfile();
  dlg1FirstWait(state, false);
}

BENCHMARK(BM_ProfileBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CupsCachedBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CupsFirstBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dlg1FirstWaitProfile)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dlg1FirstWaitCupsCached)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dlg1FirstWaitCupsFirstUse)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Google Benchmark appends /manual_time to the names of manually timed runs, so both spellings are
// tried. A benchmark that did not run, for example one filtered out, gives -1.
double figure(const zovbench::TimingReporter &r, const std::string &name) {
  auto it = r.perIteration.find(name);
  if (it == r.perIteration.end()) it = r.perIteration.find(name + "/manual_time");
  return it == r.perIteration.end() ? -1 : it->second;
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<cupstest::Queue> queues;
  std::string text = "[Devices]\n";
  for (int i = 0; i < kQueues; ++i) {
    // 7919 shares no factor with 1000, so each k from 1 to 1000 comes up exactly once: i = 0, 1, 2
    // give 1, 920, 839.
    const int k = (i * 7919) % kQueues + 1;  // a fixed shuffle
    queues.push_back({queueName(k), location(k)});
    // For k = 1 the line is Floor_01_Printer_0001=cups,Building 1, bay 1.
    text += queueName(k) + "=cups," + location(k) + "\n";
  }
  std::unique_ptr<cupstest::Scheduler> cups;
  try {
    cups = std::make_unique<cupstest::Scheduler>(queues, kCurrent);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "cups_bench: the private scheduler did not start: %s\n", e.what());
    // Status 2 sets a failed start apart from 1, which means the cached build was too slow.
    return 2;
  }
  scheduler = cups.get();
  profile_path = (cups->dir() / "profile.ini").string();
  // The temporary stream closes at the end of this statement, so the profile is fully written
  // before a benchmark reads it.
  std::ofstream(profile_path, std::ios::binary) << text;

  zovbench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  zovrt::dropCupsCache();
  cups.reset();

  const double profile = figure(reporter, "BM_ProfileBuild"), cached = figure(reporter, "BM_CupsCachedBuild"),
               first = figure(reporter, "BM_CupsFirstBuild");
  int status = 0;
  // A missing figure is -1, so a filtered run skips the check and leaves the status at 0.
  if (profile > 0 && cached > 0) {
    const double ratio = cached / profile;
    std::printf("printer list, %d printers: profile %.1f us (baseline), CUPS cached %.1f us (ratio %.2f, at most %.1f) "
                "%s, CUPS first build %.1f us (ratio %.2f)\n",
                kQueues, profile, cached, ratio, kMostCachedRatio, ratio <= kMostCachedRatio ? "ok" : "TOO SLOW", first,
                first / profile);
    // Exactly 1.5 still passes: 150 us against 100 us is ok, 151 us is not.
    if (ratio > kMostCachedRatio) status = 1;
  }
  const double d_profile = figure(reporter, "BM_Dlg1FirstWaitProfile"),
               d_cached = figure(reporter, "BM_Dlg1FirstWaitCupsCached"),
               d_first = figure(reporter, "BM_Dlg1FirstWaitCupsFirstUse");
  // These dialog ratios are printed for information and do not change the exit status.
  if (d_profile > 0)
    std::printf("ZOV_DLG1 call to first wait, %d printers: profile %.1f us (baseline), CUPS cached %.1f us (ratio %.2f), "
                "CUPS first use %.1f us (ratio %.2f)\n",
                kQueues, d_profile, d_cached, d_cached / d_profile, d_first, d_first / d_profile);
  return status;
}
