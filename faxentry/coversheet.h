// Cover sheet table access: the opener and the release that keep CVR_Open (coversheet_open.h), the
// fetch of one cover sheet by id, and the scan in CSH:Description_Key order with the application
// filter, which gives the cover sheets an application may use as rows. The fax form and the cover
// sheet selection reach the cover sheet table only through these operations; each fills its own
// list from the rows.
#ifndef ZOV_FAXENTRY_COVERSHEET_H
#define ZOV_FAXENTRY_COVERSHEET_H

#include <cstdint>
#include <string>
#include <vector>

#include "faxentry/coversheet_open.h"

namespace zov::faxentry {

// One cover sheet that an application may use, as the lists show it.
struct CoverSheetRow {
  std::string description;  // CSH:DESCRIPTION, all its 30 characters
  int32_t id = 0;           // CSH:SYSID
  int16_t subject = 0;      // CSH:SUBJECTFLD: nonzero when the sheet has a field for the fax's note
  int16_t comment = 0;      // CSH:COMMENTFLD: nonzero when it has one for the comments
};

// The rows of a scan in description order, and the fault that ended it early (the rows read before
// it remain).
struct CoverSheetRows {
  std::vector<CoverSheetRow> rows;
  StoreFault fault;
};

// Fetches cover sheet `id` through CSH:ID_Key into the record buffer (the table must be open);
// true when found, otherwise ERRCODE() says why (ZOV_ENOTFOUND: there is none).
bool fetchCoverSheet(int32_t id);

// Cover sheet scan over the open table: the cover sheets (type "C") that `application` (without
// its trailing blanks; blank: every one) may use. Leaves the record buffer holding the record that
// ended the scan.
CoverSheetRows readCoverSheets(const char *application);

// The same rows of the cover sheet table in `folder`, opened and released around the scan. A
// failed open gives no rows and the open's fault.
CoverSheetRows readCoverSheets(const char *folder, const char *application);

}  // namespace zov::faxentry

#endif
