// The dialog of one prepared window (see dialog.h): its template from the window model, the dialog
// made from it, and what a template cannot say: the controls' own fonts, natural sizes and
// pictures, drawn shapes kept behind the controls they hold, the default button and the tips.
#include <windows.h>
// (after windows.h)
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "runtime/ui/win32/dialog.h"
#include "runtime/ui/win32/text.h"

namespace zovrt::win32 {
namespace {

// The dialog being made: the procedure receives messages (fonts, measures) before the one that
// carries its state.
thread_local DialogState *g_creating = nullptr;

bool editable(const Control &c) { return c.def.type == ControlType::Entry || c.def.type == ControlType::Text; }

// A one-line prompt in front of an entry or a drop-down list on its line: it shows its text on
// the field's text line (a field centres its text in its height).
const Control *fieldBeside(const Window &w, const Control &c) {
  if (c.def.type != ControlType::Prompt || c.index + 1 >= w.controls.size() || c.text.find('\r') != std::string::npos)
    return nullptr;
  const Control &next = w.controls[c.index + 1];
  bool single = next.def.type == ControlType::Entry || (next.def.type == ControlType::List && next.def.drop);
  return single && std::abs(next.y - c.y) <= 3 ? &next : nullptr;
}

// A radio that continues the group of the radio before it (the same option group).
bool continuesGroup(const Window &w, const Control &c) {
  if (c.def.type != ControlType::Radio || c.index == 0) return false;
  const Control &before = w.controls[c.index - 1];
  return before.def.type == ControlType::Radio && before.def.parent == c.def.parent;
}

// A drawn shape, kept behind the controls over it and never drawn over them.
bool shape(const Control &c) {
  switch (c.def.type) {
    case ControlType::Panel:
    case ControlType::Box:
    case ControlType::Line:
    case ControlType::Group:
    case ControlType::Option:
      return true;
    default:
      return false;
  }
}

short units(int v) { return short(std::clamp(v, -32768, 32767)); }

// Shapes and pictures lie behind the other controls (a check box may stand on a picture), the
// shapes behind the pictures too (a frame around pictures clips none of them).
bool behindControls(const Control &c) { return shape(c) || c.def.type == ControlType::Image; }

}  // namespace

bool under(const Window &w, const Control &p, const Control &c) {
  if (p.def.type != ControlType::Image || &p == &c || !w.visible(p)) return false;
  if (c.def.type == ControlType::Image ? p.index > c.index
                                       : c.def.type != ControlType::Check && c.def.type != ControlType::Radio)
    return false;
  return p.x < c.x + c.w && c.x < p.x + p.w && p.y < c.y + c.h && c.y < p.y + p.h;
}

bool overPicture(const Window &w, const Control &c) {
  for (const Control &p : w.controls)
    if (under(w, p, c)) return true;
  return false;
}

bool controlItem(const Window &w, const Control &c, DialogItem *item) {
  DWORD style = WS_CHILD;
  if (w.visible(c)) style |= WS_VISIBLE;
  if (!w.enabled(c)) style |= WS_DISABLED;
  if (!continuesGroup(w, c)) style |= WS_GROUP;
  item->text = wide(c.text);
  item->ex_style = 0;
  switch (c.def.type) {
    case ControlType::Panel:
      item->cls = ItemClass::Static;
      style |= SS_ETCHEDFRAME;
      item->text.clear();
      break;
    case ControlType::Image:
      item->cls = ItemClass::Static;
      style |= SS_ICON | (c.def.w_kind == SizeKind::Fixed ? SS_CENTERIMAGE : 0);
      item->text.clear();
      break;
    case ControlType::Text:
      item->cls = ItemClass::Edit;
      style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_TABSTOP;
      if (c.h > 30) style |= WS_VSCROLL;  // a box of more than three lines scrolls
      item->ex_style = WS_EX_CLIENTEDGE;
      item->text.clear();
      break;
    case ControlType::Option:
    case ControlType::Group:
      if (!c.def.has_at || c.text.empty()) return false;  // no frame of its own to draw
      item->cls = ItemClass::Button;
      style |= BS_GROUPBOX;
      break;
    case ControlType::Radio: {
      item->cls = ItemClass::Button;
      style |= BS_RADIOBUTTON | BS_NOTIFY;
      // The option group's one Tab stop is its selected radio (its first when none is).
      const Control *option = w.byFeq(c.def.parent);
      long selected = option != nullptr && option->selected >= 1 ? option->selected : 1;
      if (c.def.radio == selected) style |= WS_TABSTOP;
      break;
    }
    case ControlType::List:
      if (c.def.drop) {
        item->cls = ItemClass::ComboBox;
        style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
      } else {
        item->cls = ItemClass::ListBox;
        // Rows are drawn through the list's format: its columns, their indent and borders.
        style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
        item->ex_style = WS_EX_CLIENTEDGE;
      }
      item->text.clear();
      break;
    case ControlType::Button:
      item->cls = ItemClass::Button;
      style |= (c.def.is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY | WS_TABSTOP;
      break;
    case ControlType::Check:
      item->cls = ItemClass::Button;
      style |= BS_CHECKBOX | BS_NOTIFY | WS_TABSTOP;
      break;
    case ControlType::Prompt:
    case ControlType::String:
      item->cls = ItemClass::Static;
      style |= SS_LEFT | (fieldBeside(w, c) ? SS_CENTERIMAGE : 0);
      break;
    case ControlType::Entry:
      item->cls = ItemClass::Edit;
      style |= ES_AUTOHSCROLL | WS_TABSTOP;
      item->ex_style = WS_EX_CLIENTEDGE;
      item->text.clear();
      break;
    case ControlType::Line: {
      item->cls = ItemClass::Static;
      bool etched = !c.def.color && (c.w == 0 || c.h == 0);
      style |= etched ? (c.w == 0 ? SS_ETCHEDVERT : SS_ETCHEDHORZ) : SS_OWNERDRAW;
      item->text.clear();
      break;
    }
    case ControlType::Box:
      item->cls = ItemClass::Static;
      style |= SS_OWNERDRAW;
      item->text.clear();
      break;
  }
  // Shapes and pictures never draw over the controls above them: a check box on a picture draws
  // that part of the picture itself, as its background (dialog_proc.cpp).
  if (behindControls(c)) style |= WS_CLIPSIBLINGS;
  item->style = style;
  item->x = units(c.x);
  item->y = units(c.y);
  item->w = units(c.w);
  item->h = units(c.h);
  item->id = DWORD(kFirstControlId + c.index);
  return true;
}

DialogLayout dialogLayout(const Window &w) {
  DialogLayout layout;
  layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
  layout.w = units(std::max(1, w.w));
  layout.h = units(std::max(1, w.h) + kStatusLineUnits);
  layout.title = wide(w.title);
  const Font &font = w.def().font;
  layout.face = wide(font.face);
  layout.points = WORD(font.size > 0 ? font.size : 8);
  layout.weight = WORD(font.weight);
  // The items in Z order, the first on top: the controls in definition order (the Tab order, and
  // the order in which a prompt's mnemonic finds its field), then the pictures and below them the
  // shapes, each the later defined above the earlier.
  for (const Control &c : w.controls) {
    DialogItem item;
    if (!behindControls(c) && controlItem(w, c, &item)) layout.items.push_back(std::move(item));
  }
  for (bool shapes : {false, true})
    for (auto c = w.controls.rbegin(); c != w.controls.rend(); ++c) {
      DialogItem item;
      if (behindControls(*c) && shape(*c) == shapes && controlItem(w, *c, &item)) layout.items.push_back(std::move(item));
    }
  DialogItem status;
  status.cls = ItemClass::Static;
  status.style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE | SS_SUNKEN;
  status.y = units(std::max(1, w.h));
  status.w = layout.w;
  status.h = kStatusLineUnits;
  status.id = kStatusLineId;
  layout.items.push_back(std::move(status));
  return layout;
}

// ---- DialogState: making the dialog ----

DialogState::DialogState(Win32Backend &b, Window &m) : backend(b), model(m) {}

DialogState::~DialogState() {
  backend.forget(this);
  if (hwnd_) hide();
  hwnd_.reset();  // its controls and its tips go with it
}

bool DialogState::create(HWND owner) {
  std::vector<DWORD> bytes = buildTemplate(dialogLayout(model));
  owner_ = owner;
  g_creating = this;
  HWND dialog = CreateDialogIndirectParamW(resourceModule(model), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), owner,
                                           dialogProc, reinterpret_cast<LPARAM>(this));
  g_creating = nullptr;
  if (dialog == nullptr) return false;
  if (hwnd_.get() != dialog) hwnd_.reset(dialog);  // the procedure took it with its first message
  slots_.clear();
  slots_.resize(model.controls.size());
  for (Control &c : model.controls) {
    Slot &slot = slots_[c.index];
    slot.hwnd = GetDlgItem(dialog, kFirstControlId + int(c.index));
    // What the template made it.
    DWORD style = slot.hwnd != nullptr ? DWORD(GetWindowLongW(slot.hwnd, GWL_STYLE)) : 0;
    slot.visible = (style & WS_VISIBLE) != 0;
    slot.enabled = (style & WS_DISABLED) == 0;
    slot.label = c.text;
    RECT r{};
    if (slot.hwnd != nullptr && GetWindowRect(slot.hwnd, &r)) {
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
      slot.x = r.left;
      slot.y = r.top;
      slot.w = r.right - r.left;
      slot.h = r.bottom - r.top;
    }
  }
  status_ = GetDlgItem(dialog, kStatusLineId);
  HDC dc = GetDC(dialog);
  dpi_ = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(dialog, dc);
  prepareControls();
  sync();
  return true;
}

DialogState *creatingDialog() { return g_creating; }

HFONT DialogState::controlFont(const Control &c) {
  HFONT dialog_font = reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  if (!c.def.own_font || c.def.font == model.def().font) return dialog_font;
  const Font &f = c.def.font;
  std::wstring key = wide(f.face) + L"|" + std::to_wstring(f.size) + L"|" + std::to_wstring(f.weight);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    int height = -MulDiv(f.size > 0 ? f.size : 8, dpi_, 72);
    HFONT made = CreateFontW(height, 0, 0, 0, f.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, wide(f.face).c_str());
    if (made == nullptr) return dialog_font;
    it = fonts_.emplace(key, FontHandle(made)).first;
  }
  return it->second.get();
}

// The pictures' size: 32 pixels at 96 dpi, growing with the screen's dpi as the dialog units do
// (Windows picks the nearest of the icon's 16, 32 and 48 pixel images).
int DialogState::iconPixels() const { return MulDiv(32, dpi_, 96); }

SIZE DialogState::textExtent(const Control &c, const std::wstring &text) {
  HWND control = slots_[c.index].hwnd;
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  UINT flags = DT_CALCRECT | (text.find(L'\n') == std::wstring::npos ? DT_SINGLELINE : 0);
  if (text.empty()) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    r.bottom = tm.tmHeight;
  } else {
    DrawTextW(dc, text.c_str(), int(text.size()), &r, flags);
  }
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void DialogState::showIcon(Control &c, Slot &slot) {
  const ModuleIcon *icon = model.icon(c.text);
  if (icon == slot.icon_of && (slot.icon || icon == nullptr)) return;
  slot.icon_of = icon;
  IconHandle loaded;
  if (icon != nullptr) {
    int px = iconPixels();
    loaded.reset(static_cast<HICON>(LoadImageW(resourceModule(model), wide(icon->group).c_str(), IMAGE_ICON, px, px, 0)));
  }
  SendMessageW(slot.hwnd, STM_SETICON, reinterpret_cast<WPARAM>(loaded.get()), 0);
  slot.icon = std::move(loaded);
}

// The control's rectangle in pixels: its dialog units as the dialog's font gives them, or its
// natural or picture size.
void DialogState::place(Control &c, Slot &slot) {
  if (slot.hwnd == nullptr) return;
  // The place follows from the control's units and text, a drop-down list's rows, and for a
  // prompt the field beside it.
  std::string from = std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.w) + "," +
                     std::to_string(c.h) + "," + std::to_string(c.drop_rows) + "," + std::to_string(model.rows(c)) + "," +
                     std::to_string(slot.icon != nullptr) + "," + c.text;
  if (const Control *field = fieldBeside(model, c))
    from += "," + std::to_string(slots_[field->index].y) + "," + std::to_string(slots_[field->index].h);
  if (from == slot.placed) return;
  slot.placed = from;
  RECT r{c.x, c.y, c.x + c.w, c.y + c.h};
  MapDialogRect(hwnd(), &r);
  int X = r.left, Y = r.top, W = r.right - r.left, H = r.bottom - r.top;
  bool natural_w = c.def.w_kind != SizeKind::Fixed && c.w == c.def.w;
  bool natural_h = c.def.h_kind != SizeKind::Fixed && c.h == c.def.h;
  auto units_y = [&](int du) {
    RECT u{0, 0, 0, du};
    MapDialogRect(hwnd(), &u);
    return int(u.bottom);
  };
  if (natural_w || natural_h) {
    int tw = 0, th = 0;
    if (c.def.type == ControlType::Image) {
      tw = th = slot.icon ? iconPixels() : 0;
    } else {
      SIZE s = textExtent(c, crlf(wide(c.text)));
      tw = s.cx;
      th = s.cy;
      switch (c.def.type) {
        case ControlType::Check:
        case ControlType::Radio:
          tw += GetSystemMetrics(SM_CXMENUCHECK) + 8;  // the box or ring and the space after it
          th = std::max(th + 2, units_y(10));
          break;
        case ControlType::Button:
          tw += 16;
          th = std::max(th + 6, units_y(14));
          break;
        default:
          tw += 2;
          break;
      }
    }
    if (natural_w) W = tw;
    if (natural_h) H = th;
  }
  if (const Control *field = fieldBeside(model, c)) {
    // On the field's text line: as high as the field, its text centred in it.
    RECT fr{};
    HWND fw = slots_[field->index].hwnd;
    if (fw != nullptr && GetWindowRect(fw, &fr)) {
      MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT *>(&fr), 2);
      Y = fr.top;
      H = std::max<int>(H, fr.bottom - fr.top);
    }
  }
  if (c.def.type == ControlType::Line) {
    RECT to{c.x, c.y, c.x + c.w, c.y + c.h};
    MapDialogRect(hwnd(), &to);
    X = std::min(to.left, to.right);
    Y = std::min(to.top, to.bottom);
    W = std::max<int>(2, std::abs(to.right - to.left) + 1);
    H = std::max<int>(2, std::abs(to.bottom - to.top) + 1);
  }
  if (c.def.type == ControlType::List && c.def.drop) {
    // The window of a drop-down list is as high as the field and its open list together.
    RECT fr{};
    GetWindowRect(slot.hwnd, &fr);
    int field = std::max<int>(1, fr.bottom - fr.top);
    int item = int(SendMessageW(slot.hwnd, CB_GETITEMHEIGHT, 0, 0));
    int rows = c.drop_rows > 0 ? c.drop_rows : int(std::min<size_t>(8, std::max<size_t>(1, model.rows(c))));
    H = field + rows * std::max(1, item) + 2;
    slot.drop_rows = c.drop_rows;
  }
  W = std::max(W, 1);
  H = std::max(H, 1);
  if (X != slot.x || Y != slot.y || W != slot.w || H != slot.h) {
    slot.x = X;
    slot.y = Y;
    slot.w = W;
    slot.h = H;
    SetWindowPos(slot.hwnd, nullptr, X, Y, W, H, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void DialogState::prepareControls() {
  for (Control &c : model.controls) {
    Slot &slot = slots_[c.index];
    if (slot.hwnd == nullptr) continue;
    HFONT font = controlFont(c);
    if (font != reinterpret_cast<HFONT>(SendMessageW(slot.hwnd, WM_GETFONT, 0, 0)))
      SendMessageW(slot.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (editable(c)) SendMessageW(slot.hwnd, EM_SETLIMITTEXT, WPARAM(c.limit()), 0);
    if (c.def.type == ControlType::Image) showIcon(c, slot);
    if (c.def.type == ControlType::List && !c.def.drop) {
      // Rows one line of the list's font high.
      HDC dc = GetDC(slot.hwnd);
      HGDIOBJ old = SelectObject(dc, font);
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(slot.hwnd, dc);
      SendMessageW(slot.hwnd, LB_SETITEMHEIGHT, 0, tm.tmHeight + 1);
    }
  }
  for (const Control &c : model.controls)
    if (c.def.type == ControlType::Button && c.def.is_default)
      SendMessageW(hwnd(), DM_SETDEFID, WPARAM(kFirstControlId + c.index), 0);
  addTips();
}

void DialogState::addTips() {
  bool any = std::any_of(model.controls.begin(), model.controls.end(), [](const Control &c) { return !c.def.tip.empty(); });
  if (!any) return;
  static const bool registered = [] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)registered;
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, resourceModule(model), nullptr);
  if (tips_ == nullptr) return;
  // Tips in the window's own font.
  SendMessageW(tips_, WM_SETFONT, SendMessageW(hwnd(), WM_GETFONT, 0, 0), FALSE);
  for (const Control &c : model.controls) {
    HWND control = slots_[c.index].hwnd;
    if (c.def.tip.empty() || control == nullptr) continue;
    std::wstring text = wide(c.def.tip);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// ---- Shown and hidden ----

void DialogState::show() {
  if (IsWindowVisible(hwnd())) return;
  // Centred over the window it is modal over (the host's, or a window of the runtime), else on
  // the screen, unless the program placed it.
  RECT own{};
  GetWindowRect(hwnd(), &own);
  int W = own.right - own.left, H = own.bottom - own.top;
  RECT area{};
  if (owner_ == nullptr || !IsWindowVisible(owner_) || !GetWindowRect(owner_, &area))
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  int X = area.left + (area.right - area.left - W) / 2, Y = area.top + (area.bottom - area.top - H) / 2;
  if (model.x || model.y) {
    RECT at{model.x.value_or(0), model.y.value_or(0), 0, 0};
    MapDialogRect(hwnd(), &at);
    if (model.x) X = at.left;
    if (model.y) Y = at.top;
  }
  SetWindowPos(hwnd(), HWND_TOP, std::max(X, 0), std::max(Y, 0), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  // Modal over its owner, as a modal dialog is: the owner takes no input while it runs.
  if (owner_ != nullptr && IsWindowEnabled(owner_)) {
    EnableWindow(owner_, FALSE);
    owner_disabled_ = true;
  }
  ShowWindow(hwnd(), SW_SHOW);  // shown active, in front, as a dialog box is
}

void DialogState::hide() {
  // The owner is enabled before the dialog goes, so that Windows gives it the activation back.
  if (owner_disabled_) {
    EnableWindow(owner_, TRUE);
    owner_disabled_ = false;
  }
  if (hwnd_ && IsWindowVisible(hwnd())) ShowWindow(hwnd(), SW_HIDE);
}

}  // namespace zovrt::win32
