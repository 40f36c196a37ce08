// Whole data files, for the zov command: a data file built under a temporary name and given its
// own name when whole (zov db copy), a data file removed with everything that is its (zov db
// drop), and whether a folder is one the profile sends to a server. Each works on the store that
// holds the data file, chosen as the driver chooses it (engine.h).
#ifndef ZOV_RUNTIME_TABLE_SCRATCH_H
#define ZOV_RUNTIME_TABLE_SCRATCH_H

#include <memory>
#include <string>

#include "runtime/table/engine.h"

namespace zovrt::table {

// The end of every temporary data file's name: "COPY.TPS" is built as "COPY.TPS~zov-copy" in the
// same folder (or database). No data file of its own may have a name that ends so.
inline constexpr const char *kScratchSuffix = "~zov-copy";

// The temporary name of a data file whose name (the last part of its data file name) is `leaf`:
// the leaf and the suffix, or, for a leaf too long for a server's schema name with it, its first
// characters, a hash of the whole leaf and the suffix.
std::string scratchLeaf(const std::string &leaf);
// Whether a name is a temporary data file's (ends in kScratchSuffix).
bool isScratchLeaf(const std::string &leaf);
// The temporary data file of data file `file` (the data file part of a path variable, as
// dataFilePart gives it): the same folder or server, scratchLeaf of its last part.
std::string scratchFile(const std::string &file);

// Reserves the temporary data file under which data file `file` (as a path variable's data file
// part names it, with '\' or '/') is built whole: see Scratch. Refused with ZOV_EBADNAME for a name
// that is itself a temporary one, ZOV_EBUSY when another build of it keeps its reservation for
// longer than a writer waits.
Failure buildWhole(const std::string &file, std::unique_ptr<Scratch> &out);

// Removes data file `file` (a local file or a server's schema) with everything that is its: only
// a data file of ours that no process has open (ZOV_EBUSY), never anything else (ZOV_ENOTDATA,
// ZOV_ENOFILE when there is nothing of that name).
Failure dropDataFile(const std::string &file);

// Whether the profile's [Databases] section sends folder `folder` (as written, '\' or '/') to a
// server: the folder's data files are then on that server, and the folder need not exist here.
bool folderOnServer(const std::string &folder);

}  // namespace zovrt::table

#endif
