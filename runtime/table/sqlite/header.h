// Whether a file is one of our data files, decided from its bytes alone before SQLite opens it:
// SQLite recovers a database it opens (rolls a hot journal back, merges a write-ahead log when
// the last connection closes), which would change a foreign file that the driver must leave as it
// found it.
#ifndef ZOV_RUNTIME_TABLE_SQLITE_HEADER_H
#define ZOV_RUNTIME_TABLE_SQLITE_HEADER_H

#include <cstdint>
#include <string>

#include "runtime/table/engine.h"

namespace zovrt::table::sqlite {

// Marks a data file as ours (PRAGMA application_id): "ZOV1".
inline constexpr int32_t kApplicationId = 0x5A4F5631;

enum class FileKind {
  kUnreadable,  // could not be read here: SQLite's open says why
  kEmpty,       // 0 bytes, nothing beside it: FILE_CREATE may make it a data file
  kOurs,        // our application id, in the file or in its write-ahead log
  kBlank,       // an SQLite database without an application id and nothing to recover: SQLite may
                // open it to see whether it holds anything (one with no objects may become ours)
};

// Looks at `file` (which exists) and the -wal and -journal files beside it. A file that is not
// ours gives ZOV_ENOTDATA with a sentence saying what it is; `create` is whether FILE_CREATE asks
// (an empty file is then no failure).
Failure inspectFile(const std::string &file, bool create, FileKind &kind);

}  // namespace zovrt::table::sqlite

#endif
