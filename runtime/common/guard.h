// The frame of every call that a C host makes into the system: the table driver's C calls and the
// product's exported procedures. An exception that leaves the call's body becomes ERRCODE and
// ERROR_TEXT, and the call returns its failure result, so no C++ exception reaches a C caller.
#ifndef ZOV_RUNTIME_COMMON_GUARD_H
#define ZOV_RUNTIME_COMMON_GUARD_H

#include <exception>
#include <new>
#include <string>

#include "runtime/common/error.h"

namespace zovrt {

// Runs body(). True when it returned; false when it threw, and ERRCODE is then ZOV_ESTORAGE with
// a sentence that names `who` ("The table driver", "ZOV_FAXFORM"). An exception of no standard
// type is no error this system throws: it ends the process rather than unwind into C.
template <typename Body>
bool guarded(const char *who, Body &&body) noexcept {
  try {
    body();
    return true;
  } catch (const std::bad_alloc &) {
    setError(ZOV_ESTORAGE, (std::string(who) + " ran out of memory; the operation was not done.").c_str());
  } catch (const std::exception &e) {
    setError(ZOV_ESTORAGE, (std::string(who) + " failed: " + e.what()).c_str());
  }
  return false;
}

}  // namespace zovrt

#endif
