// The Win32 backend (see win32_backend.h): each shown window's DialogState (dialog.h) made, shown,
// waited on with the thread's message loop, and released; the runtime's own windows as the
// system's where they fit; the cursor and the beep.
#include "runtime/ui/win32/win32_backend.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "runtime/ui/win32/dialog.h"

namespace zovrt::win32 {
namespace {

// This DLL's module handle: the runtime's own resources (its icon) live there.
HINSTANCE ownModule() {
  static const HINSTANCE module = [] {
    HMODULE h = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ownModule), &h);
    return h;
  }();
  return module;
}

bool ours(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return hwnd != nullptr && pid == GetCurrentProcessId();
}

}  // namespace

HCURSOR pointerShape(bool wait) { return LoadCursorA(nullptr, wait ? IDC_WAIT : IDC_ARROW); }

HINSTANCE resourceModule(const Window &w) {
  return w.instance != nullptr ? static_cast<HINSTANCE>(w.instance) : ownModule();
}

bool desktopReachable() {
  // A service's window station shows nothing to anyone.
  USEROBJECTFLAGS flags{};
  HWINSTA station = GetProcessWindowStation();
  if (station != nullptr && GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
      (flags.dwFlags & WSF_VISIBLE) == 0)
    return false;
  // A window can be made only where the display can be reached.
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, ownModule(), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

// ---- Win32Backend ----

Win32Backend::Win32Backend() = default;

DialogState *Win32Backend::stateOf(const Window *w) {
  if (w == nullptr || w->backend != this) return nullptr;
  return dynamic_cast<DialogState *>(w->backend_state.get());
}

void Win32Backend::forget(DialogState *state) { live_.erase(std::remove(live_.begin(), live_.end(), state), live_.end()); }

// The window a new dialog is modal over: the runtime's window under it, else the host's window
// that is active on this thread.
static HWND ownerFor(Win32Backend &backend, const Window &w) {
  if (DialogState *owner = backend.stateOf(w.owner); owner != nullptr && owner->hwnd() != nullptr) return owner->hwnd();
  HWND active = GetActiveWindow();
  return ours(active) ? active : nullptr;
}

void Win32Backend::show(Window &w) {
  DialogState *state = stateOf(&w);
  if (state == nullptr) {
    auto fresh = std::make_unique<DialogState>(*this, w);
    state = fresh.get();
    w.backend_state = std::move(fresh);
    live_.push_back(state);
  }
  // The system's own message box or print dialog is shown when the window waits.
  if (nativeWindow(w) && !state->native_tried) return;
  // Made now, hidden; shown when it first waits, with what the program put in it before (as a
  // dialog box is shown after its WM_INITDIALOG): nothing is drawn twice, and Windows would paint
  // nothing before the messages are pumped in any case.
  if (state->hwnd() == nullptr && !state->create(ownerFor(*this, w))) return;
  state->sync();
}

// The open windows that w is modal over and that have not waited yet, shown before it (the
// outermost first), as they were opened before it.
void Win32Backend::showOwners(Window &w) {
  std::vector<DialogState *> owners;
  for (Window *o = w.owner; o != nullptr; o = o->owner)
    if (DialogState *s = stateOf(o); o->open && s != nullptr && s->hwnd() != nullptr && !IsWindowVisible(s->hwnd()))
      owners.push_back(s);
  for (auto o = owners.rbegin(); o != owners.rend(); ++o) {
    (*o)->sync();
    (*o)->show();
  }
}

void Win32Backend::hide(Window &w) {
  if (DialogState *state = stateOf(&w); state != nullptr && state->hwnd() != nullptr) state->hide();
}

void Win32Backend::release(Window &w) { w.backend_state.reset(); }

// The program's operations between two waits are shown together: the dialog is brought in step
// when the window waits (or a notification or key of its own has been handled), not after each
// operation. Windows paints only when the messages are pumped in any case.
void Win32Backend::changed(Window &, const Control *) {}

bool Win32Backend::wait(Window &w) {
  DialogState *state = stateOf(&w);
  if (state == nullptr) return false;
  if (nativeWindow(w) && !state->native_tried) {
    // Once: a window that waits again after the system's answer (a refused entry) is the
    // runtime's own from then on.
    state->native_tried = true;
    showOwners(w);
    if (runNative(w, ownerFor(*this, w))) return true;
    show(w);
  }
  if (state->hwnd() == nullptr) {
    std::fprintf(stderr, "zov: window \"%s\" cannot be shown: Windows refused to make its dialog; it is closed as by the close command\n",
                 w.name().c_str());
    return false;
  }
  state->sync();
  if (!IsWindowVisible(state->hwnd())) {
    showOwners(w);
    state->show();
  }
  state->holdFocus();
  applyCursor(*state);
  pump(w, *state);
  return true;
}

void Win32Backend::pump(Window &w, DialogState &state) {
  while (w.events.empty() && w.open) {
    if (!IsWindow(state.hwnd())) {  // destroyed from outside: as the system's close command
      input::close(w);
      break;
    }
    MSG msg;
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The host's loop is to end (WM_QUIT): the window closes, and the quit is left for the host.
      if (got == 0) PostQuitMessage(int(msg.wParam));
      input::close(w);
      break;
    }
    if (takeKey(state, msg)) continue;
    if (IsDialogMessageW(state.hwnd(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Win32Backend::applyCursor(DialogState &state) {
  if (state.wait_cursor == wait_cursor_) return;
  state.wait_cursor = wait_cursor_;
  // Shown at once when the pointer is over the dialog; WM_SETCURSOR keeps it there.
  POINT at{};
  HWND under = GetCursorPos(&at) ? WindowFromPoint(at) : nullptr;
  if (under != nullptr && (under == state.hwnd() || IsChild(state.hwnd(), under)))
    SetCursor(pointerShape(wait_cursor_));
}

void Win32Backend::setCursor(bool wait) {
  wait_cursor_ = wait;
  for (DialogState *state : live_) applyCursor(*state);
}

void Win32Backend::beep(int sound) {
  // The runtime's sounds are the system's: MB_ICONEXCLAMATION (BEEP_SYSEXCLAMATION) and the others.
  switch (sound) {
    case MB_ICONHAND:
    case MB_ICONQUESTION:
    case MB_ICONEXCLAMATION:
    case MB_ICONASTERISK:
      MessageBeep(UINT(sound));
      break;
    default:
      MessageBeep(MB_OK);
      break;
  }
}

}  // namespace zovrt::win32

namespace zovrt {

std::unique_ptr<Backend> makeWin32Backend() { return std::make_unique<win32::Win32Backend>(); }

}  // namespace zovrt
