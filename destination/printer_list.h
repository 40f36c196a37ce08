// The printer list builder of the report destination dialogs: fills a printer queue with the
// printers of the profile's [Devices] section, sorted, each with its port, and finds the runtime's
// current printer among them.
#ifndef ZOV_DESTINATION_PRINTER_LIST_H
#define ZOV_DESTINATION_PRINTER_LIST_H

#include <cstdint>

#include "runtime/zovrt.h"

namespace zov::destination {

// A printer queue entry: one field, PRINTER, STRING(80): the name, ",  " and the port.
inline constexpr uint32_t kPrinterWidth = 80;
struct PrinterEntry {
  char PRINTER[kPrinterWidth];
};
static_assert(sizeof(PrinterEntry) == 80);
extern const zov_type kPrinterEntryType;

// The separator between a printer's name and its port in an entry.
inline constexpr const char *kPortSeparator = ",  ";

// The text buffer's first size; a larger one is taken while the profile reports it full.
inline constexpr uint32_t kFirstBufferSize = 2000;

// Discards the queue's entries and fills it with one entry per installed printer, in ascending
// order of PRINTER. Returns the 1-based row of the runtime's current printer (the last matching
// row when several match), or 0 when none holds it. Shows no message.
int16_t buildPrinterList(zovrt::Queue &printers);

}  // namespace zov::destination

#endif
