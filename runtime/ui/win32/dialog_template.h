// In-memory dialog templates (DLGTEMPLATEEX with DLGITEMTEMPLATEEX items), as a resource compiler
// would write them: what CreateDialogIndirectParamW and DialogBoxIndirectParamW take. Positions and
// sizes are dialog units of the template's font, which Windows scales with the screen's dpi.
#ifndef ZOV_RUNTIME_UI_WIN32_DIALOG_TEMPLATE_H
#define ZOV_RUNTIME_UI_WIN32_DIALOG_TEMPLATE_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>


namespace zovrt::win32 {

// The predefined window classes a template names by atom.
enum class ItemClass : WORD { Button = 0x0080, Edit = 0x0081, Static = 0x0082, ListBox = 0x0083, ComboBox = 0x0085 };

struct DialogItem {
  ItemClass cls = ItemClass::Static;
  std::wstring text;
  DWORD style = 0;     // WS_CHILD and WS_VISIBLE are the caller's to give
  DWORD ex_style = 0;
  short x = 0, y = 0, w = 0, h = 0;
  DWORD id = 0;
};

struct DialogLayout {
  DWORD style = 0;     // DS_SETFONT is added
  DWORD ex_style = 0;
  short x = 0, y = 0, w = 0, h = 0;
  std::wstring title;
  std::wstring face = L"MS Shell Dlg";
  WORD points = 8;
  WORD weight = FW_NORMAL;
  std::vector<DialogItem> items;
};

// The template's bytes, DWORD-aligned as Windows requires (the vector's storage is). At most 65535
// items: more are left out.
std::vector<DWORD> buildTemplate(const DialogLayout &layout);

}  // namespace zovrt::win32

#endif
