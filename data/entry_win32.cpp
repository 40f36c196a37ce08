// The product's entry point on Windows: DllMain (on Linux the library constructor of module.cpp).
// Process attach starts the runtime with the module descriptor (its data initialiser, then the
// second initialiser) and reports success whatever happened, so a host's LoadLibrary never fails
// over the runtime; process detach shuts the runtime down; thread attach and detach do nothing.
// It runs under the loader lock: nothing here waits for a thread, loads a library or uses COM.
#include <windows.h>

#include "data/module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      zovrt::__sysinit(&zov::moduleDescriptor(), instance);
      break;
    case DLL_PROCESS_DETACH:
      zovrt::__systerm(instance);
      break;
    default:  // DLL_THREAD_ATTACH, DLL_THREAD_DETACH
      break;
  }
  return TRUE;
}
