// The driver's state, shared by every engine: the process's open data files (one connection per
// data file and access mode, shared by its open tables) and the state of one open table
// declaration (zov_table.state): its engine table, its position and its read-ahead batch.
//
// Life of a table declaration's driver state:
//
//   closed --FILE_SHARE--> open, not positioned --FILE_SETf/FILE_SETkk--> positioned
//   positioned --FILE_NEXT/FILE_PREVIOUS--> on a record (current: FILE_PUTf/FILE_DELETE allowed)
//   any open state --FILE_CLOSE--> closed (state freed, the data file released when unused)
#ifndef ZOV_RUNTIME_TABLE_STATE_H
#define ZOV_RUNTIME_TABLE_STATE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/table/engine.h"
#include "runtime/table/layout.h"

namespace zovrt::table {

// Read-ahead: the first batch after a positioning is small (a caller often reads one record);
// on a long scan in one direction each further batch doubles, up to kMaxBatch rows and about
// kMaxBatchBytes of records, memos and images, so that a long scan costs few read transactions
// and re-seeks while a batch of large records stays small.
inline constexpr int kFirstBatch = 8;
inline constexpr int kMaxBatch = 256;
inline constexpr size_t kMaxBatchBytes = 256 * 1024;

// One data file open in this process, in one access mode.
struct OpenFile {
  std::unique_ptr<DataFile> store;
  std::string name;             // the data file as its path variable names it
  bool read_only = false;
  bool in_transaction = false;  // between FILE_BEGIN and FILE_COMMIT/FILE_ROLLBACK
  int pid = 0;                  // the process that opened it: a child opens the file for itself
  uint64_t generation = 0;      // bumped by every write and transaction boundary: read-ahead is stale
};

// Opens (or shares) the process's connection to the data file at `place`. With `create` a
// missing file may be made. The registry is locked, so tables of different data files may be
// opened and used on different threads.
Failure acquire(const Place &place, bool read_only, bool create, std::shared_ptr<OpenFile> &out);

// Whether a table of the data file at `place` is open in this process (the driver holds its
// connection).
bool openHere(const Place &place);

enum class Pos {
  kNone,    // not positioned
  kEnds,    // FILE_SETf / FILE_SETkk without a start: forward from the first, backward from the last
  kValue,   // FILE_SETkk from a key value: forward >= value, backward <= value
  kRecord,  // after (forward) or before (backward) the record last read
  kLow,     // before the first record (a backward read ran out)
  kHigh,    // after the last record (a forward read ran out)
};

struct TableState {
  zov_table *t = nullptr;
  std::shared_ptr<OpenFile> conn;  // outlives `table`, declared first
  std::unique_ptr<Table> table;
  TableName name;
  std::vector<KeyPlan> keys;
  Outgoing out;  // scratch of every write

  // Position and read-ahead.
  int order = -1;  // -1 record order, k >= 0 key k
  Pos pos = Pos::kNone;
  std::string pos_image;
  int64_t pos_recno = 0;
  int batch_dir = 0;  // +1 forward, -1 backward, 0 none
  uint64_t batch_generation = 0;
  int batch_limit = kFirstBatch;
  size_t batch_bytes = 0;  // records, memos and images of the batch
  Batch batch;
  size_t batch_next = 0;

  // The record last read or fetched, the target of FILE_PUTf and FILE_DELETE.
  bool has_current = false;
  int64_t current = 0;
  // Its bytes as read, fetched or last stored, whose key images a write-back compares with the
  // buffer's. While they are still row read_row of the batch only that index is kept; a refill
  // copies them into read_copy first.
  static constexpr size_t kNoRow = static_cast<size_t>(-1);
  size_t read_row = kNoRow;
  std::vector<unsigned char> read_copy;

  // Texts of size-0 memos that the driver allocated (freed when replaced or at close).
  std::vector<char *> memo_owned;

  ~TableState();

  void dropBatch() {
    batch_dir = 0;
    batch.clear();
    batch_next = 0;
  }
  std::string where() const { return "table " + name.table + " of data file " + name.file; }
};

// Reads the next (dir +1) or previous (dir -1) record of the table's order into its buffers.
Failure readNext(TableState &s, int dir);

// Puts the memos of a record read (or read ahead) into the table's memo buffers.
void deliverMemos(TableState &s, const std::vector<std::string> &memos);

// Fills s.out from the record buffer and memos: the stored memo texts and every key image; for a
// write-back (`write_back`) also the key images of the record as read.
void prepareOutgoing(TableState &s, bool write_back);

// Keeps the record buffer as the record read or stored (after a fetch, an add, a write-back).
void noteStored(TableState &s);

}  // namespace zovrt::table

#endif
