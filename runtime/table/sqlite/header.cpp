// Reading a data file's header, and page 1 in its write-ahead log, without SQLite. The database
// header is 100 bytes ("SQLite format 3\0", the application id big-endian at offset 68). A WAL is
// a 32-byte header and frames of a 24-byte header and one page; a frame counts when its salts
// match the header's and the running checksum holds, and a transaction counts up to the last frame
// that marks a commit. A freshly created data file keeps page 1 only in its WAL until the first
// checkpoint, so its id is looked for there too.
#include "runtime/table/sqlite/header.h"

#include <cstring>
#include <vector>

#include "runtime/table/sqlite/fs.h"

namespace zovrt::table::sqlite {
namespace {

// The longest WAL read to find page 1 (SQLite checkpoints at about 4 MB by default).
constexpr int64_t kMaxWalBytes = 256 * 1024 * 1024;

uint32_t be32(const unsigned char *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t le32(const unsigned char *p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

int64_t sizeOf(const std::string &path) {
  FileState st;
  return fileState(path, st) ? st.size : -1;
}

// SQLite's WAL checksum over `n` bytes (a multiple of 8) of 32-bit words in the byte order the
// WAL's magic number names, carried on from s[0], s[1].
void checksum(const unsigned char *p, size_t n, bool big_endian, uint32_t s[2]) {
  for (size_t i = 0; i + 8 <= n; i += 8) {
    uint32_t x0 = big_endian ? be32(p + i) : le32(p + i);
    uint32_t x1 = big_endian ? be32(p + i + 4) : le32(p + i + 4);
    s[0] += x0 + s[1];
    s[1] += x1 + s[0];
  }
}

// What the WAL beside a database holds of committed transactions.
struct WalContent {
  bool committed = false;   // at least one committed transaction not yet merged
  bool has_page1 = false;   // page 1 among them: `page1` holds its first 100 bytes
  unsigned char page1[100] = {};
};

WalContent readWal(const std::string &wal_path, bool &unreadable) {
  WalContent w;
  unreadable = false;
  int64_t size = sizeOf(wal_path);
  if (size <= 0) return w;
  std::vector<unsigned char> b;
  if (!readWhole(wal_path, b, kMaxWalBytes)) {
    unreadable = true;
    return w;
  }
  if (b.size() < 32) return w;
  uint32_t magic = be32(b.data());
  if (magic != 0x377f0682 && magic != 0x377f0683) return w;
  const bool big = magic & 1;
  uint32_t page_size = be32(b.data() + 8);
  if (page_size == 1) page_size = 65536;
  if (page_size < 512 || page_size > 65536 || (page_size & (page_size - 1))) return w;
  uint32_t s[2] = {0, 0};
  checksum(b.data(), 24, big, s);
  if (s[0] != be32(b.data() + 24) || s[1] != be32(b.data() + 28)) return w;
  const unsigned char *salt = b.data() + 16;
  const size_t frame = 24 + page_size;
  size_t last_page1 = 0;  // offset of the page of the newest valid page-1 frame, 0 for none
  size_t pending_page1 = 0;
  for (size_t off = 32; off + frame <= b.size(); off += frame) {
    const unsigned char *h = b.data() + off;
    if (std::memcmp(h + 8, salt, 8) != 0) break;
    checksum(h, 8, big, s);
    checksum(h + 24, page_size, big, s);
    if (s[0] != be32(h + 16) || s[1] != be32(h + 20)) break;
    if (be32(h) == 1) pending_page1 = off + 24;
    if (be32(h + 4) != 0) {  // a commit: what came before it counts
      w.committed = true;
      if (pending_page1) last_page1 = pending_page1;
    }
  }
  if (last_page1) {
    w.has_page1 = true;
    std::memcpy(w.page1, b.data() + last_page1, sizeof w.page1);
  }
  return w;
}

bool isHeader(const unsigned char *h) { return std::memcmp(h, "SQLite format 3", 16) == 0; }
int32_t applicationId(const unsigned char *h) { return static_cast<int32_t>(be32(h + 68)); }

}  // namespace

Failure inspectFile(const std::string &file, bool create, FileKind &kind) {
  kind = FileKind::kUnreadable;
  unsigned char h[100];
  const int64_t n = readStart(file, h, sizeof h);
  if (n < 0) return ok();

  const std::string untouched = "; it was left untouched.";
  if (n > 0 && (n < static_cast<int64_t>(sizeof h) || !isHeader(h)))
    return fail(ZOV_ENOTDATA, "The file " + file + " is not a data file of this system (not a database)" + untouched);
  if (n > 0 && applicationId(h) == kApplicationId) {  // the usual case: nothing more to read
    kind = FileKind::kOurs;
    return ok();
  }
  // Not marked in the file itself: page 1 may be in the WAL (a data file not yet checkpointed),
  // or there may be something SQLite would recover.
  bool wal_unreadable = false;
  WalContent wal = readWal(file + "-wal", wal_unreadable);
  if (wal.has_page1 && isHeader(wal.page1) && applicationId(wal.page1) == kApplicationId) {
    kind = FileKind::kOurs;
    return ok();
  }
  const bool pending = wal.committed || wal_unreadable || sizeOf(file + "-journal") > 0;
  if (n == 0) {
    if (pending)
      return fail(ZOV_ENOTDATA, "The file " + file + " is empty but has a journal of another program beside it, not a data file of this system" + untouched);
    kind = FileKind::kEmpty;
    if (create) return ok();
    return fail(ZOV_ENOTDATA, "The file " + file + " is an empty file, not yet a data file; FILE_CREATE makes it one. It was left untouched.");
  }
  if (applicationId(h) != 0 || pending)
    return fail(ZOV_ENOTDATA, "The file " + file + " is a database of another program, not a data file of this system" + untouched);
  kind = FileKind::kBlank;
  return ok();
}

}  // namespace zovrt::table::sqlite
