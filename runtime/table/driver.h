// The table driver's identity, as the product's data initialiser binds each table declaration to it
// (zov_table.driver). The driver's C calls themselves are the public zov/driver.h.
#ifndef ZOV_RUNTIME_TABLE_DRIVER_H
#define ZOV_RUNTIME_TABLE_DRIVER_H

namespace zovrt {

const void *tableDriver();

}  // namespace zovrt

#endif
