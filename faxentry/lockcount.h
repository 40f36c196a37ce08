// The lock count move of the cover sheet selection: one count of CSH:LOCKCOUNT taken from the cover
// sheet a caller had and given to the one chosen, both in one transaction of the cover sheet data
// file, and the sentence that tells the user when the move could not be recorded.
#ifndef ZOV_FAXENTRY_LOCKCOUNT_H
#define ZOV_FAXENTRY_LOCKCOUNT_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace zov::faxentry {

// How long a move keeps asking for the data file's write lock while another workstation holds
// it, counted from the first attempt; each attempt itself waits as long as the table driver does.
inline constexpr std::chrono::milliseconds kWriteLockPatience{15000};

// What became of a move.
struct LockCountMove {
  bool recorded = true;  // false: no count changed, `reason` says why
  std::string reason;    // a sentence for the user
};

// Moves one count from cover sheet `from` (0: none) to cover sheet `to` (ZOV__CSH open). The
// count of `from` goes down unless it is 0 or the cover sheet is gone; the count of `to` goes up
// unless it is at the largest LONG or the cover sheet is gone. Both changes are committed
// together, or neither is. When the caller already has a transaction active on the data file,
// the changes are made inside it and its owner commits or rolls them back. When the write lock
// stays taken past kWriteLockPatience, or a read or write fails, nothing is changed. Leaves
// ZOV__CSH's record buffer holding the last record read.
LockCountMove moveLockCount(int32_t from, int32_t to);

// The message box text for a move that was not recorded: which count stayed unmoved, why, and
// that the choice stands. `fromName` is empty when no count was to be taken from another sheet.
std::string notRecordedText(const std::optional<std::string> &fromName, const std::string &toName,
                            const std::string &reason);

}  // namespace zov::faxentry

#endif
