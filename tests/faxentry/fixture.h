// Test fixtures of the fax entry dialogs: cover sheet data files made with the table driver through
// a workstation of their own (a copy of the ZOV__CSH declaration with its own record buffer, so the
// tests never touch CVR_Path, CVR_Open or the process's record buffer), and a scripted automation
// driver that answers each wait of a dialog.
#ifndef ZOV_TESTS_FAXENTRY_FIXTURE_H
#define ZOV_TESTS_FAXENTRY_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/common/field.h"
#include "zov/driver.h"
#include "zov/ui.h"
#include "zov/zov.h"

namespace zov::faxtest {

namespace fs = std::filesystem;

// One record of the cover sheet table.
struct Sheet {
  int32_t id = 0;
  std::string description = "";
  std::string app = "";
  std::string type = "C";
  int16_t subject = 0;
  int16_t comment = 0;
  int32_t lockcount = 0;
};

// Another workstation on the cover sheet table: the same declaration with its own path, record
// buffer, keys and memo, opened and closed independently of ZOV__CSH.
class Workstation {
 public:
  explicit Workstation(const std::string &tableName) {
    table_ = ZOV__CSH;
    std::memset(path_, ' ', sizeof path_);
    std::memcpy(path_, tableName.data(), std::min(tableName.size(), sizeof path_));
    table_.path = path_;
    table_.path_width = sizeof path_;
    table_.record = record_;
    table_.state = nullptr;
    for (uint8_t i = 0; i < ZOV__CSH.key_count; ++i) {
      keys_[i] = *ZOV__CSH.keys[i];
      keys_[i].table = &table_;
      keyPtrs_[i] = &keys_[i];
    }
    memo_ = *ZOV__CSH.memos[0];
    memo_.text = nullptr;
    memoPtrs_[0] = &memo_;
    table_.keys = keyPtrs_;
    table_.memos = memoPtrs_;
  }
  ~Workstation() {
    if (open_) FILE_CLOSE(&table_);
  }
  Workstation(const Workstation &) = delete;
  Workstation &operator=(const Workstation &) = delete;

  zov_table &table() { return table_; }
  zovrt::Field field(const char *name) { return zovrt::Field(table_, name); }

  void create() {
    FILE_CREATE(&table_);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }
  void open() {
    FILE_SHARE(&table_, ZOV_SHARE_READ_WRITE_DENY_NONE);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
    open_ = true;
  }
  void close() {
    if (open_) FILE_CLOSE(&table_);
    open_ = false;
  }
  void add(const Sheet &s) {
    CLEAR(record_, table_.type, 0);
    field("CSH:SYSID").setNumber(s.id);
    field("CSH:FILETYPE").assign(s.type);
    field("CSH:DESCRIPTION").assign(s.description);
    field("CSH:APPNAME").assign(s.app);
    field("CSH:SUBJECTFLD").setNumber(s.subject);
    field("CSH:COMMENTFLD").setNumber(s.comment);
    field("CSH:LOCKCOUNT").setNumber(s.lockcount);
    FILE_ADD(&table_);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }
  // Fetches cover sheet `id`; false when there is none.
  bool fetch(int32_t id) {
    CLEAR(record_, table_.type, 0);
    field("CSH:SYSID").setNumber(id);
    FILE_GETfk(&table_, keys_);
    return ERRCODE() == 0;
  }
  void remove(int32_t id) {
    ASSERT_TRUE(fetch(id)) << "no cover sheet " << id;
    FILE_DELETE(&table_);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }
  int32_t lockCount(int32_t id) {
    if (!fetch(id)) {
      ADD_FAILURE() << "no cover sheet " << id;
      return -999;
    }
    return field("CSH:LOCKCOUNT").number();
  }
  void setLockCount(int32_t id, int32_t count) {
    ASSERT_TRUE(fetch(id));
    field("CSH:LOCKCOUNT").setNumber(count);
    FILE_PUTf(&table_);
    ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
  }

 private:
  zov_table table_;
  char path_[150];
  unsigned char record_[203];
  zov_key keys_[2];
  zov_key *keyPtrs_[2];
  zov_memo memo_;
  zov_memo *memoPtrs_[1];
  bool open_ = false;
};

// A scratch folder per test, under ZOV_TEST_TMP.
inline fs::path testFolder(const std::string &area) {
  const char *tmp = std::getenv("ZOV_TEST_TMP");
  fs::path base = tmp ? fs::path(tmp) : fs::temp_directory_path();
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = base / area / (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The table name of the cover sheet table of a folder, as the opener builds it.
inline std::string coverSheetTable(const fs::path &folder) { return folder.string() + "\\ZOV.TPS\\!ZOV_CVRHDR"; }

// Opens the process's ZOV__CSH on the cover sheet table of `folder`, as another module of the
// product holding it would (CVR_Open is the caller's to set).
inline void holdCoverSheets(const fs::path &folder) {
  const std::string name = coverSheetTable(folder);
  std::memset(CVR_Path, ' ', sizeof CVR_Path);
  std::memcpy(CVR_Path, name.data(), std::min(name.size(), sizeof CVR_Path));
  FILE_SHARE(&ZOV__CSH, ZOV_SHARE_READ_WRITE_DENY_NONE);
  ASSERT_EQ(ERRCODE(), 0) << ERROR_TEXT();
}

// Creates the cover sheet table of `folder` with `sheets` in it.
inline void makeCoverSheets(const fs::path &folder, const std::vector<Sheet> &sheets) {
  fs::create_directories(folder);
  Workstation ws(coverSheetTable(folder));
  ws.create();
  ws.open();
  for (const Sheet &s : sheets) ws.add(s);
  ws.close();
}

// Every file under a folder with its size and modification time, to show that nothing changed.
inline std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> snapshot(const fs::path &dir) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // A folder counts by its name: opening a data file in it creates and removes journal files.
    if (it->is_regular_file()) files[it->path().string()] = {it->file_size(), fs::last_write_time(it->path())};
    else files[it->path().string()] = {0, fs::file_time_type()};
  }
  return files;
}

// ---- Scripted automation ----

// One wait of a dialog: the test reads the window and acts on it. An empty step does nothing, so
// the window closes as by the system's close command.
using Step = std::function<void(zov_ui *)>;

struct Script {
  std::vector<Step> steps;
  size_t next = 0;
  std::vector<std::string> windows;  // the window of each wait

  static void drive(zov_ui *ui, void *ctx) {
    auto *s = static_cast<Script *>(ctx);
    s->windows.emplace_back(zov_ui_window(ui) ? zov_ui_window(ui) : "");
    if (s->next >= s->steps.size()) return;
    Step &step = s->steps[s->next++];
    if (step) step(ui);
  }
};

// Installs a script for one dialog call.
class Driven {
 public:
  explicit Driven(Script &s) { zov_ui_drive(&Script::drive, &s); }
  ~Driven() { zov_ui_drive(nullptr, nullptr); }
  Driven(const Driven &) = delete;
  Driven &operator=(const Driven &) = delete;
};

// Performs one action and expects it to be taken.
inline void act(zov_ui *ui, const char *action, const char *use, const char *arg = nullptr) {
  EXPECT_EQ(zov_ui_act(ui, action, use, arg), 0) << action << " " << (use ? use : "(window)");
}

inline std::string str(zov_ui *ui, const char *use, const char *what) {
  const char *s = zov_ui_str(ui, use, what);
  return s ? s : "(null)";
}

// A driver's sentence as a status line shows it: every run of blanks and control characters one
// blank.
inline std::string asOneLine(const std::string &text) {
  std::string out;
  for (unsigned char c : text) {
    const bool gap = c <= ' ' || c == 0x7F;
    if (gap && (out.empty() || out.back() == ' ')) continue;
    out += gap ? ' ' : static_cast<char>(c);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The rows of a list, as shown.
inline std::vector<std::string> rows(zov_ui *ui, const char *use) {
  std::vector<std::string> out;
  int n = zov_ui_int(ui, use, "rows");
  for (int i = 1; i <= n; ++i) {
    std::string r = str(ui, use, ("row:" + std::to_string(i)).c_str());
    r.erase(r.find_last_not_of(' ') + 1);
    out.push_back(r);
  }
  return out;
}

}  // namespace zov::faxtest

#endif
