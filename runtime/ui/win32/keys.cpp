// The keyboard of the backend's dialogs (see dialog.h): every key message for a dialog is taken
// before the dialog manager or a control sees it, named as the runtime's rules name keys
// (runtime/window/input.h) and given to input::key, stamped with the time Windows gave it. A
// control sees only the keys the rules leave to it (kOwnKey: an ENTRY's or TEXT's editing and
// caret keys, Enter in a TEXT), and a drop-down list that the mouse opened only the keys of its
// open list. Keys that come while the window holds events the program has not handled yet stay in
// the thread's message queue until the next wait, so each meets the window as the program left it.
//
// Named keys are read from WM_KEYDOWN and WM_SYSKEYDOWN; a key that types a character is read from
// the WM_CHAR or WM_SYSCHAR that TranslateMessage makes of it (with Ctrl, the letter the control
// character stands for). Alt+F4 stays the system's close command.
//
// Where the Windows dialog manager would do otherwise, the rules hold:
//  - a closed drop-down list that a key steps would send CBN_SELENDOK, a choice; the rules have
//    the row selected, and accepted when the focus leaves the list or a button is pressed;
//  - Escape in a multi-line edit would reach the dialog as WM_CLOSE; here it presses the Escape
//    button, as anywhere in the window;
//  - Enter in a window without a default button would send IDOK; here it completes the edited
//    entry only;
//  - Space presses a button or flips a check box when it goes down (the dialog manager: when it
//    comes up), so that the keys after it meet the window the click left;
//  - Alt or F10 let go would put the window in its system menu's mode; here they are nobody's;
//  - Tab into an option group enters it on its selected radio, and Tab into an entry selects its
//    text, both as the dialog manager does; a letter on a list box or drop-down list finds a row by
//    the letters typed within the type-ahead interval, as the rules say, not by the list's own
//    search.
// (The focus given back when the dialog is active again, and a button's focus on a mouse press:
// dialog_proc.cpp.)
#include <cwctype>

#include "runtime/ui/win32/dialog.h"
#include "runtime/ui/win32/text.h"

namespace zovrt::win32 {
namespace {

using Name = input::Key::Name;

bool down(int vk) { return GetKeyState(vk) < 0; }

// The name of a key that types no character; false for one the rules have no name for.
bool namedKey(WPARAM vk, Name *name) {
  switch (vk) {
    case VK_TAB: *name = Name::Tab; return true;
    case VK_UP: *name = Name::Up; return true;
    case VK_DOWN: *name = Name::Down; return true;
    case VK_LEFT: *name = Name::Left; return true;
    case VK_RIGHT: *name = Name::Right; return true;
    case VK_HOME: *name = Name::Home; return true;
    case VK_END: *name = Name::End; return true;
    case VK_PRIOR: *name = Name::PageUp; return true;
    case VK_NEXT: *name = Name::PageDown; return true;
    case VK_SPACE: *name = Name::Space; return true;
    case VK_F4: *name = Name::F4; return true;
    case VK_RETURN: *name = Name::Enter; return true;
    case VK_ESCAPE: *name = Name::Escape; return true;
    case VK_BACK: *name = Name::BackSpace; return true;
    case VK_DELETE: *name = Name::Delete; return true;
    default: return false;
  }
}

bool editable(const Control *c) {
  return c != nullptr && (c->def.type == ControlType::Entry || c->def.type == ControlType::Text);
}

// A drop-down list that the mouse opened keeps the keys of its open list.
bool listKey(WPARAM vk) { return vk == VK_UP || vk == VK_DOWN || vk == VK_RETURN || vk == VK_ESCAPE; }

void deliver(const MSG &msg) {
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

bool takeKey(DialogState &state, const MSG &msg) {
  bool keydown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  bool keyup = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  if (!keydown && !character && !keyup) return false;
  if (msg.hwnd != state.hwnd() && !IsChild(state.hwnd(), msg.hwnd)) return false;
  Window &w = state.model;
  bool alt = (msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR) && (msg.lParam & (1 << 29)) != 0;
  // The modifiers themselves, and Alt or F10 let go, are nobody's: the window's system menu would
  // take them for its menu mode. Other keys let go go on (a text's own keys are its whole).
  bool modifier = msg.wParam == VK_MENU || msg.wParam == VK_SHIFT || msg.wParam == VK_CONTROL ||
                  msg.wParam == VK_LWIN || msg.wParam == VK_RWIN || msg.wParam == VK_F10;
  if (keyup) return modifier || msg.message == WM_SYSKEYUP;
  if (keydown && modifier) return true;
  if (keydown && alt && msg.wParam == VK_F4) return false;  // the system's close command
  state.settleFocus();
  Control *focused = state.focusedControl();
  if (keydown) state.own_chars = false;
  if (focused != nullptr && state.dropped(*focused) && !focused->dropped) {
    if (keydown && listKey(msg.wParam)) deliver(msg);
    return true;
  }
  input::Key key;
  key.alt = alt;
  key.ctrl = down(VK_CONTROL);
  key.shift = down(VK_SHIFT);
  int r = 0;
  if (keydown) {
    if (!namedKey(msg.wParam, &key.name)) {
      // A character comes as WM_CHAR; any other key the rules have no name for is a text's own.
      if (MapVirtualKeyW(UINT(msg.wParam), MAPVK_VK_TO_CHAR) != 0) TranslateMessage(&msg);
      else if (editable(focused)) deliver(msg);
      return true;
    }
    r = input::key(w, key, input::KeyTime(msg.time));
    if (r == input::kOwnKey) {
      state.own_chars = true;  // the WM_CHAR it makes (Space, Enter, BackSpace) is the text's too
      deliver(msg);
    }
  } else {
    if (state.own_chars) {
      state.own_chars = false;
      if (msg.message == WM_CHAR) DispatchMessageW(&msg);
      return true;
    }
    wchar_t ch = wchar_t(msg.wParam);
    if (key.ctrl && ch >= 1 && ch <= 26) ch = wchar_t(L'a' + ch - 1);  // Ctrl makes a control character
    if (key.alt || key.ctrl) ch = wchar_t(std::towlower(ch));
    if (ch < L' ' || ch == 0x7F) return true;  // no character the rules name
    key.name = Name::Char;
    key.ch = narrow(std::wstring(1, ch));
    r = input::key(w, key, input::KeyTime(msg.time));
    // A character the rules leave to a text goes to it as it came (Ctrl+C as its control character).
    if (r == input::kOwnKey && msg.message == WM_CHAR) DispatchMessageW(&msg);
  }
  state.sync();
  return true;
}

}  // namespace zovrt::win32
