// Sample data files and profile of the zov command, written through the table driver exactly as
// the product's own modules write them.
#include "tools/sample.h"

#include <string_view>
#include <filesystem>
#include <fstream>
#include <functional>

#include "faxentry/coversheet_open.h"
#include "runtime/common/field.h"
#include "runtime/common/text.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace zovtool {
namespace {

namespace fs = std::filesystem;
using zovrt::Field;

// Sets a path variable (fixed-width, blank-padded); false when the name does not fit.
bool setPath(char *variable, size_t width, const std::string &name) {
  if (name.size() > width) return false;
  zovrt::assignstr(variable, width, name);
  return true;
}

// Removes a data file's side files (write-ahead log, shared memory, journal), and with main the
// file itself.
void removeDataFile(const fs::path &p, bool main = true) {
  std::error_code ec;
  for (const char *suffix : {"-wal", "-shm", "-journal"}) fs::remove(p.string() + suffix, ec);
  if (main) fs::remove(p, ec);
}

// Creates table t in a new data file under a temporary name beside target, lets fill add the
// records, and renames the file to target when everything succeeded. table_suffix is the
// "\!TABLE" part of the path, or "" for a file holding the one table named after the label.
std::string writeDataFile(zov_table &t, char *path, size_t width, const fs::path &target,
                          const std::string &table_suffix, const std::function<bool()> &fill) {
  const fs::path partial = target.parent_path() / ("." + target.filename().string() + ".partial");
  removeDataFile(partial);
  if (!setPath(path, width, partial.string() + table_suffix))
    return "the file name " + target.string() + " is too long";
  std::string error;
  FILE_CREATE(&t);
  if (ERRCODE() == 0) {
    FILE_SHARE(&t, ZOV_SHARE_READ_WRITE_DENY_NONE);
    if (ERRCODE() == 0) {
      FILE_BEGIN(&t);
      bool ok = ERRCODE() == 0 && fill();
      if (ok) {
        FILE_COMMIT(&t);
        ok = ERRCODE() == 0;
      } else {
        FILE_ROLLBACK(&t);
      }
      if (!ok) error = std::string("cannot write ") + target.string() + ": " + ERROR_TEXT();
      FILE_CLOSE(&t);
    } else {
      error = std::string("cannot open ") + partial.string() + ": " + ERROR_TEXT();
    }
  } else {
    error = std::string("cannot create ") + partial.string() + ": " + ERROR_TEXT();
  }
  zovrt::clearstr(path, width);
  if (error.empty()) {
    std::error_code ec;
    removeDataFile(target, false);  // a log left by the file being replaced must not meet the new one
    fs::rename(partial, target, ec);
    if (ec) error = "cannot rename " + partial.string() + " to " + target.string() + ": " + ec.message();
  }
  if (!error.empty()) removeDataFile(partial);
  return error;
}

}  // namespace

const std::vector<SampleSheet> &sampleSheets() {
  static const std::vector<SampleSheet> sheets = {
      {1, "C", "Standard", "", 1, 1, 0},        {2, "C", "Order confirmation", "ORDERS", 1, 0, 2},
      {3, "C", "Quotation", "ORDERS", 1, 1, 1}, {4, "C", "Reorder request", "STOCK", 0, 1, 0},
      {5, "C", "Stock memo", "STOCK", 0, 0, 1}, {6, "L", "Company logo", "", 0, 0, 0},
  };
  return sheets;
}

// The fax entry's name of the cover sheet table in a folder, "DATAFILE\!TABLE": its data file part
// and its table part.
constexpr std::string_view kCoverSheetName = zov::faxentry::kCoverSheetFile;
constexpr size_t kCoverSheetTableAt = kCoverSheetName.find("\\!");

std::string coverSheetFile(const std::string &folder) {
  return (fs::path(folder) / std::string(kCoverSheetName.substr(0, kCoverSheetTableAt))).string();
}
std::string systemFile(const std::string &folder) { return (fs::path(folder) / "SYSTEM.TPS").string(); }

std::string writeCoverSheets(const std::string &folder, const std::vector<SampleSheet> &sheets) {
  if (CVR_Open != 0) return "the cover sheet table is in use";
  const std::string table(kCoverSheetName.substr(kCoverSheetTableAt));
  return writeDataFile(ZOV__CSH, CVR_Path, sizeof CVR_Path, coverSheetFile(folder), table, [&] {
    Field id(ZOV__CSH, "CSH:SYSID"), type(ZOV__CSH, "CSH:FILETYPE"), desc(ZOV__CSH, "CSH:DESCRIPTION"),
        app(ZOV__CSH, "CSH:APPNAME"), sub(ZOV__CSH, "CSH:SUBJECTFLD"), com(ZOV__CSH, "CSH:COMMENTFLD"),
        lock(ZOV__CSH, "CSH:LOCKCOUNT");
    for (const SampleSheet &s : sheets) {
      CLEAR(ZOV__CSH.record, ZOV__CSH.type, 0);
      id.setNumber(s.id);
      type.assign(s.type);
      desc.assign(s.description);
      app.assign(s.application);
      sub.setNumber(s.subject);
      com.setNumber(s.comment);
      lock.setNumber(s.lockcount);
      FILE_ADD(&ZOV__CSH);
      if (ERRCODE() != 0) return false;
    }
    return true;
  });
}

std::string writeSystemFile(const std::string &file, const std::vector<int32_t> &markers) {
  if (SYS_Open != 0) return "the system table is in use";
  return writeDataFile(ZOV__SYS, SYS_Path, sizeof SYS_Path, file, "", [&] {
    Field fu1(ZOV__SYS, "SYS:FU1"), station(ZOV__SYS, "SYS:STATIONID"), banner(ZOV__SYS, "SYS:FAXBANNER");
    for (size_t i = 0; i < markers.size(); ++i) {
      CLEAR(ZOV__SYS.record, ZOV__SYS.type, 0);
      fu1.setNumber(markers[i]);
      station.assign("STATION " + std::to_string(i + 1));
      banner.assign("Sample fax banner");
      FILE_ADD(&ZOV__SYS);
      if (ERRCODE() != 0) return false;
    }
    return true;
  });
}

const char *sampleProfileText() {
  return "; Sample profile written by zov demo: the installed printers of this user.\n"
         "[Devices]\n"
         "Office Laser=LASERDRV,LPT1:\n"
         "Accounts Jet=JETDRV,NE01:\n"
         "Label Printer=LABELDRV,USB001\n"
         "Fax Subsystem Driver=FAXDRV,FAX:\n"
         "\n"
         "[windows]\n"
         "device=Office Laser,LASERDRV,LPT1:\n";
}

std::string writeSampleProfile(const std::string &path, bool &made) {
  made = false;
  std::error_code ec;
  if (fs::exists(path, ec)) return "";
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  if (ec) return "cannot make the folder " + p.parent_path().string() + ": " + ec.message();
  const fs::path partial = p.parent_path() / ("." + p.filename().string() + ".partial");
  {
    std::ofstream out(partial);
    out << sampleProfileText();
    out.close();
    if (!out) {
      fs::remove(partial, ec);
      return "cannot write " + partial.string();
    }
  }
  fs::rename(partial, p, ec);
  if (ec) {
    fs::remove(partial, ec);
    return "cannot write " + path;
  }
  made = true;
  return "";
}

std::string makeSampleFolder(const std::string &folder, bool fresh, std::vector<std::string> &made) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) return "cannot make the folder " + folder;
  if (fresh || !fs::exists(coverSheetFile(folder), ec)) {
    if (std::string e = writeCoverSheets(folder, sampleSheets()); !e.empty()) return e;
    made.push_back(coverSheetFile(folder));
  }
  if (fresh || !fs::exists(systemFile(folder), ec)) {
    if (std::string e = writeSystemFile(systemFile(folder), {0}); !e.empty()) return e;
    made.push_back(systemFile(folder));
  }
  return "";
}

}  // namespace zovtool
