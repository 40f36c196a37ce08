// The keys of the backend's dialogs that the runtime's rules decide (see dialog.h): Enter and
// Escape are taken before the dialog manager sees them and go to input::key, so that they press
// the buttons the rules name. The dialog manager keeps the keys it agrees with the rules on: Tab
// and shift+Tab through the controls in definition order (an option group one stop), the arrows
// through an option group's radios (each chosen as by a click, BN_CLICKED), Alt with a "&" letter,
// and Space on a button or check box; the controls keep their own editing and list keys.
//
// Where the dialog manager differs from the rules, the rules hold:
//  - Escape in a multi-line edit would reach the dialog as WM_CLOSE; here it presses the Escape
//    button (the close command only without one), as everywhere else;
//  - Enter on a control of a window without a default button would send IDOK; here it only
//    completes the edited entry;
//  - an open drop-down list keeps Enter and Escape (a pick, or closing it unpicked).
#include "runtime/ui/win32/dialog.h"

namespace zovrt::win32 {

bool takeKey(DialogState &state, const MSG &msg) {
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE)) return false;
  if (msg.hwnd != state.hwnd() && !IsChild(state.hwnd(), msg.hwnd)) return false;
  Control *focused = state.focusedControl();
  if (focused != nullptr && state.dropped(*focused)) return false;
  if (msg.wParam == VK_RETURN) {
    // Enter in a multi-line text is a new line: the text's own key.
    if (focused != nullptr && focused->def.type == ControlType::Text) return false;
    input::key(state.model, "Enter");
  } else {
    input::key(state.model, "Escape");
  }
  state.sync();
  return true;
}

}  // namespace zovrt::win32
