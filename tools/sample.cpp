// Sample data files and profile of the zov command, written through the table driver exactly as
// the product's own modules write them. Names and texts here are the command's (UTF-8): the file
// system sees them through filePath, the library in its own encoding (tools/native_text.h).
#include "tools/sample.h"

#include <string_view>
#include <filesystem>
#include <fstream>
#include <functional>

#include "faxentry/coversheet_open.h"
#include "runtime/common/field.h"
#include "runtime/common/text.h"
#include "tools/native_text.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace zovtool {
namespace {

namespace fs = std::filesystem;
using zovrt::Field;

// Sets a path variable (fixed-width, blank-padded) to a name of the command; false when the
// name has no form in the library's encoding or does not fit.
bool setPath(char *variable, size_t width, const std::string &name) {
  std::string in_library;
  if (!toNative(name, in_library) || in_library.size() > width) return false;
  zovrt::assignstr(variable, width, in_library);
  return true;
}

// A file's name as the command writes it (UTF-8).
std::string nameOf(const fs::path &p) {
  const std::u8string name = p.u8string();
  return std::string(name.begin(), name.end());
}

// Removes a data file's side files (write-ahead log, shared memory, journal), and with main the
// file itself.
void removeDataFile(const fs::path &p, bool main = true) {
  std::error_code ec;
  for (const char *suffix : {"-wal", "-shm", "-journal"}) {
    fs::path side = p;
    side += suffix;
    fs::remove(side, ec);
  }
  if (main) fs::remove(p, ec);
}

// The temporary name beside a file that a new file is made under before it takes the file's name.
fs::path partialOf(const fs::path &target) {
  fs::path name = ".";
  name += target.filename();
  name += ".partial";
  return target.parent_path() / name;
}

// Creates table t in a new data file under a temporary name beside target, lets fill add the
// records, and renames the file to target when everything succeeded. table_suffix is the
// "\!TABLE" part of the path, or "" for a file holding the one table named after the label.
std::string writeDataFile(zov_table &t, char *path, size_t width, const std::string &target_name,
                          const std::string &table_suffix, const std::function<bool()> &fill) {
  const fs::path target = filePath(target_name), partial = partialOf(target);
  const std::string partial_name = nameOf(partial);
  removeDataFile(partial);
  if (!setPath(path, width, partial_name + table_suffix)) {
    if (std::string why = notNative(partial_name); !why.empty()) return "the file name " + target_name + " " + why;
    return "the file name " + target_name + " is too long";
  }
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
      if (!ok) error = "cannot write " + target_name + ": " + fromNative(ERROR_TEXT());
      FILE_CLOSE(&t);
    } else {
      error = "cannot open " + partial_name + ": " + fromNative(ERROR_TEXT());
    }
  } else {
    error = "cannot create " + partial_name + ": " + fromNative(ERROR_TEXT());
  }
  zovrt::clearstr(path, width);
  if (error.empty()) {
    std::error_code ec;
    removeDataFile(target, false);  // a log left by the file being replaced must not meet the new one
    fs::rename(partial, target, ec);
    if (ec) error = "cannot rename " + partial_name + " to " + target_name + ": " + ec.message();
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
  return nameOf(filePath(folder) / std::string(kCoverSheetName.substr(0, kCoverSheetTableAt)));
}
std::string systemFile(const std::string &folder) { return nameOf(filePath(folder) / "SYSTEM.TPS"); }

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
      type.assign(native(s.type));
      desc.assign(native(s.description));
      app.assign(native(s.application));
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
  const fs::path p = filePath(path);
  if (fs::exists(p, ec)) return "";
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  if (ec) return "cannot make the folder " + nameOf(p.parent_path()) + ": " + ec.message();
  const fs::path partial = partialOf(p);
  {
    std::ofstream out(partial);
    out << sampleProfileText();
    out.close();
    if (!out) {
      fs::remove(partial, ec);
      return "cannot write " + nameOf(partial);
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
  fs::create_directories(filePath(folder), ec);
  if (ec || !fs::is_directory(filePath(folder), ec)) return "cannot make the folder " + folder;
  if (fresh || !fs::exists(filePath(coverSheetFile(folder)), ec)) {
    if (std::string e = writeCoverSheets(folder, sampleSheets()); !e.empty()) return e;
    made.push_back(coverSheetFile(folder));
  }
  if (fresh || !fs::exists(filePath(systemFile(folder)), ec)) {
    if (std::string e = writeSystemFile(systemFile(folder), {0}); !e.empty()) return e;
    made.push_back(systemFile(folder));
  }
  return "";
}

}  // namespace zovtool
