// The Win32 side of one prepared window (DialogState: a modeless dialog made from the window's
// definition, kept in step with the window model, and what its controls report turned into the
// runtime's input), and the backend class that owns the dialog states (Win32Backend,
// win32_backend.cpp). Internal to runtime/ui/win32.
//
//   dialog_build.cpp   the dialog template from the model, the dialog made, natural sizes, icons, tips
//   dialog_sync.cpp    the controls brought in step with the model, the status line, the focus
//   dialog_proc.cpp    the dialog procedure: notifications into input, colours, drawn controls
//   keys.cpp           the keys the runtime's rules decide, taken before the dialog manager
//   native.cpp         the runtime's own windows as the system's message box and print dialog
//   win32_backend.cpp  show / hide / wait on the message loop, the cursor and the beep
#ifndef ZOV_RUNTIME_UI_WIN32_DIALOG_H
#define ZOV_RUNTIME_UI_WIN32_DIALOG_H

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ui/win32/dialog_template.h"
#include "runtime/ui/win32/handles.h"
#include "runtime/window/backend.h"
#include "runtime/window/input.h"

namespace zovrt::win32 {

class Win32Backend;

// Control identifiers: a control's is kFirstControlId plus its place in the definition, so that
// none is IDOK or IDCANCEL (which the dialog manager sends for Enter and Escape); the status line
// has its own.
inline constexpr int kFirstControlId = 100;
inline constexpr int kStatusLineId = 99;
// The status line's height in dialog units, below the definition's area.
inline constexpr int kStatusLineUnits = 11;

// The dialog template of a window as the model holds it now (dialog units of its font): one item
// per control that is shown as a Win32 control, in definition order (Tab order), and the status
// line last.
DialogLayout dialogLayout(const Window &w);

// The window class of a control (its kind of Win32 control); false for a control that is drawn
// by nobody (a GROUP or OPTION without a frame of its own).
bool controlItem(const Window &w, const Control &c, DialogItem *item);

// Picture p lies under control c: c is a check box or radio on it, or a picture defined after
// it over it. c is then drawn on the pictures under it (overPicture), which it paints itself as
// its background, so that neither is drawn over the other whichever Windows paints last.
bool under(const Window &w, const Control &p, const Control &c);
bool overPicture(const Window &w, const Control &c);

class DialogState : public Window::BackendState {
 public:
  DialogState(Win32Backend &backend, Window &model);
  ~DialogState() override;
  DialogState(const DialogState &) = delete;
  DialogState &operator=(const DialogState &) = delete;

  // Makes the dialog (hidden) from the model, owned by owner; false when Windows refused.
  bool create(HWND owner);
  void sync();       // every control whose model moved since it was last shown
  void holdFocus();  // before waiting: the keyboard focus on the model's control
  void settleFocus();  // a button that a mouse press gave the focus without a click has it
  void show();       // visible, over its owner, which is disabled meanwhile
  void hide();       // hidden, its owner enabled again

  HWND hwnd() const { return hwnd_.get(); }
  HWND owner() const { return owner_; }
  Control *controlOf(HWND control);        // nullptr for a window that is no control of it
  Control *focusedControl();               // the control with the keyboard focus, or nullptr
  bool dropped(const Control &c) const;    // a drop-down list that is open

  Win32Backend &backend;
  Window &model;
  bool syncing = false;
  bool wait_cursor = false;
  bool native_tried = false;  // the system's own window was shown for it (native.cpp)
  bool own_chars = false;     // the WM_CHAR that follows is a text's own key's (keys.cpp)

 private:
  friend INT_PTR CALLBACK dialogProc(HWND, UINT, WPARAM, LPARAM);

  struct Slot {
    HWND hwnd = nullptr;
    uint64_t revision = 0;          // the control's revision last shown
    uint64_t queue_generation = 0;  // LIST: the queue's generation last shown
    int drop_rows = -1;             // drop-down LIST: the rows its list was last sized for
    bool opened = false;            // drop-down LIST: the rules opened its list (keys)
    IconHandle icon;                      // IMAGE: the picture shown
    BitmapHandle under;             // a control on pictures: the pictures under it
    BrushHandle background;         // and the brush that paints it as its background
    const void *icon_of = nullptr;  // and the module icon it was loaded from
    bool visible = true, enabled = true, checked = false;  // as shown
    std::string label;              // the text shown (a label, a button's or a check box's)
    int x = 0, y = 0, w = 0, h = 0;  // the rectangle last placed, in pixels
    std::string placed;             // what it was placed from (place() does nothing again for it)
  };

  // dialog_build.cpp
  void prepareControls();
  void place(Control &c, Slot &slot);
  HFONT controlFont(const Control &c);
  void showIcon(Control &c, Slot &slot);
  void addTips();
  int iconPixels() const;
  SIZE textExtent(const Control &c, const std::wstring &text);
  // dialog_sync.cpp
  void syncControl(Control &c, Slot &slot);
  void syncRows(Control &c, Slot &slot);
  void syncStatus();
  void syncTitle();
  HWND focusWindow(int feq);
  void giveFocus(HWND focus);
  // dialog_proc.cpp
  INT_PTR handle(UINT message, WPARAM wp, LPARAM lp);
  void command(int id, int code, HWND control);
  HBRUSH colours(HDC dc, HWND control, bool edit);
  HBRUSH pictureBackground(const Control &c);
  void drawItem(const DRAWITEMSTRUCT &d);
  void drawRow(const Control &c, const DRAWITEMSTRUCT &d);
  const Control *behind(const Control &c) const;  // the BOX drawn behind a text, or nullptr

  OwnedWindow hwnd_;
  HWND owner_ = nullptr;
  int dpi_ = 96;  // the screen's, as the dialog's font was made for it
  bool owner_disabled_ = false;  // we disabled the owner and enable it again on hide
  std::vector<Slot> slots_;
  HWND status_ = nullptr;
  HWND tips_ = nullptr;  // destroyed with the dialog, its owner
  std::map<std::wstring, FontHandle> fonts_;           // the controls' own fonts by face, size and weight
  std::map<COLORREF, BrushHandle> brushes_;            // backgrounds of texts over a BOX
  std::wstring status_text_;
  std::wstring title_;
  uint64_t window_revision_ = 0;
  long pressed_ = -1;  // the button a mouse press gave the focus, its click still to come
  int applied_focus_ = -1;
  HWND applied_focus_window_ = nullptr;
};

// The window procedure of every dialog of the backend, and the dialog that is being made (its
// first messages come before the one that carries its state).
INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);
DialogState *creatingDialog();

class Win32Backend : public Backend {
 public:
  Win32Backend();
  const char *name() const override { return "win32"; }
  void show(Window &w) override;
  void hide(Window &w) override;
  void release(Window &w) override;
  void changed(Window &w, const Control *c) override;
  bool wait(Window &w) override;
  void setCursor(bool wait) override;
  void beep(int sound) override;

  bool waitCursor() const { return wait_cursor_; }
  DialogState *stateOf(const Window *w);
  void forget(DialogState *state);
  void applyCursor(DialogState &state);

 private:
  // Pumps the thread's messages until the window has an event or closes.
  void pump(Window &w, DialogState &state);
  void showOwners(Window &w);

  bool wait_cursor_ = false;
  std::vector<DialogState *> live_;
};

// The keys the runtime's rules decide (keys.cpp): true when msg was one and has been handled, so
// that neither the dialog manager nor the control sees it.
bool takeKey(DialogState &state, const MSG &msg);

// The runtime's own windows as the system's (native.cpp): the message box as MessageBoxW, the
// printer dialog as PrintDlgW. nativeWindow() says whether a window is one that fits; runNative()
// shows it and reports the answer through the input functions, or returns false when the system's
// window could not be shown (the runtime's own is shown then).
bool nativeWindow(const Window &w);
bool runNative(Window &w, HWND owner);

// The system's pointer shapes: the wait cursor, or the normal arrow.
HCURSOR pointerShape(bool wait);

// The module whose resources hold a window's pictures: the window's module, or this DLL for the
// runtime's own windows.
HINSTANCE resourceModule(const Window &w);

}  // namespace zovrt::win32

#endif
