// The runtime's own windows ("MESSAGE", "PRINTERDIALOG") and their icon: definitions in the same
// format as a module's, embedded into libzovrt at build time and checked once, at first use.
#include <cstddef>
#include <memory>
#include <string>

#include "runtime/window/internal.h"

namespace zovrt {
namespace embedded {
extern const char kMessageJson[];
extern const size_t kMessageJson_size;
extern const char kPrinterDialogJson[];
extern const size_t kPrinterDialogJson_size;
extern const char kExclamationIcon[];
extern const size_t kExclamationIcon_size;
}  // namespace embedded

std::shared_ptr<const Resource> ownResource(std::string *error) {
  struct Definition {
    const char *data;
    size_t size;
  };
  const Definition definitions[] = {{embedded::kMessageJson, embedded::kMessageJson_size},
                        {embedded::kPrinterDialogJson, embedded::kPrinterDialogJson_size}};
  auto all = std::make_shared<Resource>();
  for (const Definition &p : definitions) {
    auto one = validateWindowResource(p.data, p.size, error);
    if (!one) return nullptr;
    for (const WindowDef &w : one->windows) all->windows.push_back(w);
  }
  return all;
}

void ownIcons(const ModuleIcon **icons, size_t *count) {
  static const ModuleIcon kIcons[] = {
      {"EXCLAMATION_ICO", reinterpret_cast<const unsigned char *>(embedded::kExclamationIcon),
       embedded::kExclamationIcon_size},
  };
  *icons = kIcons;
  *count = sizeof kIcons / sizeof kIcons[0];
}

}  // namespace zovrt
