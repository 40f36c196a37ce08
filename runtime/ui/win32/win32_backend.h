// The Win32 backend: real Windows dialogs for the runtime's window model. Each prepared window
// that is shown becomes a modeless dialog made from an in-memory dialog template of its
// definition (dialog units and font of the definition, one Win32 control per control), owned by
// the window it is modal over (the host's active window for the first one), which is disabled
// while it runs. While the runtime waits for the user's next action the thread's messages are
// pumped (GetMessage, IsDialogMessage); the controls' notifications become the runtime's input
// calls (runtime/window/input.h), so every rule stays in runtime/window/input.cpp.
//
//   show()    make the dialog (first time), set it from the model, show it over its owner
//   wait()    refresh the controls whose model moved, then pump messages until the user's action
//             has queued an event (the program's changes between two waits are shown together)
//   hide()    hide it, its owner enabled again;   release()  destroy it
//
// The runtime's own windows are the system's where they fit: the message box is MessageBoxW
// (its OK and the exclamation icon), the printer dialog PrintDlgW (the device, copies and print
// to file it returns are reported to the runtime's printer dialog, which makes them the current
// printer); under automation both stay the runtime's own windows.
//
// DPI: nothing is declared; dialog units scale with the dialog font at the screen's dpi, as
// Windows does, and pictures grow with it (their icons hold 16, 32 and 48 pixel images).
//
// Files: dialog.h (one window's dialog and the backend class), dialog_template.h (the template
// bytes), text.h (texts), handles.h (owners of handles).
#ifndef ZOV_RUNTIME_UI_WIN32_WIN32_BACKEND_H
#define ZOV_RUNTIME_UI_WIN32_WIN32_BACKEND_H

#include <memory>

#include "runtime/window/backend.h"

namespace zovrt {

// Makes the Win32 backend; the chooser (runtime/ui/chooser.cpp) calls it once, when a window first
// opens and no automation driver is installed.
std::unique_ptr<Backend> makeWin32Backend();

namespace win32 {

// True when this process can show windows: it runs on an interactive desktop (not a service's
// window station) whose display can be reached.
bool desktopReachable();

}  // namespace win32

}  // namespace zovrt

#endif
