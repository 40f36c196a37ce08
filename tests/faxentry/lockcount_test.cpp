// Lock counts stay right when several workstations move them at once, and when workstations die in
// the middle of a move: six processes run the cover sheet selection in lock counting mode on one
// cover sheet table, and a count moved by a workstation is where its last choice says it is.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "tests/faxentry/fixture.h"
#include "tests/platform/child.h"

namespace {

using namespace zov::faxtest;

constexpr int kProcesses = 6;

using zovtest::Child;

// Starts one workstation (lockcount_worker).
std::unique_ptr<Child> startWorker(const fs::path &dir, const std::string &application, const std::string &first,
                                   int calls, int seed, const fs::path &out) {
  return std::make_unique<Child>(ZOV_LOCKCOUNT_WORKER,
                                 std::vector<std::string>{dir.string(), application, first, std::to_string(calls),
                                                          std::to_string(seed), out.string()});
}

// The last CURRENTSHEET a workstation wrote to its output file; 0 when it wrote none.
int32_t lastChoice(const fs::path &out) {
  std::ifstream in(out);
  int32_t id = 0, last = 0;
  while (in >> id) last = id;
  return last;
}

size_t linesWritten(const fs::path &out) {
  std::ifstream in(out);
  size_t n = 0;
  for (int32_t id = 0; in >> id;) ++n;
  return n;
}

// Six workstations move counts among the same four cover sheets, 200 selections each. Each count
// starts at the number of workstations whose first CURRENTSHEET it is and must end at the number
// of workstations whose last choice it is.
TEST(LockCount, SixWorkstationsMoveCountsWithoutLosingOne) {
  constexpr int kCalls = 200, kSheets = 4;
  const fs::path dir = testFolder("lockcount");
  std::vector<Sheet> sheets;
  std::map<int32_t, int32_t> start;
  for (int p = 0; p < kProcesses; ++p) ++start[p % kSheets + 1];
  for (int id = 1; id <= kSheets; ++id) sheets.push_back({id, "Sheet " + std::to_string(id), "", "C", 0, 0, start[id]});
  makeCoverSheets(dir, sheets);

  std::vector<std::unique_ptr<Child>> workers;
  for (int p = 0; p < kProcesses; ++p) {
    workers.push_back(startWorker(dir, "", std::to_string(p % kSheets + 1), kCalls, 1000 + p,
                                  dir / ("out" + std::to_string(p))));
    ASSERT_TRUE(workers.back()->started());
  }
  for (int p = 0; p < kProcesses; ++p)
    EXPECT_EQ(workers[p]->wait(), 0) << "worker " << p << ": " << workers[p]->ended();

  std::map<int32_t, int32_t> want;
  for (int id = 1; id <= kSheets; ++id) want[id] = 0;
  for (int p = 0; p < kProcesses; ++p) {
    const int32_t last = lastChoice(dir / ("out" + std::to_string(p)));
    ASSERT_NE(last, 0) << "worker " << p << " left no last choice";
    ++want[last];
  }
  Workstation ws(coverSheetTable(dir));
  ws.open();
  std::map<int32_t, int32_t> got;
  for (int id = 1; id <= kSheets; ++id) got[id] = ws.lockCount(id);
  EXPECT_EQ(got, want);
}

// Six workstations make selections on one data file while one of them at a time is killed (SIGKILL,
// TerminateProcess), at a random moment, and started again, many times. Each workstation has cover sheets of
// its own application (so only it moves their counts, while all six contend for the one data
// file): after every kill its four counts must still be one 1 and three 0, whatever the moment of
// the kill, and at the end the 1 is where its last choice is.
TEST(LockCount, WorkstationsKilledDuringMovesLoseNoCount) {
  constexpr int kSheets = 4, kMaxKills = 300;
#ifdef _WIN32
  // Under Wine the server keeps each handle closed on the data file open for as long as any
  // process holds a lock on it, which six busy workstations always do: a shorter run keeps the
  // server within its descriptors.
  constexpr auto kMaxTime = std::chrono::seconds(8);
#else
  constexpr auto kMaxTime = std::chrono::seconds(20);
#endif
  const fs::path dir = testFolder("lockcount");
  auto application = [](int p) { return "W" + std::to_string(p); };
  auto sheetId = [](int p, int k) { return 10 * (p + 1) + k; };  // k = 1 .. kSheets
  auto out = [&](int p) { return dir / ("out" + std::to_string(p)); };
  std::vector<Sheet> sheets;
  for (int p = 0; p < kProcesses; ++p)
    for (int k = 1; k <= kSheets; ++k)
      sheets.push_back({sheetId(p, k), "Sheet " + std::to_string(sheetId(p, k)), application(p), "C", 0, 0, k == 1});
  makeCoverSheets(dir, sheets);

  Workstation ws(coverSheetTable(dir));
  ws.open();
  auto counts = [&](int p) {
    std::map<int32_t, int32_t> m;
    for (int k = 1; k <= kSheets; ++k) m[sheetId(p, k)] = ws.lockCount(sheetId(p, k));
    return m;
  };
  auto countedOnceAt = [&](int p, int32_t id) {
    std::map<int32_t, int32_t> m;
    for (int k = 1; k <= kSheets; ++k) m[sheetId(p, k)] = sheetId(p, k) == id;
    return m;
  };

  std::vector<std::unique_ptr<Child>> workers(kProcesses);
  // Lines each workstation's output held when it was last started: it is killed only once it has
  // written two more (its start and a selection, or two selections), so that on a busy machine
  // the kills still fall in the middle of moves instead of on workstations still starting.
  std::vector<size_t> lines_at_start(kProcesses);
  int seed = 0;
  auto start = [&](int p) {
    lines_at_start[p] = linesWritten(out(p));
    workers[p] = startWorker(dir, application(p), "counted", 0, ++seed, out(p));
  };
  auto madeASelection = [&](int p) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (linesWritten(out(p)) < lines_at_start[p] + 2 && std::chrono::steady_clock::now() < bound)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  for (int p = 0; p < kProcesses; ++p) {
    start(p);
    ASSERT_TRUE(workers[p]->started());
  }

  std::mt19937 random(20261223);
  int kills = 0;
  const auto until = std::chrono::steady_clock::now() + kMaxTime;
  while (kills < kMaxKills && std::chrono::steady_clock::now() < until && !HasFailure()) {
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 15000));
    const int p = static_cast<int>(random() % kProcesses);
    madeASelection(p);
    EXPECT_TRUE(workers[p]->kill()) << "workstation " << p << ": " << workers[p]->ended();
    ++kills;
    // Nobody else moves this workstation's counts: whatever its last move did, it did all of it.
    const auto now = counts(p);
    int32_t total = 0;
    for (auto [id, n] : now) total += n;
    EXPECT_EQ(total, 1) << "kill " << kills << " of workstation " << p << " left the counts "
                        << ::testing::PrintToString(now);
    start(p);
    ASSERT_TRUE(workers[p]->started());
  }

  { std::ofstream(dir / "stop") << "stop\n"; }
  for (int p = 0; p < kProcesses; ++p)
    EXPECT_EQ(workers[p]->wait(), 0) << "workstation " << p << ": " << workers[p]->ended();
  // Each start wrote a line (unless killed first) and each selection one more.
  long long moves = 0;
  for (int p = 0; p < kProcesses; ++p) {
    SCOPED_TRACE("workstation " + std::to_string(p));
    moves += static_cast<long long>(linesWritten(out(p)));
    EXPECT_EQ(counts(p), countedOnceAt(p, lastChoice(out(p))));
  }
  moves -= kills + kProcesses;
  std::printf("%d kills during about %lld completed selections\n", kills, moves);
  EXPECT_GT(moves, kills) << "the workstations hardly made a selection between the kills";
}

}  // namespace
