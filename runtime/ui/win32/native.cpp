// The runtime's own windows as the system's (see dialog.h): the message box as MessageBoxW where
// its buttons and icon are the system box's (its OK, the exclamation icon or none), the printer
// dialog as PrintDlgW where Windows has printers installed (else the runtime's own lists the
// "Devices" section). The system window's answer is reported to the runtime's window as the same
// person's actions on it (OK clicked; the printer's row picked, the copies typed, print to file
// flipped, then OK), so the runtime's own steps make it the current printer, as in every backend.
#include <windows.h>
// (after windows.h)
#include <commdlg.h>
#include <winspool.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/ui/win32/dialog.h"
#include "runtime/ui/win32/text.h"

namespace zovrt::win32 {
namespace {

bool isRuntime(const Window &w, const char *name) { return w.module == kRuntimeModule && w.name() == name; }

// The system box's icon for a picture of the runtime's message box; 0 for one it has not.
UINT boxIcon(const Window &w, const std::string &picture) {
  const ModuleIcon *icon = w.icon(picture);
  return icon != nullptr && std::strcmp(icon->group, "EXCLAMATION_ICO") == 0 ? MB_ICONEXCLAMATION : 0;
}

// The message box fits MessageBoxW when a person sees nothing but its text, its OK button and an
// icon of the system box.
bool messageFits(const Window &w) {
  if (w.byUse("?TEXT") == nullptr || w.byUse("?OK") == nullptr) return false;
  for (const Control &c : w.controls) {
    if (!w.visible(c) || c.def.use == "?TEXT" || c.def.use == "?OK") continue;
    if (c.def.use == "?ICON" && boxIcon(w, c.text) != 0) continue;
    return false;
  }
  return true;
}

bool runMessage(Window &w, HWND owner) {
  Control *text = w.byUse("?TEXT"), *ok = w.byUse("?OK"), *icon = w.byUse("?ICON");
  UINT flags = MB_OK | MB_SETFOREGROUND;
  if (icon != nullptr && w.visible(*icon)) flags |= boxIcon(w, icon->text);
  std::wstring body = crlf(wide(text->text)), caption = wide(w.title);
  if (MessageBoxW(owner, body.c_str(), caption.c_str(), flags) == 0) return false;
  input::click(w, *ok);
  return true;
}

// The device names block PrintDlgW starts from: the runtime dialog's selected printer.
GlobalMemory deviceNames(const std::wstring &device) {
  size_t chars = device.size() + 1;
  GlobalMemory memory(GlobalAlloc(GHND, sizeof(DEVNAMES) + (chars + 2) * sizeof(wchar_t)));
  if (!memory) return memory;
  auto *names = static_cast<DEVNAMES *>(GlobalLock(memory.get()));
  auto *strings = reinterpret_cast<wchar_t *>(names + 1);
  WORD base = WORD(sizeof(DEVNAMES) / sizeof(wchar_t));
  names->wDriverOffset = base;  // "": the printer's own driver
  names->wDeviceOffset = WORD(base + 1);
  std::memcpy(strings + 1, device.c_str(), chars * sizeof(wchar_t));
  names->wOutputOffset = WORD(base + 1 + chars);  // "": the printer's own port
  GlobalUnlock(memory.get());
  return memory;
}

// Windows has printers installed that its print dialog can list (the "Devices" section may name
// printers that no spooler knows).
bool systemPrinters() {
  DWORD needed = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &count);
  return needed > 0;
}

bool runPrinter(Window &w, HWND owner) {
  Control *list = w.byUse("?PRINTERLIST"), *copies = w.byUse("?COPIES"), *to_file = w.byUse("?PRINTTOFILE");
  Control *ok = w.byUse("?OK"), *cancel = w.byUse("?CANCEL");
  if (!list || !copies || !to_file || !ok || !cancel || !systemPrinters()) return false;
  std::wstring device = list->selected >= 1 ? wide(w.rowText(*list, size_t(list->selected))) : L"";
  long n = std::strtol(copies->contents.c_str(), nullptr, 10);
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  pd.Flags = PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE | (to_file->checked ? PD_PRINTTOFILE : 0);
  pd.nCopies = WORD(n >= 1 && n <= 9999 ? n : 1);
  GlobalMemory names = device.empty() ? GlobalMemory() : deviceNames(device);
  pd.hDevNames = names.release();
  BOOL chosen = PrintDlgW(&pd);
  DWORD fault = chosen ? 0 : CommDlgExtendedError();
  names.reset(pd.hDevNames);  // PrintDlgW may have replaced both blocks
  GlobalMemory mode(pd.hDevMode);
  if (!chosen && fault != 0) return false;  // no system dialog (no printer installed): the runtime's own
  if (!chosen) {
    input::click(w, *cancel);
    return true;
  }
  std::wstring name;
  if (names) {
    auto *dn = static_cast<DEVNAMES *>(GlobalLock(names.get()));
    name = reinterpret_cast<const wchar_t *>(dn) + dn->wDeviceOffset;
    GlobalUnlock(names.get());
  }
  long count = pd.nCopies;
  if (mode) {
    auto *dm = static_cast<DEVMODEW *>(GlobalLock(mode.get()));
    if (dm->dmFields & DM_COPIES) count = dm->dmCopies;
    GlobalUnlock(mode.get());
  }
  bool file = (pd.Flags & PD_PRINTTOFILE) != 0;
  // The printer chosen is one of the runtime's list (both are Windows' installed printers).
  long row = 0;
  for (size_t r = 1; r <= w.rows(*list) && row == 0; ++r)
    if (_wcsicmp(wide(w.rowText(*list, r)).c_str(), name.c_str()) == 0) row = long(r);
  if (row == 0) return false;
  input::pick(w, *list, row);
  input::type(w, *copies, std::to_string(count));
  if (to_file->checked != file) input::click(w, *to_file);
  input::click(w, *ok);
  return true;
}

}  // namespace

bool nativeWindow(const Window &w) {
  if (isRuntime(w, "MESSAGE")) return messageFits(w);
  return isRuntime(w, "PRINTERDIALOG");
}

bool runNative(Window &w, HWND owner) {
  if (isRuntime(w, "MESSAGE")) return runMessage(w, owner);
  if (isRuntime(w, "PRINTERDIALOG")) return runPrinter(w, owner);
  return false;
}

}  // namespace zovrt::win32
