// The cursor of an open table, the same on every engine: reads in an order through read-ahead
// batches that re-seek from the last record read, memos into the caller's buffers, and the
// record images every write stores.
#include <algorithm>
#include <cstring>
#include <new>

#include "runtime/table/record.h"
#include "runtime/table/state.h"
#include "runtime/common/heap.h"

namespace zovrt::table {

TableState::~TableState() {
  for (size_t m = 0; m < memo_owned.size(); ++m) {
    if (!memo_owned[m]) continue;
    zov_memo *memo = t->memos[m];
    if (memo->text == memo_owned[m]) memo->text = nullptr;
    _free(memo_owned[m]);
  }
}

void deliverMemos(TableState &s, const std::vector<std::string> &memos) {
  zov_table *t = s.t;
  for (uint8_t m = 0; m < t->memo_count; ++m) {
    zov_memo *memo = t->memos[m];
    const std::string &text = memos[m];
    if (memo->size > 0) {
      assignstr(memo->text, memo->size, text);
      continue;
    }
    // No fixed length: the text is sized as needed and NUL-terminated.
    char *mine = s.memo_owned[m];
    char *fresh = static_cast<char *>(_malloc(text.size() + 1));
    if (!fresh) throw std::bad_alloc();
    std::memcpy(fresh, text.data(), text.size());
    fresh[text.size()] = '\0';
    memo->text = fresh;
    s.memo_owned[m] = fresh;
    _free(mine);
  }
}

void noteStored(TableState &s) {
  s.read_copy.assign(s.t->record, s.t->record + s.t->record_size);
  s.read_row = TableState::kNoRow;
}

namespace {

// Every key's image of `record`.
void buildImages(const std::vector<KeyPlan> &keys, const unsigned char *record, std::vector<std::string> &out) {
  out.resize(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) buildKeyImage(keys[k], record, out[k]);
}

}  // namespace

void prepareOutgoing(TableState &s, bool write_back) {
  const zov_table *t = s.t;
  s.out.record = t->record;
  s.out.memos.resize(t->memo_count);
  for (uint8_t m = 0; m < t->memo_count; ++m) s.out.memos[m] = storedMemo(t->memos[m]);
  buildImages(s.keys, t->record, s.out.images);
  const unsigned char *as_read = nullptr;
  if (write_back) {
    if (s.read_row != TableState::kNoRow)
      as_read = s.batch.record(s.read_row);
    else if (s.read_copy.size() == t->record_size)
      as_read = s.read_copy.data();
  }
  if (!as_read) {
    s.out.read_images.clear();
    return;
  }
  buildImages(s.keys, as_read, s.out.read_images);
}

namespace {

// The batch is about to be refilled: the record read from it is copied out first.
void keepReadRecord(TableState &s) {
  if (s.read_row == TableState::kNoRow) return;
  const unsigned char *rec = s.batch.record(s.read_row);
  s.read_copy.assign(rec, rec + s.t->record_size);
  s.read_row = TableState::kNoRow;
}

// Fills the read-ahead batch in direction `dir` from the current position.
Failure refill(TableState &s, int dir) {
  if (s.batch_dir != dir) {
    s.batch_limit = kFirstBatch;
  } else {
    int next = std::min(s.batch_limit * 2, kMaxBatch);
    // Rows as large as those of the last batch: keep the next batch within kMaxBatchBytes.
    if (s.batch.count > 0) {
      size_t per_row = std::max<size_t>(1, s.batch_bytes / s.batch.count);
      next = std::min<size_t>(next, std::max<size_t>(kFirstBatch, kMaxBatchBytes / per_row));
    }
    s.batch_limit = next;
  }
  keepReadRecord(s);
  s.batch_bytes = 0;
  s.batch.record_size = s.t->record_size;
  s.batch.clear();
  s.batch_next = 0;
  s.batch_dir = dir;
  s.batch_generation = s.conn->generation;
  const bool fwd = dir > 0;
  Pos p = s.pos;
  if (p == Pos::kEnds) p = fwd ? Pos::kLow : Pos::kHigh;
  if ((fwd && p == Pos::kHigh) || (!fwd && p == Pos::kLow)) return ok();  // nothing further that way

  Seek seek;
  seek.order = s.order;
  seek.dir = dir;
  seek.limit = s.batch_limit;
  if (p == Pos::kRecord) {
    seek.from = Seek::From::kAfter;
    seek.recno = s.pos_recno;
    if (s.order >= 0) seek.image = s.pos_image;
  } else if (p == Pos::kValue && s.order >= 0) {
    seek.from = Seek::From::kValue;
    seek.image = s.pos_image;
  } else {
    seek.from = Seek::From::kEnd;
  }
  Failure f = s.table->read(seek, s.batch);
  for (size_t i = 0; i < s.batch.count; ++i) {
    const Row &row = s.batch.rows[i];
    s.batch_bytes += s.t->record_size + row.image.size();
    for (const std::string &m : row.memos) s.batch_bytes += m.size();
  }
  return f;
}

}  // namespace

Failure readNext(TableState &s, int dir) {
  if (s.pos == Pos::kNone)
    return fail(ZOV_ENOREC, "No order is set for " + s.where() + "; call FILE_SETf or FILE_SETkk before reading.");
  if (s.batch_dir != dir || s.batch_generation != s.conn->generation || s.batch_next >= s.batch.count) {
    Failure f = refill(s, dir);
    if (f.failed()) {
      s.dropBatch();
      return f;
    }
  }
  if (s.batch_next >= s.batch.count) {
    s.dropBatch();
    s.pos = dir > 0 ? Pos::kHigh : Pos::kLow;
    s.has_current = false;
    return fail(ZOV_ENOREC, std::string(dir > 0 ? "The end" : "The start") + " of " + s.where() +
                                " was reached: there is no further record in this order.");
  }
  size_t i = s.batch_next++;
  Row &row = s.batch.rows[i];
  std::memcpy(s.t->record, s.batch.record(i), s.t->record_size);
  s.read_row = i;
  deliverMemos(s, row.memos);
  s.pos = Pos::kRecord;
  s.pos_recno = row.recno;
  if (s.order >= 0) s.pos_image = row.image;
  s.has_current = true;
  s.current = row.recno;
  return ok();
}

}  // namespace zovrt::table
