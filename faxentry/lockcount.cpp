// The lock count move of the cover sheet selection. The fetches and write-backs of both cover
// sheets are one transaction of the data file, so a workstation that dies in the middle of a move
// leaves both counts as they were, and a count changed by another workstation between a fetch and
// its write-back is never overwritten.
#include "faxentry/lockcount.h"

#include <thread>

#include "faxentry/coversheet.h"
#include "runtime/common/field.h"
#include "zov/driver.h"
#include "zov/zov.h"

namespace zov::faxentry {
namespace {

using zovrt::Field;

// The pause between two attempts to take the write lock.
constexpr std::chrono::milliseconds kRetryPause{100};

const char *const kLockedReason = "The cover sheet file stayed locked by another workstation.";

enum class Transaction { kOwn, kCallers, kNone };

// Starts the move's transaction on the cover sheet data file, asking again while another
// workstation holds the write lock, up to kWriteLockPatience after the first attempt. A
// transaction the caller already has on the file (ZOV_ETRANS) is the one the move takes part in.
Transaction begin(std::string &reason) {
  const auto deadline = std::chrono::steady_clock::now() + kWriteLockPatience;
  for (;;) {
    FILE_BEGIN(&ZOV__CSH);
    if (ERRCODE() == 0) return Transaction::kOwn;
    if (ERRCODE() == ZOV_ETRANS) return Transaction::kCallers;
    if (ERRCODE() != ZOV_EBUSY) {
      reason = ERROR_TEXT();
      return Transaction::kNone;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      reason = kLockedReason;
      return Transaction::kNone;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

// One of the two counts of a move.
struct CountChange {
  int32_t id;
  int delta;             // -1 for the old cover sheet, +1 for the chosen one
  bool written = false;  // the changed count has been written back
  int32_t before = 0;    // the count before the change
};

// Fetches the cover sheet and writes its changed count back. A cover sheet that is gone, a count
// of 0 to take down and a count at the largest LONG to raise change nothing. False when a fetch
// or a write failed (`reason` says why).
bool apply(CountChange &c, std::string &reason) {
  if (!fetchCoverSheet(c.id)) {
    if (ERRCODE() == ZOV_ENOTFOUND) return true;
    reason = ERROR_TEXT();
    return false;
  }
  const Field lockcount(ZOV__CSH, "CSH:LOCKCOUNT");
  const int32_t count = lockcount.number();
  if (c.delta > 0 ? count == INT32_MAX : count <= 0) return true;
  c.before = count;
  lockcount.setNumber(count + c.delta);
  FILE_PUTf(&ZOV__CSH);
  if (ERRCODE() != 0) {
    reason = ERROR_TEXT();
    return false;
  }
  c.written = true;
  return true;
}

// Puts back a count written inside the caller's transaction, which the move cannot roll back.
void undo(const CountChange &c) {
  if (!c.written || !fetchCoverSheet(c.id)) return;
  Field(ZOV__CSH, "CSH:LOCKCOUNT").setNumber(c.before);
  FILE_PUTf(&ZOV__CSH);
}

}  // namespace

LockCountMove moveLockCount(int32_t from, int32_t to) {
  LockCountMove move;
  const Transaction transaction = begin(move.reason);
  if (transaction == Transaction::kNone) {
    move.recorded = false;
    return move;
  }
  // The old cover sheet first, then the chosen one.
  CountChange down{from, -1}, up{to, +1};
  bool done = (from == 0 || apply(down, move.reason)) && apply(up, move.reason);
  if (transaction == Transaction::kOwn) {
    if (!done) {
      FILE_ROLLBACK(&ZOV__CSH);
    } else {
      FILE_COMMIT(&ZOV__CSH);  // a commit that fails is rolled back
      if (ERRCODE() != 0) {
        move.reason = ERROR_TEXT();
        done = false;
      }
    }
  } else if (!done) {
    undo(down);  // the chosen one's write, when it was the one to fail, stored nothing
  }
  move.recorded = done;
  return move;
}

std::string notRecordedText(const std::optional<std::string> &fromName, const std::string &toName,
                            const std::string &reason) {
  const std::string what =
      fromName ? "The move of a lock count from cover sheet \"" + *fromName + "\" to \"" + toName +
                     "\" was not recorded."
               : "The use of cover sheet \"" + toName + "\" was not recorded in its lock count.";
  return "|" + what + "||" + reason + "|\"" + toName + "\" is chosen all the same.|";
}

}  // namespace zov::faxentry
