// The mark of a Purge All in progress, which CHECKPURGEALL reads and `zov db purge-mark` sets:
// SYS:FU1 of the first system record in record order holds 86 while a Purge All runs.
#ifndef ZOV_PURGE_MARKER_H
#define ZOV_PURGE_MARKER_H

#include <cstdint>

namespace zov::purge {

inline constexpr const char *kMarkerField = "SYS:FU1";
inline constexpr int32_t kPurgeInProgress = 86;

}  // namespace zov::purge

#endif
