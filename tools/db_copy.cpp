// `zov db copy SOURCE DESTINATION`: every table of one data file, of the six declarations under
// their own names, copied into a new data file through the table driver, so that the copy works
// between any two stores the driver reaches. The destination is written through a second
// declaration of the same table with its own buffers, so both files are open at once; it is built
// under a temporary name and given its own only when every table is whole (runtime/table/scratch.h).
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/table/scratch.h"
#include "tools/command.h"
#include "tools/db_commands.h"
#include "tools/native_text.h"

namespace zovtool::db {
namespace {

// A second declaration of one of the six tables: the same fields, keys and memos, its own record
// buffer, memo buffers, path variable and driver state.
class TwinTable {
 public:
  explicit TwinTable(const zov_table &model)
      : record_(model.record_size, 0), path_(model.path_width, ' '), table_(model) {
    keys_.reserve(model.key_count);
    for (uint8_t k = 0; k < model.key_count; ++k) {
      keys_.push_back(*model.keys[k]);
      keys_.back().table = &table_;
    }
    for (zov_key &k : keys_) key_ptrs_.push_back(&k);
    memos_.reserve(model.memo_count);
    memo_texts_.resize(model.memo_count);
    for (uint8_t m = 0; m < model.memo_count; ++m) {
      memos_.push_back(*model.memos[m]);
      memo_texts_[m].assign(model.memos[m]->size, ' ');
      memos_.back().text = model.memos[m]->size ? memo_texts_[m].data() : nullptr;
    }
    for (zov_memo &m : memos_) memo_ptrs_.push_back(&m);
    table_.path = path_.data();
    table_.keys = key_ptrs_.data();
    table_.memos = memo_ptrs_.data();
    table_.record = record_.data();
    table_.state = nullptr;
  }
  ~TwinTable() {
    if (table_.state) FILE_CLOSE(&table_);
  }
  TwinTable(const TwinTable &) = delete;
  TwinTable &operator=(const TwinTable &) = delete;

  zov_table *t() { return &table_; }

 private:
  std::vector<unsigned char> record_;
  std::vector<char> path_;
  std::vector<zov_key> keys_;
  std::vector<zov_key *> key_ptrs_;
  std::vector<zov_memo> memos_;
  std::vector<zov_memo *> memo_ptrs_;
  std::vector<std::vector<char>> memo_texts_;
  zov_table table_;
};

// The progress of one table's copy on a terminal: one line on stderr, rewritten at most ten times
// a second and erased when the table is done. Nothing when stderr is not a terminal.
class Progress {
 public:
  Progress(const std::string &table, int64_t total) : table_(table), total_(total), on_(isatty(STDERR_FILENO) == 1) {
    show(0);
  }
  ~Progress() {
    if (on_) std::fputs("\r\033[K", stderr);
  }
  Progress(const Progress &) = delete;
  Progress &operator=(const Progress &) = delete;

  void step(int64_t done) {
    if (!on_ || (done & 63) != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(100)) return;
    show(done);
  }

 private:
  void show(int64_t done) {
    if (!on_) return;
    last_ = std::chrono::steady_clock::now();
    std::fprintf(stderr, "\rzov db copy: %s: %" PRId64 " of %" PRId64 " records", table_.c_str(), done, total_);
    std::fflush(stderr);
  }

  std::string table_;
  int64_t total_;
  bool on_;
  std::chrono::steady_clock::time_point last_{};
};

// One table found in the source.
struct Job {
  const TableChoice *choice;
  Place source, destination;
};

// Copies the records of one table in one transaction on the destination; "" or a sentence.
std::string copyTable(const Job &job, int64_t &copied) {
  zov_table *src = job.choice->table;
  TwinTable twin(*src);
  zov_table *dst = twin.t();
  copied = 0;
  if (std::string e = setPath(dst, job.destination); !e.empty()) return e;
  FILE_CREATE(dst);
  if (ERRCODE() != ZOV_OK) return std::string("cannot create it: ") + fromNative(ERROR_TEXT());
  // Texts of memos without fixed length, kept until the destination is closed.
  std::vector<std::string> texts(src->memo_count);
  OpenTable to(dst, nullptr, kReadWrite);
  if (!to.open()) return "cannot open it after creating it: " + to.error();
  if (std::string e = setPath(src, job.source); !e.empty()) return e;
  OpenTable from(src, job.choice->counter, kReadOnly);
  if (!from.open()) return "cannot open it in the source: " + from.error();
  Progress progress(job.source.table_name, FILE_RECORDS(src));
  FILE_BEGIN(dst);
  if (ERRCODE() != ZOV_OK) return std::string("cannot start a transaction: ") + fromNative(ERROR_TEXT());
  FILE_SETf(src);
  std::string error;
  while (error.empty()) {
    if (ERRCODE() != ZOV_OK) {
      error = std::string("cannot read the source: ") + fromNative(ERROR_TEXT());
      break;
    }
    FILE_NEXT(src);
    if (ERRCODE() == ZOV_ENOREC) break;
    if (ERRCODE() != ZOV_OK) {
      error = std::string("cannot read the source: ") + fromNative(ERROR_TEXT());
      break;
    }
    std::memcpy(dst->record, src->record, src->record_size);
    for (uint8_t m = 0; m < src->memo_count; ++m) {
      const zov_memo *from_memo = src->memos[m];
      zov_memo *to_memo = dst->memos[m];
      if (from_memo->size) {
        std::memcpy(to_memo->text, from_memo->text, from_memo->size);
      } else {
        texts[m] = from_memo->text ? from_memo->text : "";
        to_memo->text = texts[m].data();
      }
    }
    FILE_ADD(dst);
    if (ERRCODE() != ZOV_OK) {
      error = "record " + std::to_string(copied + 1) + ": " + fromNative(ERROR_TEXT());
      break;
    }
    progress.step(++copied);
  }
  if (error.empty()) {
    FILE_COMMIT(dst);
    if (ERRCODE() != ZOV_OK) error = std::string("cannot store the records: ") + fromNative(ERROR_TEXT());
  }
  if (!error.empty()) FILE_ROLLBACK(dst);
  return error;
}

}  // namespace

int copy(const Args &args) {
  if (args.positional.size() != 2) return usageError("copy needs a SOURCE and a DESTINATION data file");
  const std::string &source = args.positional[0], &destination = args.positional[1];
  size_t count = 0;
  const TableChoice *all = tables(count);

  // The tables of the source: each declaration under its name in ZOV.TPS and under its label.
  std::vector<Job> jobs;
  for (size_t i = 0; i < count; ++i) {
    const TableChoice &c = all[i];
    std::vector<std::string> names{c.name_in_file};
    if (std::strcmp(c.name_in_file, c.table->label) != 0) names.push_back(c.table->label);
    for (const std::string &name : names) {
      Job job{&c, {}, {}};
      if (std::string e = placeOfDataFile(source, c, job.source); !e.empty()) return fail(e);
      if (std::string e = placeOfDataFile(destination, c, job.destination); !e.empty()) return fail(e);
      job.source = withTableName(job.source, name);
      job.destination = withTableName(job.destination, name);
      if (std::string e = setPath(c.table, job.source); !e.empty()) return fail(e);
      OpenTable probe(c.table, nullptr, kReadOnly);
      if (probe.code() == ZOV_ENOTABLE) continue;
      if (probe.code() == ZOV_ENOFILE) return fail(shownName(job.source.file) + " does not exist; nothing was copied");
      if (!probe.open())
        return fail("cannot open " + name + " in " + shownName(job.source.file) + ": " + probe.error() + " Nothing was copied.");
      jobs.push_back(job);
    }
  }
  if (jobs.empty()) return fail(shownName(source) + " holds none of the six tables; nothing was copied");
  const std::string to = jobs.front().destination.file;
  if (jobs.front().source.file == to)
    return fail("the source and the destination are the same data file; nothing was copied");

  // The copy is a new data file: the destination must not be one yet (it may be missing, or an
  // empty file), so that it is whole when it appears.
  bool exists = false;
  for (const Job &job : jobs) {
    TwinTable twin(*job.choice->table);
    if (std::string e = setPath(twin.t(), job.destination); !e.empty()) return fail(e);
    OpenTable probe(twin.t(), nullptr, kReadOnly);
    const int code = probe.code();
    if (probe.open() || code == ZOV_ELAYOUT)
      return fail(shownName(to) + " already holds a table " + job.destination.table_name + "; nothing was copied");
    exists = exists || code == ZOV_ENOTABLE;
    if (code == ZOV_ENOFILE || code == ZOV_ENOTABLE || (code == ZOV_ENOTDATA && emptyLocalFile(job.destination)))
      continue;
    return fail("cannot open " + job.destination.table_name + " in " + shownName(to) + ": " + probe.error() +
                " Nothing was copied.");
  }
  if (exists)
    return fail(shownName(to) + " is a data file already (with other tables); a copy makes a new data file whole: name one "
                "that does not exist, or remove this one first with 'zov db drop " + shownName(to) + " --yes'; nothing was copied");

  // Built under a temporary name and given its own when whole: a copy cut short leaves nothing
  // under the destination's name, and what it left is removed by the next copy.
  std::unique_ptr<zovrt::table::Scratch> scratch;
  if (zovrt::table::Failure f = zovrt::table::buildWhole(native(to), scratch); f.failed())
    return fail("cannot copy to " + shownName(to) + ": " + fromNative(f.text) + " Nothing was copied.");
  std::string lines;
  for (Job job : jobs) {
    job.destination.file = fromNative(scratch->name());
    int64_t copied = 0;
    if (std::string e = copyTable(job, copied); !e.empty())
      return fail("cannot copy " + job.source.table_name + " to " + shownName(to) + ": " + e + "; nothing was copied");
    lines += "copied " + std::to_string(copied) + (copied == 1 ? " record of " : " records of ") + job.source.table_name +
             " from " + shownName(job.source.file) + " to " + shownName(to) + "\n";
  }
  if (zovrt::table::Failure f = scratch->publish(); f.failed())
    return fail("cannot copy to " + shownName(to) + ": " + fromNative(f.text) + " Nothing was copied.");
  return answer(lines);
}

}  // namespace zovtool::db
