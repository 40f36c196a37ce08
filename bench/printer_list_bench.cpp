// The printer list builder on generated profiles of 100 and 1,000 printers, in one run. The
// 100-printer build is the baseline: the 1,000-printer build must cost at most 12 times as much
// (the builder is linear, and the profile is parsed once per change, not once per printer).
// Measured twice: with the parsed profile cached (a dialog opened again), and with the file
// parsed afresh on every build (a profile that has just changed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "destination/printer_list.h"
#include "runtime/profile/profile.h"
#include "zov/ui.h"
#include "bench/timings.h"

namespace {

namespace fs = std::filesystem;
using zov::destination::buildPrinterList;
using zov::destination::kPrinterEntryType;
using zov::destination::PrinterEntry;

constexpr double kMostRatio = 12.0;

fs::path benchDir() {
  static const fs::path dir = fs::temp_directory_path() / ("zov-printer-bench-" + std::to_string(::getpid()));
  return dir;
}

// A print server's profile: n printers in no particular order, a few filtered, one duplicated.
std::string profileFor(int n) {
  fs::path path = benchDir() / ("printers-" + std::to_string(n) + ".ini");
  if (fs::exists(path)) return path.string();
  fs::create_directories(benchDir());
  std::string text = "[windows]\ndevice=\\\\PRINTSRV01\\Floor 01 Printer 0001,winspool,Ne01:\n[Devices]\n";
  for (int i = 0; i < n; ++i) {
    int k = (i * 7919) % n;  // a fixed shuffle
    char name[96];
    std::snprintf(name, sizeof name, "\\\\PRINTSRV%02d\\Floor %02d Printer %04d%s", k % 4, k % 17, k,
                  k % 50 == 0 ? " Fax Subsystem" : "");
    text += std::string(name) + "=winspool,Ne" + std::to_string(k % 100) + ":\n";
  }
  text += "\\\\PRINTSRV01\\Floor 01 Printer 0001=winspool,Ne01:\n";
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

void selectProfile(int n) {
  ::setenv("ZOV_PROFILE", profileFor(n).c_str(), 1);
  zov_printer p{};
  std::snprintf(p.device, sizeof p.device, "%s", "\\\\PRINTSRV01\\Floor 01 Printer 0001");
  p.copies = 1;
  zov_printer_set(&p);
}

void BM_PrinterListCached(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  selectProfile(n);
  PrinterEntry entry{};
  zovrt::Queue printers(&kPrinterEntryType, &entry);
  buildPrinterList(printers);  // parses the file once
  for (auto _ : state) benchmark::DoNotOptimize(buildPrinterList(printers));
  state.counters["rows"] = static_cast<double>(zovrt::RECORDSqueue(printers));
}

void BM_PrinterListParsed(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  selectProfile(n);
  PrinterEntry entry{};
  zovrt::Queue printers(&kPrinterEntryType, &entry);
  const unsigned long before = zovrt::profileParseCount();
  for (auto _ : state) {
    zovrt::dropProfileCache();
    benchmark::DoNotOptimize(buildPrinterList(printers));
  }
  state.counters["parses_per_build"] =
      static_cast<double>(zovrt::profileParseCount() - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_PrinterListCached)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrinterListParsed)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  zovbench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(benchDir(), ignored);

  int status = 0;
  for (const char *name : {"BM_PrinterListCached", "BM_PrinterListParsed"}) {
    auto small = reporter.perIteration.find(std::string(name) + "/100");
    auto large = reporter.perIteration.find(std::string(name) + "/1000");
    if (small == reporter.perIteration.end() || large == reporter.perIteration.end() || small->second <= 0) continue;
    const double ratio = large->second / small->second;
    std::printf("%s: 100 printers %.1f us, 1000 printers %.1f us, ratio %.2f (at most %.0f) %s\n", name,
                small->second, large->second, ratio, kMostRatio, ratio <= kMostRatio ? "ok" : "TOO SLOW");
    if (ratio > kMostRatio) status = 1;
  }
  return status;
}
