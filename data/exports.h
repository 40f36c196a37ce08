// The export table of libzov: every exported name with its ordinal and kind, in ordinal order.
// data/libzov.map exports exactly these names on Linux; a Windows build generates its
// module-definition file from the same table.
#ifndef ZOV_DATA_EXPORTS_H
#define ZOV_DATA_EXPORTS_H

#include <cstddef>
#include <cstdint>

namespace zov {

enum class ExportKind { kProcedure, kData };

struct Export {
  int ordinal;
  const char *name;
  ExportKind kind;
  uint32_t size;  // bytes of a data export in the dynamic symbol table; 0 for a procedure
};

extern const Export kExports[];
extern const size_t kExportCount;

}  // namespace zov

#endif
