// The driver's error paths under storage faults, injected below SQLite by a wrapping VFS (SQLite's
// own test technique): a full disk while adding, writing back and committing gives a clear error,
// stores nothing, and leaves the table usable once the disk has room again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/table/testing_tables.h"
#include "zov/driver.h"

namespace fs = std::filesystem;
using namespace zovtest;

namespace {

// ---- a VFS that passes everything through, except writes while `disk_full` is set ----

std::atomic<bool> disk_full{false};
sqlite3_vfs *real_vfs = nullptr;

struct FaultFile {
  sqlite3_file base;
  sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};
FaultFile *ff(sqlite3_file *f) { return reinterpret_cast<FaultFile *>(f); }
const sqlite3_io_methods *rm(sqlite3_file *f) { return ff(f)->real()->pMethods; }

int fClose(sqlite3_file *f) { return rm(f)->xClose(ff(f)->real()); }
int fRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return rm(f)->xRead(ff(f)->real(), b, n, o); }
int fWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
  if (disk_full) return SQLITE_FULL;
  return rm(f)->xWrite(ff(f)->real(), b, n, o);
}
int fTruncate(sqlite3_file *f, sqlite3_int64 s) { return rm(f)->xTruncate(ff(f)->real(), s); }
int fSync(sqlite3_file *f, int fl) { return rm(f)->xSync(ff(f)->real(), fl); }
int fSize(sqlite3_file *f, sqlite3_int64 *s) { return rm(f)->xFileSize(ff(f)->real(), s); }
int fLock(sqlite3_file *f, int l) { return rm(f)->xLock(ff(f)->real(), l); }
int fUnlock(sqlite3_file *f, int l) { return rm(f)->xUnlock(ff(f)->real(), l); }
int fCheck(sqlite3_file *f, int *r) { return rm(f)->xCheckReservedLock(ff(f)->real(), r); }
int fControl(sqlite3_file *f, int op, void *a) { return rm(f)->xFileControl(ff(f)->real(), op, a); }
int fSector(sqlite3_file *f) { return rm(f)->xSectorSize(ff(f)->real()); }
int fDevice(sqlite3_file *f) { return rm(f)->xDeviceCharacteristics(ff(f)->real()); }
int fShmMap(sqlite3_file *f, int p, int s, int e, void volatile **m) { return rm(f)->xShmMap(ff(f)->real(), p, s, e, m); }
int fShmLock(sqlite3_file *f, int o, int n, int fl) { return rm(f)->xShmLock(ff(f)->real(), o, n, fl); }
void fShmBarrier(sqlite3_file *f) { rm(f)->xShmBarrier(ff(f)->real()); }
int fShmUnmap(sqlite3_file *f, int d) { return rm(f)->xShmUnmap(ff(f)->real(), d); }
int fFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return rm(f)->xFetch(ff(f)->real(), o, n, p); }
int fUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return rm(f)->xUnfetch(ff(f)->real(), o, p); }

const sqlite3_io_methods fault_methods = {3,       fClose,  fRead,  fWrite,       fTruncate, fSync,    fSize,
                                          fLock,   fUnlock, fCheck, fControl,     fSector,   fDevice,  fShmMap,
                                          fShmLock, fShmBarrier, fShmUnmap, fFetch, fUnfetch};

int vOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *out) {
  FaultFile *p = ff(f);
  p->base.pMethods = nullptr;
  int rc = real_vfs->xOpen(real_vfs, name, p->real(), flags, out);
  if (rc == SQLITE_OK && p->real()->pMethods) p->base.pMethods = &fault_methods;
  return rc;
}
int vDelete(sqlite3_vfs *, const char *n, int s) { return real_vfs->xDelete(real_vfs, n, s); }
int vAccess(sqlite3_vfs *, const char *n, int f, int *r) { return real_vfs->xAccess(real_vfs, n, f, r); }
int vFull(sqlite3_vfs *, const char *n, int s, char *o) { return real_vfs->xFullPathname(real_vfs, n, s, o); }
int vRandom(sqlite3_vfs *, int n, char *o) { return real_vfs->xRandomness(real_vfs, n, o); }
int vSleep(sqlite3_vfs *, int us) { return real_vfs->xSleep(real_vfs, us); }
int vTime(sqlite3_vfs *, double *t) { return real_vfs->xCurrentTime(real_vfs, t); }
int vError(sqlite3_vfs *, int n, char *o) { return real_vfs->xGetLastError(real_vfs, n, o); }
int vTime64(sqlite3_vfs *, sqlite3_int64 *t) { return real_vfs->xCurrentTimeInt64(real_vfs, t); }

// Installs the faulting VFS as the default once; every connection opened later goes through it.
void installFaultVfs() {
  static sqlite3_vfs vfs = [] {
    real_vfs = sqlite3_vfs_find(nullptr);
    sqlite3_vfs v{};
    v.iVersion = 2;
    v.szOsFile = static_cast<int>(sizeof(FaultFile)) + real_vfs->szOsFile;
    v.mxPathname = real_vfs->mxPathname;
    v.zName = "zov-fault";
    v.xOpen = vOpen;
    v.xDelete = vDelete;
    v.xAccess = vAccess;
    v.xFullPathname = vFull;
    v.xRandomness = vRandom;
    v.xSleep = vSleep;
    v.xCurrentTime = vTime;
    v.xGetLastError = vError;
    v.xCurrentTimeInt64 = vTime64;
    return v;
  }();
  static const int registered = sqlite3_vfs_register(&vfs, 1);
  ASSERT_EQ(registered, SQLITE_OK);
}

// Sets the disk full for the life of the object.
struct DiskFull {
  DiskFull() { disk_full = true; }
  ~DiskFull() { disk_full = false; }
};

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    installFaultVfs();
    const char *tmp = std::getenv("ZOV_TEST_TMP");
    fs::path base = tmp ? fs::path(tmp) : fs::temp_directory_path();
    dir_ = base / "table-faults" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    tt_.setPath((dir_ / "T.TPS").string());
    FILE_CREATE(tt_.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    FILE_SHARE(tt_.t(), ZOV_SHARE_READ_WRITE_DENY_NONE);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    tt_.set(1, "first");
    FILE_ADD(tt_.t());
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }
  void TearDown() override { disk_full = false; }

  void expectOnlyFirstRecord() {
    EXPECT_EQ(FILE_RECORDS(tt_.t()), 1);
    tt_.set(1);
    FILE_GETfk(tt_.t(), &tt_.id_key);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    EXPECT_EQ(tt_.text(F_NAME), "first     ");
  }
  void expectUsable() {
    tt_.set(3, "after");
    FILE_ADD(tt_.t());
    EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }

  fs::path dir_;
  TestTable tt_;
};

TEST_F(Faults, DiskFullOnAddOrWriteBackStoresNothing) {
  {
    DiskFull full;
    tt_.set(2, "second");
    FILE_ADD(tt_.t());
    EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE);
    EXPECT_NE(std::string(ERROR_TEXT()).find("disk is full"), std::string::npos) << ERROR_TEXT();
  }
  expectOnlyFirstRecord();
  {
    DiskFull full;
    tt_.setText(F_NAME, "changed");
    FILE_PUTf(tt_.t());
    EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();
  }
  expectOnlyFirstRecord();
  expectUsable();
}

TEST_F(Faults, DiskFullAtCommitRollsTheTransactionBack) {
  FILE_BEGIN(tt_.t());
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  tt_.set(2, "second");
  FILE_ADD(tt_.t());
  tt_.set(1);
  FILE_GETfk(tt_.t(), &tt_.id_key);
  tt_.setText(F_NAME, "changed");
  FILE_PUTf(tt_.t());
  {
    DiskFull full;
    FILE_COMMIT(tt_.t());
    EXPECT_EQ(ERRCODE(), ZOV_ESTORAGE) << ERROR_TEXT();
  }
  FILE_COMMIT(tt_.t());  // the transaction is over
  EXPECT_EQ(ERRCODE(), ZOV_ETRANS);
  expectOnlyFirstRecord();
  expectUsable();
}

}  // namespace
