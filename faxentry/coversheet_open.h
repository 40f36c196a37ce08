// The opener and the release of the cover sheet table, its name inside a folder, and what the table
// driver said when it could not be opened or read: the one way the table is opened, by the fax
// entry dialogs and by the zov command alike. Defined here, inline,
// because the command reaches the table only through libzov's exported data and the driver.
#ifndef ZOV_FAXENTRY_COVERSHEET_OPEN_H
#define ZOV_FAXENTRY_COVERSHEET_OPEN_H

#include <cstdint>
#include <string>

#include "runtime/common/error.h"
#include "runtime/common/text.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace zov::faxentry {

// The file name of the cover sheet table inside a folder.
inline constexpr const char *kCoverSheetFile = "ZOV.TPS\\!ZOV_CVRHDR";

// What the table driver said when the cover sheet table could not be opened or read: its code and
// its sentence (ERROR_TEXT, which names the data file and its server and shows no secret).
struct StoreFault {
  int code = 0;  // 0: none
  std::string sentence;

  explicit operator bool() const { return code != 0; }
  // The driver's code and sentence as its last operation left them.
  static StoreFault fromDriver() { return StoreFault{ERRCODE(), ERRCODE() != 0 ? ERROR_TEXT() : ""}; }
  // Leaves the fault (none: 0) in ERRCODE and ERROR_TEXT, where a dialog's caller reads it.
  void leaveForCaller() const { zovrt::setError(code, code != 0 ? sentence.c_str() : nullptr); }
};

// Cover sheet opener: builds CVR_Path from the folder and opens ZOV__CSH for shared use unless
// CVR_Open already counts it. 0 when the table may be used (CVR_Open then counts one more user),
// otherwise the table driver's error code negated (CVR_Open unchanged) and, when `fault` is given,
// what the driver said.
inline int32_t openCoverSheets(const char *folder, StoreFault *fault = nullptr) {
  std::string name = zovrt::withoutTrailingBlanks(zovrt::textUpToNul(folder));
  if (name.empty() || name.back() != '\\') name += '\\';
  name += kCoverSheetFile;
  zovrt::assignstr(CVR_Path, sizeof CVR_Path, name);
  if (CVR_Open == 0) {
    // A name cut to the width of CVR_Path would name another file than the folder's: refuse it.
    if (name.size() > sizeof CVR_Path) {
      if (fault)
        *fault = StoreFault{ZOV_EBADNAME, "The name of the cover sheet file is longer than the " +
                                              std::to_string(sizeof CVR_Path) + " characters of CVR_Path."};
      return -ZOV_EBADNAME;
    }
    FILE_SHARE(&ZOV__CSH, ZOV_SHARE_READ_WRITE_DENY_NONE);
    if (ERRCODE() != 0 && ERRCODE() != ZOV_EALREADY) {
      if (fault) *fault = StoreFault::fromDriver();
      return -ERRCODE();
    }
  }
  ++CVR_Open;
  return 0;
}

// Cover sheet release: counts one user less and closes ZOV__CSH when none is left.
inline void releaseCoverSheets() {
  --CVR_Open;
  if (CVR_Open == 0) FILE_CLOSE(&ZOV__CSH);
}

// One use of the cover sheet table: the opener at construction (its fault, when it fails, in
// `fault` if given), the release when the open succeeded, at release() or at the end of the scope,
// whichever comes first.
class CoverSheetUse {
 public:
  explicit CoverSheetUse(const char *folder, StoreFault *fault = nullptr)
      : error_(openCoverSheets(folder, fault)), open_(error_ == 0) {}
  ~CoverSheetUse() { release(); }
  CoverSheetUse(const CoverSheetUse &) = delete;
  CoverSheetUse &operator=(const CoverSheetUse &) = delete;

  int32_t error() const { return error_; }  // 0, or the table driver's error code negated
  void release() {
    if (open_) releaseCoverSheets();
    open_ = false;
  }

 private:
  int32_t error_;
  bool open_;
};

}  // namespace zov::faxentry

#endif
