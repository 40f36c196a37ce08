// Cover sheet table access and the two cover sheet lists: the opener and the release that keep
// CVR_Open (coversheet_open.h), the scan in CSH:Description_Key order with the application filter, the form sheet list
// fill of the fax form and the selection list fill of the cover sheet selection. Both dialogs reach
// the cover sheet table only through these operations.
#ifndef ZOV_FAXENTRY_COVERSHEET_H
#define ZOV_FAXENTRY_COVERSHEET_H

#include <cstdint>
#include <string>

#include "faxentry/coversheet_open.h"
#include "runtime/zovrt.h"
#include "zov/tables.h"

namespace zov::faxentry {

// An entry of the form sheet queue (the fax form's ?COVERSHEETLIST).
struct __attribute__((packed)) FormSheetEntry {
  char CVRSHEETDESC[30];
  int32_t CVRSHEETID;
  uint8_t CVRSHEETSUB;
  uint8_t CVRSHEETCOM;
};
static_assert(sizeof(FormSheetEntry) == 36);

// An entry of the browse queue (the cover sheet selection's ?BROWSE).
struct __attribute__((packed)) BrowseEntry {
  char DESCRIPTION[30];  // BRW::DESCRIPTION
  int32_t SYSID;         // BRW::SYSID
};
static_assert(sizeof(BrowseEntry) == 34);

// The queue layouts of the two entries (field 1 is the text the lists show).
const zov_type *formSheetLayout();
const zov_type *browseLayout();

// Clears an entry buffer: blank text, zero numbers.
void clearEntry(FormSheetEntry &e);
void clearEntry(BrowseEntry &e);

// Fetches cover sheet `id` through CSH:ID_Key into the record buffer (the table must be open);
// true when found, otherwise ERRCODE() says why (ZOV_ENOTFOUND: there is none).
bool fetchCoverSheet(int32_t id);

// Cover sheet scan: calls accept() with the cover sheet record buffer holding each cover sheet
// (type "C") that `application` (without trailing blanks) may use, in CSH:Description_Key order. The table must be open.
// Leaves the record buffer holding the record that ended the scan.
template <class Accept>
void scanCoverSheets(const std::string &application, Accept accept);

// Form sheet list fill: opens the table, fills the queue with the usable cover sheets and sets
// `preselected` to the row whose id is FAX:CVRSHEET when there is one, releases the table. A failed
// open leaves the queue and `preselected` untouched.
void fillFormSheets(const char *folder, const char *application, zovrt::Queue &sheets, FormSheetEntry &entry,
                    int32_t &preselected);

// Selection list fill: refills the browse queue from the open table and sets `highlight` to the row
// of `current` (unless `pickOnly` is nonzero) and `chosen` to 0.
void fillSelection(const char *application, int32_t current, unsigned char pickOnly, zovrt::Queue &browse,
                   BrowseEntry &entry, int16_t &highlight, int32_t &chosen);

// ---- Scan, defined here because it takes any callable ----

// True when the cover sheet in the record buffer is one that `application` (without trailing
// blanks) may use.
bool usableBy(const std::string &application);
// Positions the table at the first cover sheet; true when a next cover sheet was read.
void positionAtFirstCoverSheet();
bool nextCoverSheet();

template <class Accept>
void scanCoverSheets(const std::string &application, Accept accept) {
  positionAtFirstCoverSheet();
  while (nextCoverSheet())
    if (usableBy(application)) accept();
}

}  // namespace zov::faxentry

#endif
