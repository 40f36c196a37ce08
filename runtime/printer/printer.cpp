// The current printer, its properties and the host helpers that read and set it.
#include "runtime/printer/printer.h"

#include <cstdlib>
#include <cstring>

#include "runtime/common/error.h"
#include "runtime/profile/profile.h"
#include "runtime/window/runtime.h"
#include "zov/ui.h"

namespace zovrt {
namespace {

// One less than each array of zov_printer, so a zero always fits behind the text: 79 characters in
// the 80 bytes of device.
constexpr size_t kDeviceMax = sizeof(zov_printer{}.device) - 1;
constexpr size_t kFileMax = sizeof(zov_printer{}.file) - 1;

// Reads up to the first NUL or max bytes, whichever comes first, so text may be an array without a
// terminator.
std::string bounded(const char *text, size_t max) {
  return std::string(text, strnlen(text, max));
}

}  // namespace

PrinterSettings &currentPrinter() {
  static PrinterSettings *p = [] {
    auto *s = new PrinterSettings;  // state of the whole process, to its end
    s->device = profileDefaultDevice().substr(0, kDeviceMax);
    return s;
  }();
  return *p;
}

void resetCurrentPrinter() {
  PrinterSettings &p = currentPrinter();
  // Assigns in place, so references from currentPrinter() held elsewhere stay valid and see the
  // new state.
  p = PrinterSettings{};
  p.device = profileDefaultDevice().substr(0, kDeviceMax);
}

std::vector<std::string> installedPrinters() {
  std::vector<char> buf(4096);
  uint32_t n = 0;
  for (;;) {
    n = GetProfileStringA("Devices", nullptr, "", buf.data(), static_cast<uint32_t>(buf.size()));
    // A cut list returns size - 2, so 4094 from 4096 bytes means another read at 16384. A list
    // that just fits may be read once more, harmlessly. At 16 MiB the loop stops and keeps what it
    // has.
    if (n + 2 < buf.size() || buf.size() >= (1u << 24)) break;
    buf.resize(buf.size() * 4);  // the list was cut: read it again into a larger buffer
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < n;) {
    // Bounded by n because a cut list may end inside a name. For "A\0BC\0" (n = 5), i goes 0, 2,
    // 5.
    size_t len = strnlen(buf.data() + i, n - i);
    if (len) out.emplace_back(buf.data() + i, len);
    i += len + 1;
  }
  return out;
}

std::string printerProperty(int prop) {
  const PrinterSettings &p = currentPrinter();
  switch (prop) {
    case PROPPRINT_COPIES:
      return std::to_string(p.copies);
    case PROPPRINT_PRINTTOFILE:
      return p.to_file ? "1" : "";
    case PROPPRINT_PRINTTOFILENAME:
      return p.file;
    case PROPPRINT_DEVICE:
      return p.device;
    default:
      setError(ZOV_EINVAL, "The printer has no such property.");
      return {};
  }
}

void setPrinterProperty(int prop, const std::string &value) {
  PrinterSettings &p = currentPrinter();
  switch (prop) {
    case PROPPRINT_COPIES: {
      long n = std::strtol(value.c_str(), nullptr, 10);
      // Text without a leading number parses as 0 and becomes 1 copy; "3x" gives 3, and huge
      // numbers stop at the largest int.
      p.copies = n < 1 ? 1 : n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
      return;
    }
    case PROPPRINT_PRINTTOFILE:
      // Only a nonzero leading number sets the flag, so "yes" and "0" both clear it.
      p.to_file = !value.empty() && std::strtol(value.c_str(), nullptr, 10) != 0;
      return;
    case PROPPRINT_PRINTTOFILENAME:
      p.file = bounded(value.c_str(), kFileMax);
      return;
    case PROPPRINT_DEVICE:
      p.device = bounded(value.c_str(), kDeviceMax);
      return;
    default:
      setError(ZOV_EINVAL, "The printer has no such property.");
      return;
  }
}

}  // namespace zovrt

extern "C" {

void zov_printer_get(zov_printer *out) {
  if (out == nullptr) return;
  const zovrt::PrinterSettings &p = zovrt::currentPrinter();
  // Zeroing first supplies the terminators, since the copies below never reach an array's last
  // byte.
  std::memset(out, 0, sizeof *out);
  std::memcpy(out->device, p.device.data(), std::min(p.device.size(), zovrt::kDeviceMax));
  out->copies = p.copies;
  out->to_file = p.to_file ? 1 : 0;
  std::memcpy(out->file, p.file.data(), std::min(p.file.size(), zovrt::kFileMax));
}

void zov_printer_set(const zov_printer *in) {
  if (in == nullptr) return;
  zovrt::PrinterSettings &p = zovrt::currentPrinter();
  p.device = zovrt::bounded(in->device, zovrt::kDeviceMax);
  // Zero and negative counts become 1, as they do through the property.
  p.copies = in->copies < 1 ? 1 : in->copies;
  p.to_file = in->to_file != 0;
  p.file = zovrt::bounded(in->file, zovrt::kFileMax);
}

}  // extern "C"
