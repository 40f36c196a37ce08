// `zov db purge-mark`: sets, clears or shows the mark of a Purge All in progress (purge/marker.h)
// in the first system record in record order (what CHECKPURGEALL reads). A change is
// one transaction: the first record is read and written back under the data file's write lock.
#include <string>

#include "purge/marker.h"
#include "runtime/common/field.h"
#include "tools/command.h"
#include "tools/db_commands.h"
#include "tools/native_text.h"
#include "tools/db_records.h"
#include "zov/zov.h"

namespace zovtool::db {
namespace {

using zov::purge::kPurgeInProgress;

int32_t marker() { return zovrt::Field(ZOV__SYS, zov::purge::kMarkerField).number(); }
void setMarker(int32_t value) { zovrt::Field(ZOV__SYS, zov::purge::kMarkerField).setNumber(value); }

// The marker's field holding a value, as the messages show it: "SYS:FU1 = 0".
std::string markerIs(int32_t value) { return std::string(zov::purge::kMarkerField) + " = " + std::to_string(value); }

// Reads the first system record; true when there is one, false at an empty table (error "").
bool firstRecord(std::string &error) {
  FILE_SETf(&ZOV__SYS);
  if (ERRCODE() == ZOV_OK) FILE_NEXT(&ZOV__SYS);
  const int code = ERRCODE();
  if (code == ZOV_OK) return true;
  if (code != ZOV_ENOREC) error = std::string("cannot read the first system record: ") + fromNative(ERROR_TEXT());
  return false;
}

}  // namespace

int purgeMark(const Args &args) {
  if (args.positional.size() != 2) return usageError("purge-mark needs a FOLDER and set, clear or show");
  const std::string &action = args.positional[1];
  if (action != "set" && action != "clear" && action != "show")
    return usageError("purge-mark takes set, clear or show, not '" + shown(action) + "'");
  size_t count = 0;
  const TableChoice &sys = tables(count)[0];
  Place p;
  if (std::string e = placeIn(args.positional[0], args.file, sys, p); !e.empty()) return fail(e);
  if (std::string e = setPath(sys.table, p); !e.empty()) return fail(e);
  const std::string where = shownName(p.file);
  OpenTable open(sys.table, sys.counter, action == "show" ? kReadOnly : kReadWrite);
  if (!open.open()) return fail(openProblem(p, sys, open));

  std::string error;
  if (action == "show") {
    const bool found = firstRecord(error);
    if (!error.empty()) return fail(error);
    if (found && marker() == kPurgeInProgress)
      return answer("a Purge All is marked in progress in " + where + " (" + markerIs(kPurgeInProgress) + ")\n");
    return answer("no Purge All is marked in " + where + (found ? " (" + markerIs(marker()) + ")\n"
                                                                : " (the system table is empty)\n"));
  }

  FILE_BEGIN(sys.table);
  if (ERRCODE() != ZOV_OK) return fail(std::string("cannot start a transaction: ") + fromNative(ERROR_TEXT()));
  const bool found = firstRecord(error);
  std::string done;
  bool wrote = true;
  if (error.empty()) {
    if (action == "set" && !found) {
      CLEAR(ZOV__SYS.record, ZOV__SYS.type, 0);
      setMarker(kPurgeInProgress);
      FILE_ADD(sys.table);
      done = "marked a Purge All in progress in " + where + " (added the first system record, " + markerIs(kPurgeInProgress) + ")\n";
    } else if (action == "set" && marker() != kPurgeInProgress) {
      setMarker(kPurgeInProgress);
      FILE_PUTf(sys.table);
      done = "marked a Purge All in progress in " + where + " (" + markerIs(kPurgeInProgress) + ")\n";
    } else if (action == "set") {
      done = "a Purge All was marked in progress in " + where + " already\n";
      wrote = false;
    } else if (found && marker() == kPurgeInProgress) {
      setMarker(0);
      FILE_PUTf(sys.table);
      done = "cleared the Purge All mark in " + where + " (" + markerIs(0) + ")\n";
    } else {
      done = "no Purge All was marked in " + where + "; nothing was changed\n";
      wrote = false;
    }
    if (wrote && ERRCODE() != ZOV_OK) error = std::string("cannot write the first system record: ") + fromNative(ERROR_TEXT());
  }
  if (error.empty()) {
    FILE_COMMIT(sys.table);
    if (ERRCODE() != ZOV_OK) error = std::string("cannot store the change: ") + fromNative(ERROR_TEXT());
  }
  if (!error.empty()) {
    FILE_ROLLBACK(sys.table);
    return fail(error);
  }
  return answer(done);
}

}  // namespace zovtool::db
