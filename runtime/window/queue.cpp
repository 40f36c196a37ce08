// Queues: in-memory lists of fixed-layout entries with one entry buffer, read and written by
// 1-based position. Entries are kept as raw bytes of the layout's size; keyed operations compare
// one field of the layout (texts byte by byte over their fixed width, numbers by value).
#include <algorithm>
#include <cstring>

#include "runtime/common/error.h"
#include "runtime/common/field.h"
#include "runtime/window/runtime.h"

namespace zovrt {

struct QueueOps {
  static size_t entrySize(const Queue &q) { return q.layout_ ? q.layout_->size : 0; }

  static std::string fromBuffer(const Queue &q) {
    size_t n = entrySize(q);
    if (n == 0 || q.buffer_ == nullptr) return std::string(n, '\0');
    return std::string(reinterpret_cast<const char *>(q.buffer_), n);
  }

  static void toBuffer(const Queue &q, const std::string &entry) {
    if (q.buffer_ && !entry.empty()) std::memcpy(q.buffer_, entry.data(), entry.size());
  }

  // The key field of a keyed operation: 1-based, its sign the direction. nullptr when the layout
  // has no such field.
  static const zov_field *keyField(const Queue &q, int field) {
    int n = field < 0 ? -field : field;
    if (q.layout_ == nullptr || q.layout_->fields == nullptr || n < 1 || uint32_t(n) > q.layout_->count)
      return nullptr;
    const zov_field *f = &q.layout_->fields[n - 1];
    if (f->offset + fieldSize(*f) > q.layout_->size) return nullptr;
    return f;
  }

  static int32_t number(const std::string &e, const zov_field &f) {
    return getNumber(reinterpret_cast<const unsigned char *>(e.data()) + f.offset, f.type);
  }

  // <0, 0, >0 as a's field sorts before, with, after b's.
  static int compare(const std::string &a, const std::string &b, const zov_field &f) {
    if (isNumber(f.type)) {
      int32_t x = number(a, f), y = number(b, f);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    return std::memcmp(a.data() + f.offset, b.data() + f.offset, f.width);
  }

  static void changed(Queue &q) { ++q.generation_; }
  static std::vector<std::string> &entries(Queue &q) { return q.entries_; }
  static size_t &lastFetched(Queue &q) { return q.last_fetched_; }
  static size_t &lastAdded(Queue &q) { return q.last_added_; }
  static size_t added(const Queue &q) { return q.last_added_; }
};

Queue::Queue(const zov_type *layout, void *buffer)
    : layout_(layout), buffer_(static_cast<unsigned char *>(buffer)) {}

Queue::~Queue() = default;

void FREEqueuea(Queue &q) {
  QueueOps::entries(q).clear();
  QueueOps::lastFetched(q) = 0;
  QueueOps::lastAdded(q) = 0;
  QueueOps::changed(q);
}

void FREEqueue(Queue &q) {
  FREEqueuea(q);
  QueueOps::entries(q).shrink_to_fit();
}

void ADDqueue(Queue &q) {
  auto &e = QueueOps::entries(q);
  e.push_back(QueueOps::fromBuffer(q));
  QueueOps::lastAdded(q) = e.size();
  QueueOps::changed(q);
}

void ADDqueuekey(Queue &q, int field, int) {
  const zov_field *f = QueueOps::keyField(q, field);
  if (f == nullptr) {
    setError(ZOV_EINVAL, "The queue has no such key field.");
    return;
  }
  auto &e = QueueOps::entries(q);
  std::string entry = QueueOps::fromBuffer(q);
  bool descending = field < 0;
  // After every entry that sorts with or before it: equal keys keep the order they were added in.
  auto pos = std::upper_bound(e.begin(), e.end(), entry, [&](const std::string &a, const std::string &b) {
    int c = QueueOps::compare(a, b, *f);
    return descending ? c > 0 : c < 0;
  });
  size_t row = static_cast<size_t>(pos - e.begin()) + 1;
  e.insert(pos, std::move(entry));
  // The entry last fetched moves down when the new one goes before it: PUTqueue follows it.
  if (QueueOps::lastFetched(q) >= row) ++QueueOps::lastFetched(q);
  QueueOps::lastAdded(q) = row;
  QueueOps::changed(q);
}

void GETqueuekey(Queue &q, int field, int) {
  const zov_field *f = QueueOps::keyField(q, field);
  if (f == nullptr) {
    setError(ZOV_EINVAL, "The queue has no such key field.");
    return;
  }
  auto &e = QueueOps::entries(q);
  std::string probe = QueueOps::fromBuffer(q);
  for (size_t i = 0; i < e.size(); ++i) {
    if (QueueOps::compare(e[i], probe, *f) == 0) {
      QueueOps::toBuffer(q, e[i]);
      QueueOps::lastFetched(q) = i + 1;
      setError(ZOV_OK);
      return;
    }
  }
  setError(ZOV_ENOTFOUND, "The queue holds no entry with this key value.");
}

void GETqueueptr(Queue &q, long row) {
  auto &e = QueueOps::entries(q);
  if (row < 1 || static_cast<size_t>(row) > e.size()) {
    setError(ZOV_ENOREC, "The queue has no entry at this position.");
    return;
  }
  QueueOps::toBuffer(q, e[row - 1]);
  QueueOps::lastFetched(q) = static_cast<size_t>(row);
  setError(ZOV_OK);
}

void PUTqueue(Queue &q) {
  auto &e = QueueOps::entries(q);
  size_t row = QueueOps::lastFetched(q);
  if (row == 0 || row > e.size()) {
    setError(ZOV_ENOCURRENT, "No queue entry has been read to write back.");
    return;
  }
  e[row - 1] = QueueOps::fromBuffer(q);
  QueueOps::changed(q);
  setError(ZOV_OK);
}

long POINTERqueue(const Queue &q) { return static_cast<long>(QueueOps::added(q)); }

long RECORDSqueue(const Queue &q) { return static_cast<long>(q.size()); }

}  // namespace zovrt
