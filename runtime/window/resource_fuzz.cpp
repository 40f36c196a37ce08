// libFuzzer target: the window resource loader and the message box's text splitter take any bytes
// without crashing; a loaded resource holds only checked windows, and the splitter's lines joined
// with "|" give back the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/window/internal.h"
#include "runtime/window/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string error;
  auto res = zovrt::validateWindowResource(reinterpret_cast<const char *>(data), size, &error);
  if (res) {
    for (const zovrt::WindowDef &w : res->windows) {
      if (w.name.empty() || w.controls.empty() || res->find(w.name) == nullptr) std::abort();
      for (const zovrt::ControlDef &c : w.controls)
        if (c.type == zovrt::ControlType::Radio && c.parent == 0) std::abort();
    }
  } else if (error.empty()) {
    std::abort();  // a rejection always says why
  }

  std::string text(reinterpret_cast<const char *>(data), size);
  auto lines = zovrt::splitMessageText(text);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "|" : "") + lines[i];
  if (joined != text) std::abort();

  std::vector<zovrt::ListColumn> cols;
  zovrt::parseListFormat(text, &cols);
  return 0;
}
