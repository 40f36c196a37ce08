// The dialog's controls brought in step with the window model (see dialog.h): states, texts,
// contents, rows and selections, places, the title, the status line and the focus. Each control
// is refreshed when its revision (or its list's queue) moved since it was last shown.
#include <algorithm>

#include "runtime/ui/win32/dialog.h"
#include "runtime/ui/win32/text.h"

namespace zovrt::win32 {
namespace {

// True when the text changed.
bool setText(HWND hwnd, const std::wstring &text) {
  if (windowText(hwnd) == text) return false;
  SetWindowTextW(hwnd, text.c_str());
  return true;
}

void setStyle(HWND hwnd, DWORD bits, bool on) {
  DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
  DWORD wanted = on ? style | bits : style & ~bits;
  if (wanted != style) SetWindowLongW(hwnd, GWL_STYLE, LONG(wanted));
}

bool usable(HWND hwnd) { return hwnd != nullptr && (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(hwnd); }

}  // namespace

// The control window that shows control feq's focus: its own, or for an OPTION its selected
// radio (the first radio that can take it when none is selected, or the selected one cannot).
HWND DialogState::focusWindow(int feq) {
  Control *c = model.byFeq(feq);
  if (c == nullptr) return nullptr;
  if (c->def.type != ControlType::Option) {
    HWND hwnd = slots_[c->index].hwnd;
    return usable(hwnd) ? hwnd : nullptr;
  }
  std::vector<const Control *> radios = model.radios(*c);
  if (c->selected >= 1 && size_t(c->selected) <= radios.size())
    if (HWND hwnd = slots_[radios[size_t(c->selected - 1)]->index].hwnd; usable(hwnd)) return hwnd;
  for (const Control *radio : radios)
    if (HWND hwnd = slots_[radio->index].hwnd; usable(hwnd)) return hwnd;
  return nullptr;
}

Control *DialogState::controlOf(HWND control) {
  if (control == nullptr) return nullptr;
  for (Control &c : model.controls)
    if (slots_.size() > c.index && slots_[c.index].hwnd == control) return &c;
  return nullptr;
}

Control *DialogState::focusedControl() {
  HWND focus = GetFocus();
  if (Control *c = controlOf(focus)) return c;
  // The focus may be on a part of a control (a drop-down list's own list).
  return focus != nullptr ? controlOf(GetParent(focus)) : nullptr;
}

bool DialogState::dropped(const Control &c) const {
  HWND hwnd = slots_.size() > c.index ? slots_[c.index].hwnd : nullptr;
  return c.def.type == ControlType::List && c.def.drop && hwnd != nullptr && SendMessageW(hwnd, CB_GETDROPPEDSTATE, 0, 0);
}

void DialogState::syncRows(Control &c, Slot &slot) {
  size_t rows = model.rows(c);
  long selected = c.selected >= 1 && size_t(c.selected) <= rows ? c.selected : 0;
  bool queue_moved = c.bind.queue != nullptr && c.bind.queue->generation() != slot.queue_generation;
  if (c.def.drop) {
    if (queue_moved || slot.revision == 0 || SendMessageW(slot.hwnd, CB_GETCOUNT, 0, 0) != LRESULT(rows)) {
      SendMessageW(slot.hwnd, CB_RESETCONTENT, 0, 0);
      for (size_t r = 1; r <= rows; ++r)
        SendMessageW(slot.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rowLine(model.rowText(c, r)).c_str()));
    }
    // The list the rules opened (F4, Alt+Down, Space) is shown open, on its highlighted row.
    bool open = SendMessageW(slot.hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if (c.dropped && !open) SendMessageW(slot.hwnd, CB_SHOWDROPDOWN, TRUE, 0);
    if (!c.dropped && open && slot.opened) SendMessageW(slot.hwnd, CB_SHOWDROPDOWN, FALSE, 0);
    slot.opened = c.dropped;
    long shown = c.dropped && c.highlight >= 1 && size_t(c.highlight) <= rows ? c.highlight : selected;
    if (SendMessageW(slot.hwnd, CB_GETCURSEL, 0, 0) != LRESULT(shown - 1))
      SendMessageW(slot.hwnd, CB_SETCURSEL, WPARAM(shown - 1), 0);
  } else {
    if (queue_moved || slot.revision == 0 || SendMessageW(slot.hwnd, LB_GETCOUNT, 0, 0) != LRESULT(rows)) {
      LRESULT top = SendMessageW(slot.hwnd, LB_GETTOPINDEX, 0, 0);
      SendMessageW(slot.hwnd, WM_SETREDRAW, FALSE, 0);
      SendMessageW(slot.hwnd, LB_RESETCONTENT, 0, 0);
      for (size_t r = 1; r <= rows; ++r)
        SendMessageW(slot.hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(model.rowText(c, r)).c_str()));
      SendMessageW(slot.hwnd, LB_SETTOPINDEX, WPARAM(std::max<LRESULT>(0, top)), 0);
      SendMessageW(slot.hwnd, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(slot.hwnd, nullptr, TRUE);
    }
    if (SendMessageW(slot.hwnd, LB_GETCURSEL, 0, 0) != LRESULT(selected - 1))
      SendMessageW(slot.hwnd, LB_SETCURSEL, WPARAM(selected - 1), 0);  // scrolls the row into view
  }
  if (c.bind.queue != nullptr) slot.queue_generation = c.bind.queue->generation();
}

void DialogState::syncControl(Control &c, Slot &slot) {
  if (slot.hwnd == nullptr) return;
  // What a person sees of the control depends on its parents too: checked on every pass.
  // (What the slot remembers of the control is what it shows: only a change reaches Windows.)
  bool visible = model.visible(c), enabled = model.enabled(c);
  if (visible != slot.visible) {
    ShowWindow(slot.hwnd, visible ? SW_SHOWNA : SW_HIDE);
    slot.visible = visible;
  }
  if (enabled != slot.enabled) {
    EnableWindow(slot.hwnd, enabled);
    slot.enabled = enabled;
  }
  if (c.def.type == ControlType::Radio) {
    const Control *option = model.byFeq(c.def.parent);
    bool chosen = option != nullptr && option->selected == c.def.radio;
    if (chosen != slot.checked) {
      SendMessageW(slot.hwnd, BM_SETCHECK, chosen ? BST_CHECKED : BST_UNCHECKED, 0);
      slot.checked = chosen;
    }
    // The group's one Tab stop follows its selection.
    long stop = option != nullptr && option->selected >= 1 ? option->selected : 1;
    setStyle(slot.hwnd, WS_TABSTOP, c.def.radio == stop);
  }
  bool queue_moved = c.def.type == ControlType::List && c.bind.queue != nullptr &&
                     c.bind.queue->generation() != slot.queue_generation;
  bool drop_moved = c.def.type == ControlType::List && c.def.drop && c.drop_rows != slot.drop_rows;
  if (slot.revision == c.revision && !queue_moved && !drop_moved) return;
  switch (c.def.type) {
    case ControlType::Image:
      showIcon(c, slot);
      break;
    case ControlType::Entry:
    case ControlType::Text:
      // A text the rules selected (the focus came by the keyboard or the program) shows it
      // selected, so that typing replaces it.
      if (setText(slot.hwnd, c.def.type == ControlType::Text ? crlf(wide(c.contents)) : wide(c.contents)) &&
          c.text_selected && model.focus == c.def.feq)
        SendMessageW(slot.hwnd, EM_SETSEL, 0, -1);
      break;
    case ControlType::Check:
      if (c.checked != slot.checked) {
        SendMessageW(slot.hwnd, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        slot.checked = c.checked;
      }
      break;
    case ControlType::List:
      syncRows(c, slot);
      break;
    default:
      break;
  }
  if (c.labelled() && c.text != slot.label) {
    SetWindowTextW(slot.hwnd, crlf(wide(c.text)).c_str());
    slot.label = c.text;
  }
  slot.revision = c.revision;
  place(c, slot);
}

// The status line: the program's status text, else the focused control's message.
void DialogState::syncStatus() {
  std::wstring text = wide(model.statusLine());
  if (!text.empty()) text = L" " + text;
  if (text != status_text_ && status_ != nullptr) {
    status_text_ = text;
    SetWindowTextW(status_, text.c_str());
  }
}

// The title, and the window's size when the program changed it (the status line stays at its foot).
void DialogState::syncTitle() {
  if (window_revision_ == model.revision) return;
  window_revision_ = model.revision;
  std::wstring title = wide(model.title);
  if (title != title_) {
    title_ = title;
    SetWindowTextW(hwnd(), title.c_str());
  }
  RECT client{0, 0, std::max(1, model.w), std::max(1, model.h) + kStatusLineUnits};
  MapDialogRect(hwnd(), &client);
  RECT now{};
  GetClientRect(hwnd(), &now);
  if (now.right != client.right || now.bottom != client.bottom) {
    RECT outer = client;
    AdjustWindowRectEx(&outer, DWORD(GetWindowLongW(hwnd(), GWL_STYLE)), FALSE, DWORD(GetWindowLongW(hwnd(), GWL_EXSTYLE)));
    SetWindowPos(hwnd(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (status_ != nullptr) {
    RECT line{0, std::max(1, model.h), std::max(1, model.w), std::max(1, model.h) + kStatusLineUnits};
    MapDialogRect(hwnd(), &line);
    SetWindowPos(status_, nullptr, line.left, line.top, line.right - line.left, line.bottom - line.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void DialogState::sync() {
  if (!hwnd_) return;
  bool was_syncing = syncing;
  syncing = true;
  syncTitle();
  for (Control &c : model.controls) syncControl(c, slots_[c.index]);
  // A new focus, or an OPTION with the focus whose selection moved to another radio.
  if (IsWindowVisible(hwnd())) {
    HWND focus = focusWindow(model.focus);
    if (model.focus != applied_focus_ || focus != applied_focus_window_) {
      applied_focus_ = model.focus;
      applied_focus_window_ = focus;
      if (focus != nullptr && GetFocus() != focus) giveFocus(focus);
    }
  }
  syncStatus();
  syncing = was_syncing;
}

// The focus the model holds wins over one Windows moved on its own since (a click that the
// program's step then moved elsewhere).
void DialogState::holdFocus() {
  settleFocus();
  HWND focus = focusWindow(model.focus);
  applied_focus_ = model.focus;
  applied_focus_window_ = focus;
  if (focus == nullptr || GetFocus() == focus) return;
  bool was_syncing = syncing;
  syncing = true;
  giveFocus(focus);
  syncing = was_syncing;
}

// The keyboard focus to a control as the dialog manager gives it (the default button's look
// follows); an entry's text is selected only when the rules selected it.
void DialogState::giveFocus(HWND focus) {
  SendMessageW(hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
  const Control *c = controlOf(focus);
  if (c != nullptr && (c->def.type == ControlType::Entry || c->def.type == ControlType::Text) && !c->text_selected)
    SendMessageW(focus, EM_SETSEL, WPARAM(-1), 0);
}

}  // namespace zovrt::win32
