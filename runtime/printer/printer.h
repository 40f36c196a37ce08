// The current printer of the process: its device name, copies, print-to-file flag and file name.
// It starts, when first used, as the default printer ([windows] device=, which the user's CUPS
// default answers where CUPS lists the printers) with 1 copy and printing to the device; the printer properties (PROPPRINT_*), the printer dialog and the host
// helpers zov_printer_get/zov_printer_set read and change it.
#ifndef ZOV_RUNTIME_PRINTER_PRINTER_H
#define ZOV_RUNTIME_PRINTER_PRINTER_H

#include <string>
#include <vector>

namespace zovrt {

struct PrinterSettings {
  std::string device;  // at most 79 characters (the zero-terminated 80 bytes of zov_printer)
  int copies = 1;
  bool to_file = false;
  std::string file;    // at most 259 characters
};

PrinterSettings &currentPrinter();

// Puts the current printer back in its state at load: the profile's default device (read again),
// 1 copy, printing to the device.
void resetCurrentPrinter();

// PROPPRINT_COPIES ("3"), PROPPRINT_PRINTTOFILE ("1" or ""), PROPPRINT_PRINTTOFILENAME,
// PROPPRINT_DEVICE. An unknown property reads "" and is ignored when set, with ERRCODE ZOV_EINVAL.
std::string printerProperty(int prop);
void setPrinterProperty(int prop, const std::string &value);

// The installed printers: the key names of the "Devices" section as the profile function answers
// it (the profile's [Devices] section, the CUPS queues, or both; runtime/printer/devices.h).
std::vector<std::string> installedPrinters();

}  // namespace zovrt

#endif
