// The printer list builder. Phases: set-up (text buffer, current name, empty queues), the names
// (the key list of [Devices], filtered and sorted into the working list), the current printer and
// the ports (one value read per printer), the result (the working list copied into the caller's
// queue). The key list is read again into a larger buffer while the profile reports the buffer
// full, so that a site with many printers sees every one of them.
#include "destination/printer_list.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "destination/text.h"

namespace zov::destination {
namespace {

using namespace zovrt;

constexpr const char *kSection = "Devices";
constexpr const char *kDefault = " ";
constexpr std::string_view kFiltered = "SUBSYSTEM";  // printers of this kind are never offered
constexpr uint32_t kLargestBufferSize = 1u << 30;    // a key list beyond this is cut as the profile cuts it

const zov_field kPrinterFields[] = {{"PRINTER", ZOV_STRING, kPrinterWidth, 0}};

// The text buffer of one call, taken from the runtime's heap and blank-filled.
class TextBuffer {
 public:
  explicit TextBuffer(uint32_t size) { take(size); }
  ~TextBuffer() { _free(data_); }
  TextBuffer(const TextBuffer &) = delete;
  TextBuffer &operator=(const TextBuffer &) = delete;

  void grow() {
    uint32_t next = size_ * 2;
    _free(data_);
    take(next);
  }
  void blank(uint32_t first) { std::memset(data_, ' ', std::min(first, size_)); }
  char *data() const { return data_; }
  uint32_t size() const { return size_; }

 private:
  void take(uint32_t size) {
    data_ = static_cast<char *>(_malloc(size));
    size_ = data_ ? size : 0;
    if (data_) blank(size_);
  }
  char *data_ = nullptr;
  uint32_t size_ = 0;
};

// GetProfileStringA reports a list that did not fit by returning the buffer's size less 2 (Wine
// less 1, for the "Devices" section that the registry holds): a count that near the size may be a
// cut list, and the list is read again with more room.
bool reportedFull(uint32_t count, const TextBuffer &buffer) { return buffer.size() >= 2 && count >= buffer.size() - 2; }

// Phase 2: the key list of [Devices], read again with a larger buffer while it comes back full.
uint32_t readNames(TextBuffer &buffer) {
  uint32_t count = GetProfileStringA(kSection, nullptr, kDefault, buffer.data(), buffer.size());
  while (reportedFull(count, buffer) && buffer.size() < kLargestBufferSize) {
    buffer.grow();
    if (buffer.data() == nullptr) return 0;
    count = GetProfileStringA(kSection, nullptr, kDefault, buffer.data(), buffer.size());
  }
  return count;
}

// Phase 2: the names of the key list that are taken, each cut to 80 characters and blank-padded
// as the working list holds it: not blank, not "SUBSYSTEM" in any case, no two equal. They come
// back in ascending order, so that each insert into the working list lands at its end and the
// build stays linear in the number of printers.
std::vector<std::string> takenNames(std::string_view names) {
  std::vector<std::string> taken;
  for (size_t start = 0, nul; (nul = names.find('\0', start)) != std::string_view::npos; start = nul + 1) {
    std::string_view name = names.substr(start, nul - start).substr(0, kPrinterWidth);
    if (name.find_first_not_of(' ') == std::string_view::npos) continue;
    if (upper(name).find(kFiltered) != std::string::npos) continue;
    std::string padded(kPrinterWidth, ' ');
    padded.replace(0, name.size(), name);
    taken.push_back(std::move(padded));
  }
  std::sort(taken.begin(), taken.end());
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  return taken;
}

// Phase 3, one entry: the name, ",  " and the value's text after its first comma (a printer on
// several ports shows them all, as the value lists them).
void appendPort(PrinterEntry &entry, std::string_view value) {
  size_t comma = value.find(',');
  if (comma == std::string_view::npos) return;
  std::string text = std::string(fieldText(entry.PRINTER, kPrinterWidth)) + kPortSeparator + std::string(value.substr(comma + 1));
  assignstr(entry.PRINTER, kPrinterWidth, text);
}

}  // namespace

const zov_type kPrinterEntryType = {sizeof(PrinterEntry), 1, kPrinterFields};

int16_t buildPrinterList(Queue &printers) {
  // Phase 1: set-up.
  TextBuffer buffer(kFirstBufferSize);
  int16_t result = 0;
  PrinterEntry entry;
  Queue working(&kPrinterEntryType, &entry);
  const std::string current =
      withoutTrailingBlanks(upper(GetPropS(0, PROPPRINT_DEVICE, kCurrentPrinter)).substr(0, kPrinterWidth));
  FREEqueuea(printers);
  FREEqueuea(working);
  if (buffer.data() == nullptr) return result;

  // Phase 2: the names.
  const uint32_t count = readNames(buffer);
  if (count == 0) return result;
  for (const std::string &name : takenNames(std::string_view(buffer.data(), count))) {
    std::memcpy(entry.PRINTER, name.data(), kPrinterWidth);
    ADDqueuekey(working, 1, 0);
  }

  // Phase 3: the current printer and the ports.
  for (long k = 1; k <= RECORDSqueue(working); ++k) {
    GETqueueptr(working, k);
    const std::string name(fieldText(entry.PRINTER, kPrinterWidth));
    if (upper(name) == current) result = static_cast<int16_t>(k);
    buffer.blank(kFirstBufferSize);
    uint32_t length = GetProfileStringA(kSection, name.c_str(), kDefault, buffer.data(), kFirstBufferSize);
    if (length == 0) continue;
    appendPort(entry, std::string_view(buffer.data(), length));
    PUTqueue(working);
  }

  // Phase 4: the result, in the working list's order.
  const uint32_t width = printers.layout()->size;
  for (long k = 1; k <= RECORDSqueue(working); ++k) {
    GETqueueptr(working, k);
    assignstr(reinterpret_cast<char *>(printers.buffer()), width, fieldText(entry.PRINTER, kPrinterWidth));
    ADDqueue(printers);
  }
  FREEqueue(working);
  return result;
}

}  // namespace zov::destination
