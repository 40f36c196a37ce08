// The keyboard of the FLTK backend's windows (keys.cpp): every key event is taken before a widget
// sees it and turned into the runtime's key rules (runtime/window/input.h).
#ifndef ZOV_RUNTIME_UI_FLTK_KEYS_H
#define ZOV_RUNTIME_UI_FLTK_KEYS_H

namespace zovrt::fltk {

class WindowState;

// Installs the key handling in FLTK's event dispatch (once the display is open).
void takeKeys();

// Presses the keys that came while the window held unhandled events, before it waits again; stops
// at the first that queues an event.
void pressWaitingKeys(WindowState &state);

// Drops the keys that still wait for a window whose widgets go (the window is released).
void forgetKeys(const WindowState &state);

}  // namespace zovrt::fltk

#endif
