// The dialog procedure (see dialog.h): what the controls report (their notifications) turned into
// the runtime's input functions, then the controls brought back in step with the model; the
// close command; the colours of texts; the shapes and list rows the dialog draws itself.
//
//   BN_CLICKED            a button pressed, a check box flipped, a radio chosen     input::click
//   BN/EN/CBN/LBN_SETFOCUS the focus moved to the control                         input::focus
//                         (a button pressed by the mouse: by its click, see settleFocus)
//   EN_CHANGE             an entry's or text's contents edited                     input::edit
//   EN_KILLFOCUS          the focus left an edited entry for another control      input::accept
//   CBN_SELENDOK          a row picked in the open list                            input::pick
//   CBN_CLOSEUP           the open list closed without a pick (a click outside)    input::closeDrop
//   LBN_SELCHANGE         a row of a list box clicked                              input::pick
//   LBN_DBLCLK            a row double-clicked                                     input::doubleClick
//   WM_CLOSE              the close box, Alt+F4                                    input::close
//   WM_ACTIVATE           the dialog active again: the focus is the model's (the dialog manager
//                         would give it back to the control that had it when another window
//                         came over it, though the program has moved it since)
//
// Keys never reach a list (keys.cpp), so its selection moves only by the mouse here.
#include <windows.h>

#include <algorithm>
#include <string>

#include "runtime/ui/win32/dialog.h"
#include "runtime/ui/win32/text.h"

namespace zovrt::win32 {
namespace {

COLORREF rgb(const Rgb &c) { return RGB(c.r, c.g, c.b); }

}  // namespace

INT_PTR CALLBACK dialogProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  auto *state = reinterpret_cast<DialogState *>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (state == nullptr) {
    state = creatingDialog();
    if (state == nullptr) return FALSE;
    SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    state->hwnd_.reset(hwnd);
  }
  return state->handle(message, wp, lp);
}

INT_PTR DialogState::handle(UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_INITDIALOG:
      return FALSE;  // the focus is the model's, given when the dialog is shown
    case WM_COMMAND:
      command(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      return TRUE;
    case WM_CLOSE:
      if (!syncing && model.open) input::close(model);
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE || !model.open) return FALSE;
      if (!syncing) holdFocus();
      return TRUE;  // not the dialog manager's saved focus
    case WM_SETCURSOR:
      if (!wait_cursor) return FALSE;
      SetCursor(pointerShape(true));
      SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      if (HBRUSH brush = colours(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp), message != WM_CTLCOLORSTATIC))
        return reinterpret_cast<INT_PTR>(brush);
      return FALSE;
    case WM_MEASUREITEM: {
      auto *m = reinterpret_cast<MEASUREITEMSTRUCT *>(lp);
      HDC dc = GetDC(hwnd());
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0)));
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(hwnd(), dc);
      m->itemHeight = UINT(tm.tmHeight + 1);
      return TRUE;
    }
    case WM_DRAWITEM:
      drawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(lp));
      return TRUE;
    case WM_NCDESTROY:
      hwnd_.release();  // Windows destroys the dialog: nothing is left to destroy
      slots_.clear();
      status_ = nullptr;
      tips_ = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void DialogState::settleFocus() {
  if (pressed_ < 0 || size_t(pressed_) >= model.controls.size()) return;
  Control &c = model.controls[size_t(pressed_)];
  pressed_ = -1;
  if (model.open && GetFocus() == slots_[c.index].hwnd) input::focus(model, c);
}

void DialogState::command(int id, int code, HWND control) {
  if (syncing || !model.open) return;
  if (control == nullptr || id == IDOK || id == IDCANCEL) {
    // The dialog manager's own Enter and Escape (the keys themselves are taken before it).
    if (id == IDOK) input::key(model, "Enter");
    if (id == IDCANCEL) input::key(model, "Escape");
    sync();
    return;
  }
  Control *c = controlOf(control);
  if (c == nullptr) return;
  switch (c->def.type) {
    case ControlType::Button:
    case ControlType::Check:
    case ControlType::Radio:
      if (code == BN_CLICKED) {
        pressed_ = -1;
        input::click(model, *c);  // moves the focus too, after the list or entry it leaves
      }
      if (code == BN_SETFOCUS) {
        // A button takes the focus when the mouse presses it, before it is clicked: the click
        // reports the move; a press let go elsewhere gives it the focus before the next key.
        if (GetKeyState(VK_LBUTTON) < 0) pressed_ = long(c->index);
        else input::focus(model, *c);
      }
      break;
    case ControlType::Entry:
    case ControlType::Text:
      if (code == EN_CHANGE) {
        input::edit(model, *c, narrow(windowText(control)));
      } else if (code == EN_SETFOCUS) {
        input::focus(model, *c);
      } else if (code == EN_KILLFOCUS) {
        // Leaving it for another control of the window completes the editing; the focus going to
        // another window (a tip, another program) does not.
        HWND to = GetFocus();
        if (to != nullptr && to != control && IsChild(hwnd(), to)) input::accept(model, *c);
      }
      break;
    case ControlType::List: {
      HWND hwnd_list = control;
      if (c->def.drop) {
        long row = long(SendMessageW(hwnd_list, CB_GETCURSEL, 0, 0)) + 1;
        bool open = SendMessageW(hwnd_list, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if (code == CBN_SETFOCUS) input::focus(model, *c);
        if (code == CBN_SELENDOK && open && row >= 1) input::pick(model, *c, row);
        if (code == CBN_CLOSEUP) {
          if (c->dropped) input::closeDrop(model, *c);  // the rules' open list closed by a click outside
          slots_[c->index].revision = 0;                 // the model's row shown again
        }
      } else {
        long row = long(SendMessageW(hwnd_list, LB_GETCURSEL, 0, 0)) + 1;
        if (code == LBN_SETFOCUS) input::focus(model, *c);
        if (code == LBN_SELCHANGE && row >= 1 && row != c->selected) input::pick(model, *c, row);
        if (code == LBN_DBLCLK && row >= 1) input::doubleClick(model, *c, row);
      }
      break;
    }
    default:
      break;
  }
  // The model may have refused or changed the action (a cut text, a radio of another group).
  sync();
}

// The background of the BOX that holds a text's top left corner, as the last such BOX before it
// in the definition; nullptr when the text lies on the dialog itself.
const Control *DialogState::behind(const Control &c) const {
  const Control *box = nullptr;
  for (size_t i = 0; i < c.index; ++i) {
    const Control &b = model.controls[i];
    if (b.def.type == ControlType::Box && b.def.fill && model.visible(b) && b.x <= c.x && b.y <= c.y && c.x < b.x + b.w &&
        c.y < b.y + b.h)
      box = &b;
  }
  return box;
}

// A text's colours: its font's colour, on the fill of the BOX behind it (none on a picture).
// nullptr: the system's.
HBRUSH DialogState::colours(HDC dc, HWND control, bool edit) {
  const Control *c = controlOf(control);
  if (c == nullptr) return nullptr;
  bool coloured = c->def.font.color.has_value() && model.enabled(*c);
  if (overPicture(model, *c)) {
    if (coloured) SetTextColor(dc, rgb(*c->def.font.color));
    SetBkMode(dc, TRANSPARENT);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    return pictureBackground(*c);
  }
  const Control *box = edit ? nullptr : behind(*c);
  if (!coloured && box == nullptr) return nullptr;
  if (coloured) SetTextColor(dc, rgb(*c->def.font.color));
  COLORREF back = box != nullptr ? rgb(*box->def.fill) : GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE);
  SetBkColor(dc, back);
  auto it = brushes_.find(back);
  if (it == brushes_.end()) it = brushes_.emplace(back, BrushHandle(CreateSolidBrush(back))).first;
  return it->second.get();
}

// The background of a control on pictures (see under()): the dialog's colour with the part of
// each picture under it, drawn where the picture lies.
HBRUSH DialogState::pictureBackground(const Control &c) {
  Slot &slot = slots_[c.index];
  RECT r{};
  GetClientRect(slot.hwnd, &r);
  HDC screen = GetDC(slot.hwnd);
  HDC memory = CreateCompatibleDC(screen);
  BitmapHandle bitmap(CreateCompatibleBitmap(screen, std::max<int>(1, r.right), std::max<int>(1, r.bottom)));
  HGDIOBJ old = SelectObject(memory, bitmap.get());
  FillRect(memory, &r, GetSysColorBrush(COLOR_BTNFACE));
  for (const Control &p : model.controls) {
    const Slot &picture = slots_[p.index];
    if (!under(model, p, c) || !picture.icon) continue;
    RECT at{};
    GetWindowRect(picture.hwnd, &at);
    MapWindowPoints(nullptr, slot.hwnd, reinterpret_cast<POINT *>(&at), 2);
    DrawIconEx(memory, at.left, at.top, picture.icon.get(), at.right - at.left, at.bottom - at.top, 0, nullptr, DI_NORMAL);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(slot.hwnd, screen);
  slot.background.reset(CreatePatternBrush(bitmap.get()));
  slot.under = std::move(bitmap);
  return slot.background.get();
}

void DialogState::drawItem(const DRAWITEMSTRUCT &d) {
  const Control *c = controlOf(d.hwndItem);
  if (c == nullptr) return;
  if (c->def.type == ControlType::List) {
    drawRow(*c, d);
    return;
  }
  RECT r = d.rcItem;
  HDC dc = d.hDC;
  if (c->def.type == ControlType::Box) {
    if (c->def.fill) {
      BrushHandle fill(CreateSolidBrush(rgb(*c->def.fill)));
      FillRect(dc, &r, fill.get());
    }
    BrushHandle outline(CreateSolidBrush(c->def.color ? rgb(*c->def.color) : RGB(0, 0, 0)));
    FrameRect(dc, &r, outline.get());
    return;
  }
  if (c->def.type == ControlType::Line) {
    // From the definition's start corner to its end corner, in the line's colour.
    PenHandle pen(CreatePen(PS_SOLID, 1, c->def.color ? rgb(*c->def.color) : GetSysColor(COLOR_BTNSHADOW)));
    HGDIOBJ old = SelectObject(dc, pen.get());
    bool rising = (c->w < 0) != (c->h < 0);
    MoveToEx(dc, r.left, rising ? r.bottom - 1 : r.top, nullptr);
    LineTo(dc, r.right - 1, rising ? r.top : r.bottom - 1);
    SelectObject(dc, old);
  }
}

// A list box row through the list's format: each column's text (the row's tab-separated parts)
// at its place, the first column indented, and the line of a column with a right border.
void DialogState::drawRow(const Control &c, const DRAWITEMSTRUCT &d) {
  if (d.itemID == UINT(-1)) return;
  HDC dc = d.hDC;
  bool selected = (d.itemState & ODS_SELECTED) != 0;
  bool enabled = model.enabled(c);
  FillRect(dc, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  std::wstring row = wide(model.rowText(c, size_t(d.itemID) + 1));
  auto px = [&](int du) {
    RECT u{du, 0, 0, 0};
    MapDialogRect(hwnd(), &u);
    return int(u.left);
  };
  const std::vector<ListColumn> &columns = c.def.columns;
  int left = d.rcItem.left, at = 0;
  size_t start = 0;
  for (size_t i = 0; i == 0 || i < columns.size(); ++i) {
    size_t tab = row.find(L'\t', start);
    std::wstring part = row.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start);
    int width = i < columns.size() ? columns[i].width : 0;
    RECT cell{left + px(at), d.rcItem.top, width > 0 ? left + px(at + width) : d.rcItem.right, d.rcItem.bottom};
    char align = i < columns.size() ? columns[i].align : 'L';
    cell.left += i < columns.size() ? px(columns[i].indent) : 0;
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                 (align == 'R' || align == 'D' ? DT_RIGHT : align == 'C' ? DT_CENTER : DT_LEFT);
    DrawTextW(dc, part.c_str(), int(part.size()), &cell, flags);
    at += width;
    if (i < columns.size() && columns[i].right_border) {
      RECT line{left + px(at) - 1, d.rcItem.top, left + px(at), d.rcItem.bottom};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    if (tab == std::wstring::npos) break;
    start = tab + 1;
  }
  if (d.itemState & ODS_FOCUS) DrawFocusRect(dc, &d.rcItem);
}

}  // namespace zovrt::win32
