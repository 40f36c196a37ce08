// `zov db copy`: every table of a data file copied into another through the driver, the records
// byte for byte (texts with any byte, fixed and unsized memos) in record order; a destination that
// holds one of the tables refused before anything is copied; the progress line only on a terminal.
// The records are written and read back through the driver in this process, not through the
// command, so that the comparison sees every byte.
#include <cstring>

#include "runtime/table/testing_engines.h"
#include "tests/tools/db/db_fixture.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace {

using namespace zovdbtest;

// One record as stored: its image and each memo's text.
struct Stored {
  std::string bytes;
  std::vector<std::string> memos;
  bool operator==(const Stored &) const = default;
};

void pointAt(zov_table *t, const std::string &path) {
  std::memset(t->path, ' ', t->path_width);
  std::memcpy(t->path, path.data(), path.size());
}

// Creates table t at path and adds the records (bytes and memos) in one transaction.
void write(zov_table *t, const std::string &path, const std::vector<Stored> &records) {
  pointAt(t, path);
  FILE_CREATE(t);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_SHARE(t, ZOV_SHARE_READ_WRITE_DENY_NONE);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_BEGIN(t);
  std::vector<std::string> texts(t->memo_count);
  for (const Stored &r : records) {
    std::memcpy(t->record, r.bytes.data(), t->record_size);
    for (uint32_t m = 0; m < t->memo_count; ++m) {
      zov_memo *memo = t->memos[m];
      if (memo->size) {
        std::memset(memo->text, ' ', memo->size);
        std::memcpy(memo->text, r.memos[m].data(), r.memos[m].size());
      } else {
        texts[m] = r.memos[m];
        memo->text = texts[m].data();
      }
    }
    FILE_ADD(t);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }
  FILE_COMMIT(t);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  for (uint32_t m = 0; m < t->memo_count; ++m)
    if (!t->memos[m]->size) t->memos[m]->text = nullptr;
  // One record taken out, so that record numbers have a gap.
  FILE_SETf(t);
  FILE_NEXT(t);
  FILE_NEXT(t);
  FILE_DELETE(t);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_CLOSE(t);
}

// Every record of table t at path, in record order.
std::vector<Stored> readAll(zov_table *t, const std::string &path) {
  pointAt(t, path);
  std::vector<Stored> out;
  FILE_SHARE(t, 0x40);
  EXPECT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  FILE_SETf(t);
  for (FILE_NEXT(t); ERRCODE() == 0; FILE_NEXT(t)) {
    Stored r{std::string(reinterpret_cast<const char *>(t->record), t->record_size), {}};
    for (uint32_t m = 0; m < t->memo_count; ++m) {
      const zov_memo *memo = t->memos[m];
      r.memos.push_back(memo->size ? std::string(memo->text, memo->size) : std::string(memo->text ? memo->text : ""));
    }
    out.push_back(std::move(r));
  }
  EXPECT_EQ(ERRCODE(), ZOV_ENOREC) << ERROR_TEXT();
  FILE_CLOSE(t);
  return out;
}

// n records of t with every byte value in the texts and counting ids in the first field.
std::vector<Stored> records(const zov_table *t, int n) {
  std::vector<Stored> out;
  for (int i = 0; i < n; ++i) {
    Stored r;
    r.bytes.assign(t->record_size, '\0');
    for (uint32_t b = 0; b < t->record_size; ++b) r.bytes[b] = static_cast<char>((i * 31 + b * 7) & 0xFF);
    const int32_t id = i + 1;
    std::memcpy(r.bytes.data(), &id, sizeof id);  // the unique first key of REP, FAX, JOB, CSH
    for (uint32_t m = 0; m < t->memo_count; ++m) {
      const uint32_t size = t->memos[m]->size ? t->memos[m]->size : 3000 + i;
      std::string text(i % 4 == 0 ? 0 : size, 'm');
      for (size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>(1 + (i + k) % 255);  // no NUL
      if (t->memos[m]->size) text.resize(t->memos[m]->size, ' ');
      r.memos.push_back(text);
    }
    out.push_back(std::move(r));
  }
  return out;
}

class DbCopy : public Db {
 protected:
  void SetUp() override {
    Db::SetUp();
    source_ = folder_ + "/ZOV.TPS";
    fs::create_directories(scratch_ / "to");
    destination_ = (scratch_ / "to" / "COPY.TPS").string();
    write(&ZOV__CSH, source_ + "\\!ZOV_CVRHDR", records(&ZOV__CSH, 60));
    write(&ZOV__FAX, source_ + "\\!ZOV__FAX", records(&ZOV__FAX, 300));
    write(&ZOV__SYS, source_ + "\\!ZOV__SYS", records(&ZOV__SYS, 3));
  }
  std::string source_, destination_;
};

TEST_F(DbCopy, EveryTableByteForByte) {
  const Outcome r = zov({"db", "copy", folder_, destination_});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "copied 2 records of ZOV__SYS from " + source_ + " to " + destination_ + "\n" +
                       "copied 299 records of ZOV__FAX from " + source_ + " to " + destination_ + "\n" +
                       "copied 59 records of ZOV_CVRHDR from " + source_ + " to " + destination_ + "\n");
  struct Table {
    zov_table *t;
    const char *name;
  };
  for (const Table &c : {Table{&ZOV__SYS, "ZOV__SYS"}, Table{&ZOV__FAX, "ZOV__FAX"}, Table{&ZOV__CSH, "ZOV_CVRHDR"}}) {
    SCOPED_TRACE(c.name);
    const std::vector<Stored> from = readAll(c.t, source_ + "\\!" + c.name);
    ASSERT_FALSE(from.empty());
    EXPECT_TRUE(from == readAll(c.t, destination_ + "\\!" + c.name));
  }
  // The keys of the copy are whole: a key order lists every record.
  const Outcome keyed = zov({"db", "list", (scratch_ / "to").string(), "--file", "COPY.TPS", "--key", "Description_Key"});
  ASSERT_EQ(keyed.status, 0) << keyed.err;
  EXPECT_EQ(json::parse(keyed.out).size(), 59u);
  // A second copy finds the tables there and copies nothing.
  expectError(zov({"db", "copy", folder_, destination_}), destination_ + " already holds a table ZOV__SYS; nothing was copied");
  EXPECT_EQ(readAll(&ZOV__FAX, destination_ + "\\!ZOV__FAX").size(), 299u);
}

TEST_F(DbCopy, DestinationHoldingOneTableGetsNone) {
  ASSERT_EQ(zov({"db", "create", (scratch_ / "to").string(), "--file", "COPY.TPS"}).status, 0);
  expectError(zov({"db", "copy", source_, destination_}), destination_ + " already holds a table ZOV_CVRHDR");
  expectError(zov({"db", "list", (scratch_ / "to").string(), "--file", "COPY.TPS", "--table", "FAX"}),
              "holds no table ZOV__FAX");
  EXPECT_EQ(readAll(&ZOV__CSH, destination_ + "\\!ZOV_CVRHDR").size(), 0u);
}

// SQLite to a server's data file and back to SQLite (on the private server of the test run): every
// record of every table comes back byte for byte, and a second copy to the server is refused.
TEST_F(DbCopy, ToAServerAndBackByteForByte) {
  const std::string server = zovtest::pgTestFile(scratch_, "COPY.TPS");
  const std::string back = (scratch_ / "to" / "BACK.TPS").string();
  const Outcome there = zov({"db", "copy", source_, server});
  ASSERT_EQ(there.status, 0) << there.err;
  EXPECT_NE(there.out.find("copied 299 records of ZOV__FAX"), std::string::npos) << there.out;
  const Outcome home = zov({"db", "copy", server, back});
  ASSERT_EQ(home.status, 0) << home.err;
  struct Table {
    zov_table *t;
    const char *name;
  };
  for (const Table &c : {Table{&ZOV__SYS, "ZOV__SYS"}, Table{&ZOV__FAX, "ZOV__FAX"}, Table{&ZOV__CSH, "ZOV_CVRHDR"}}) {
    SCOPED_TRACE(c.name);
    const std::vector<Stored> from = readAll(c.t, source_ + "\\!" + c.name);
    ASSERT_FALSE(from.empty());
    EXPECT_TRUE(from == readAll(c.t, server + "\\!" + c.name));
    EXPECT_TRUE(from == readAll(c.t, back + "\\!" + c.name));
  }
  expectError(zov({"db", "copy", source_, server}), "already holds a table ZOV__SYS; nothing was copied");
}

TEST_F(DbCopy, Refusals) {
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  writeFile(scratch_ / "foreign.TPS", "not a data file at all");
  ASSERT_EQ(zov({"db", "create", folder_, "--file", "OTHER.TPS\\!SOMETHING"}).status, 0);
  const Case cases[] = {
      {{folder_ + "/MISSING.TPS", destination_}, folder_ + "/MISSING.TPS does not exist; nothing was copied"},
      {{folder_ + "/OTHER.TPS", destination_}, "OTHER.TPS holds none of the six tables"},
      {{(scratch_ / "foreign.TPS").string(), destination_}, "not a data file of this system"},
      {{folder_, (scratch_ / "foreign.TPS").string()}, "not a data file of this system"},
      {{folder_, folder_}, "the source and the destination are the same data file"},
      {{folder_, (scratch_ / "nowhere" / "X.TPS").string()}, "cannot copy to " + (scratch_ / "nowhere" / "X.TPS").string() + ": The folder " + (scratch_ / "nowhere").string() + " of data file"},
      {{source_ + "\\!ZOV__FAX", destination_}, "names a table: name the data file only"},
      {{folder_}, "copy needs a SOURCE and a DESTINATION"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fragment);
    std::vector<std::string> args{"db", "copy"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    expectError(zov(args), c.fragment);
  }
  EXPECT_FALSE(fs::exists(destination_));
  EXPECT_EQ(readFile(scratch_ / "foreign.TPS"), "not a data file at all");
}

TEST_F(DbCopy, ProgressOnlyOnATerminal) {
  How how;
  how.tty_stderr = true;
  const Outcome r = zovRun({"db", "copy", folder_, destination_}, how);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("\rzov db copy: ZOV__FAX: 0 of 299 records"), std::string::npos) << r.err;
  // Each progress line is erased when its table is done.
  EXPECT_EQ(r.err.substr(r.err.size() - 4), "\r\033[K");
  EXPECT_NE(r.out.find("copied 299 records of ZOV__FAX"), std::string::npos);
}

}  // namespace
