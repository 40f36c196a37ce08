// The opener and the release of the cover sheet table, and its name inside a folder: the one way
// the table is opened, by the fax entry dialogs and by the zov command alike. Defined here, inline,
// because the command reaches the table only through libzov's exported data and the driver.
#ifndef ZOV_FAXENTRY_COVERSHEET_OPEN_H
#define ZOV_FAXENTRY_COVERSHEET_OPEN_H

#include <cstdint>
#include <string>

#include "runtime/common/text.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace zov::faxentry {

// The file name of the cover sheet table inside a folder.
inline constexpr const char *kCoverSheetFile = "ZOV.TPS\\!ZOV_CVRHDR";

// Cover sheet opener: builds CVR_Path from the folder and opens ZOV__CSH for shared use unless
// CVR_Open already counts it. 0 when the table may be used (CVR_Open then counts one more user),
// otherwise the table driver's error code negated (CVR_Open unchanged).
inline int32_t openCoverSheets(const char *folder) {
  std::string name = zovrt::withoutTrailingBlanks(zovrt::textUpToNul(folder));
  if (name.empty() || name.back() != '\\') name += '\\';
  name += kCoverSheetFile;
  zovrt::assignstr(CVR_Path, sizeof CVR_Path, name);
  if (CVR_Open == 0) {
    // A name cut to the width of CVR_Path would name another file than the folder's: refuse it.
    if (name.size() > sizeof CVR_Path) return -ZOV_EBADNAME;
    FILE_SHARE(&ZOV__CSH, ZOV_SHARE_READ_WRITE_DENY_NONE);
    if (ERRCODE() != 0 && ERRCODE() != ZOV_EALREADY) return -ERRCODE();
  }
  ++CVR_Open;
  return 0;
}

// Cover sheet release: counts one user less and closes ZOV__CSH when none is left.
inline void releaseCoverSheets() {
  --CVR_Open;
  if (CVR_Open == 0) FILE_CLOSE(&ZOV__CSH);
}

// One use of the cover sheet table: the opener at construction, the release when the open
// succeeded, at release() or at the end of the scope, whichever comes first.
class CoverSheetUse {
 public:
  explicit CoverSheetUse(const char *folder) : error_(openCoverSheets(folder)), open_(error_ == 0) {}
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
