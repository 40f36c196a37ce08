// The product's entry point on Linux: the library constructor hands the runtime the module
// descriptor (__sysinit), the destructor hands it back (__systerm). Thread attach and detach have
// no counterpart here.
#include <dlfcn.h>

#include "data/module.h"
#include "zov/zov.h"

namespace {

// The instance handle: the load address of this library, as a module handle is on Windows.
void *instanceHandle() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void *>(&ZOV__SYS), &info) != 0 && info.dli_fbase) return info.dli_fbase;
  return &ZOV__SYS;
}

// Process attach: the runtime starts for this library and runs its two initialisers.
__attribute__((constructor)) void processAttach() { zovrt::__sysinit(&zov::moduleDescriptor(), instanceHandle()); }

// Process detach: the runtime's shut-down. The library itself closes nothing and resets nothing.
__attribute__((destructor)) void processDetach() { zovrt::__systerm(instanceHandle()); }

}  // namespace
