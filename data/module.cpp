// Module state and start-up of the product: the exported path and name variables, the open
// counters, the two initialisers that the window runtime runs when a process loads the library,
// and the module descriptor that hands them to it. On Linux the library constructor hands the
// runtime the descriptor (__sysinit) and the destructor hands it back (__systerm); they live here,
// beside the variables every host uses, so that a static link takes them too. On Windows DllMain
// does the same (entry_win32.cpp). Thread attach and detach have no counterpart here.
#include "data/module.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include <cstdint>
#include <iterator>

#include "resources/resources.h"
#include "runtime/zovrt.h"
#include "zov/driver.h"
#include "zov/zov.h"

// Path and name variables. Zero-filled at load; the data initialiser blanks the fixed-width ones.
char REP_Path[150];
char FAX_Path[150];
char DTL_Path[150];
char SYS_Path[140];
char CVR_Path[150];
char JOB_Path[150];
char MetaPath[150];
char WorkingPath[152];    // zero-terminated; kept zero-filled
char ResetTMP[144];       // zero-terminated; kept zero-filled
char Copy_Filename[152];  // zero-terminated; kept zero-filled
char INIPath[120];

// Open counters: users of each table in the process; 0 at load, untouched by start-up.
int16_t REP_Open;
int16_t FAX_Open;
int16_t DTL_Open;
int16_t SYS_Open;
int16_t CVR_Open;
int16_t JOB_Open;

namespace {

// Phase 0 only: blank the paths, clear and bind each table, blank INIPath, in this order.
int dataInitialiser(int phase) {
  if (phase != 0) return 0;
  zovrt::init();
  zovrt::clearstr(REP_Path, sizeof REP_Path);
  zovrt::clearstr(FAX_Path, sizeof FAX_Path);
  zovrt::clearstr(DTL_Path, sizeof DTL_Path);
  zovrt::clearstr(SYS_Path, sizeof SYS_Path);
  zovrt::clearstr(CVR_Path, sizeof CVR_Path);
  zovrt::clearstr(JOB_Path, sizeof JOB_Path);
  zovrt::clearstr(MetaPath, sizeof MetaPath);
  for (zov_table *t : {&ZOV__SYS, &ZOV__REP, &ZOV__FAX, &ZOV__DTL, &ZOV__JOB, &ZOV__CSH}) {
    CLEAR(t->record, t->type, 0);
    t->driver = zovrt::tableDriver();
  }
  zovrt::clearstr(INIPath, sizeof INIPath);
  return 0;
}

int secondInitialiser(int phase) {
  if (phase != 0) return 0;
  zovrt::init();
  return 0;
}

int (*const kInitialisers[])(int) = {dataInitialiser, secondInitialiser};

// The variable group: every path and name variable except INIPath, and the six counters.
void *const kVariables[] = {REP_Path,    FAX_Path, DTL_Path,      SYS_Path,  CVR_Path, JOB_Path,
                            MetaPath,    WorkingPath, ResetTMP,   Copy_Filename,
                            &REP_Open,   &FAX_Open, &DTL_Open,    &SYS_Open, &CVR_Open, &JOB_Open};

}  // namespace

namespace zov {

// Built on first use rather than as a namespace-scope constant: its resource sizes come from
// another file, so a constant here would be filled in by a dynamic initialiser, and the entry point
// may run before that initialiser does.
const zovrt::ModuleDescriptor &moduleDescriptor() {
  static const zovrt::ModuleDescriptor d = {
      zovrt::kModule,
      kInitialisers,
      std::size(kInitialisers),
      zov::kWindowResource,
      zov::kWindowResourceSize,
      zov::kIcons,
      zov::kIconCount,
      kVariables,
      std::size(kVariables),
  };
  return d;
}

}  // namespace zov

#if !defined(_WIN32)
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
#endif
