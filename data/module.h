// The product's module descriptor: its resources, initialisers and variable group, as the
// platform's entry point hands them to the window runtime at process attach.
#ifndef ZOV_DATA_MODULE_H
#define ZOV_DATA_MODULE_H

#include "runtime/zovrt.h"

namespace zov {

const zovrt::ModuleDescriptor &moduleDescriptor();

}  // namespace zov

#endif
