// The FLTK side of one prepared window (see window_state.h): its widgets built from the window
// model, laid out in pixels from dialog units, and refreshed with the status line when the
// model's revisions move.
#include "runtime/ui/fltk/window_state.h"

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/fl_draw.H>

#include <cmath>
#include <cstdlib>

#include "runtime/ui/fltk/fltk_backend.h"
#include "runtime/ui/fltk/keys.h"

namespace zovrt::fltk {

// ---- Texts ----

// A text as an FLTK label: CR LF (or a lone CR) starts a line, and "@" is shown as itself rather
// than starting one of FLTK's symbols. "&" keeps its meaning (the mnemonic; "&&" is one "&").
std::string labelText(const std::string &s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (ch == '\r') {
      out += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (ch == '@') {
      out += "@@";
    } else {
      out += ch;
    }
  }
  return out;
}

// A model text (CR LF lines) as an input widget shows it (LF lines), and back.
std::string toWidget(const std::string &s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out += s[i];
  }
  return out;
}
std::string toModel(const char *v) {
  std::string out;
  for (const char *p = v ? v : ""; *p; ++p) {
    if (*p == '\n' && (p == v || p[-1] != '\r')) out += '\r';
    out += *p;
  }
  return out;
}

// A list row as a menu item label: "&" and "/" are plain characters there.
std::string menuLabel(const std::string &row) {
  std::string out;
  for (char ch : row) {
    if (ch == '&') out += "&&";
    else if (ch == '@') out += "@@";
    else if (ch == '\t') out += ' ';
    else out += ch;
  }
  return out;
}

// ---- WindowState ----

WindowState::WindowState(FltkBackend &b, Window &m) : backend(b), model(m) {}

WindowState::~WindowState() {
  forgetKeys(*this);
  backend.forget(this);
  if (window) window->hide();
  window.reset();  // deletes the widgets with it
}

Fl_Image *WindowState::picture(const std::string &name) {
  const ModuleIcon *icon = model.icon(name);
  if (icon == nullptr) return nullptr;
  auto it = pictures_.find(icon);
  if (it == pictures_.end())
    it = pictures_.emplace(icon, Picture::fromXpm(reinterpret_cast<const char *>(icon->data), icon->size)).first;
  Fl_Pixmap *pixmap = it->second ? it->second->pixmap() : nullptr;
  if (pixmap == nullptr || picture_scale == 1.0) return pixmap;
  auto scaled = scaled_.find(icon);
  if (scaled == scaled_.end()) {
    int w = int(std::lround(pixmap->w() * picture_scale)), h = int(std::lround(pixmap->h() * picture_scale));
    scaled = scaled_.emplace(icon, std::unique_ptr<Fl_Image>(pixmap->copy(w, h))).first;
  }
  return scaled->second.get();
}

Fl_Widget *WindowState::makeWidget(Control &c, Ref *ref) {
  FlFont f = mapFont(c.def.font, scale);
  Fl_Widget *widget = nullptr;
  switch (c.def.type) {
    case ControlType::Panel: {
      auto *box = new Fl_Box(0, 0, 1, 1);
      box->box(FL_ENGRAVED_FRAME);
      widget = box;
      break;
    }
    case ControlType::Option:
    case ControlType::Group: {
      if (!c.def.has_at) return nullptr;  // spans its members; nothing of its own to draw
      widget = new GroupFrame(0, 0, 1, 1);
      break;
    }
    case ControlType::Image:
      widget = new ImageBox(0, 0, 1, 1);
      break;
    case ControlType::Prompt:
    case ControlType::String: {
      auto *label = new Label(0, 0, 1, 1, c.def.type == ControlType::Prompt);
      label->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
      // A text is drawn on the dialog's background, as a desktop draws it: a caption placed over
      // a frame's line hides the line behind it rather than being cut by it.
      label->box(FL_FLAT_BOX);
      widget = label;
      break;
    }
    case ControlType::Button:
      widget = new Button(ref, 0, 0, 1, 1, c.def.is_default, std::max(2, int(std::lround(1.5 * scale))));
      break;
    case ControlType::Check: {
      auto *check = new CheckBox(ref, 0, 0, 1, 1);
      check->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
      widget = check;
      break;
    }
    case ControlType::Radio: {
      auto *radio = new Radio(ref, 0, 0, 1, 1);
      radio->type(FL_RADIO_BUTTON);
      radio->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
      widget = radio;
      break;
    }
    case ControlType::Entry: {
      auto *entry = new Focusing<Fl_Input>(ref, 0, 0, 1, 1);
      entry->when(FL_WHEN_CHANGED);
      entry->maximum_size(int(c.limit()));
      entry->textfont(f.face);
      entry->textsize(f.size);
      widget = entry;
      break;
    }
    case ControlType::Text: {
      auto *text = new Focusing<Fl_Multiline_Input>(ref, 0, 0, 1, 1);
      text->when(FL_WHEN_CHANGED);
      text->wrap(1);
      text->maximum_size(int(c.limit()));
      text->textfont(f.face);
      text->textsize(f.size);
      widget = text;
      break;
    }
    case ControlType::List: {
      if (c.def.drop) {
        auto *choice = new DropList(ref, 0, 0, 1, 1);
        choice->when(FL_WHEN_RELEASE | FL_WHEN_NOT_CHANGED);
        choice->textfont(f.face);
        choice->textsize(f.size);
        widget = choice;
      } else {
        auto *browser = new Browser(ref, 0, 0, 1, 1);
        browser->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
        browser->textfont(f.face);
        browser->textsize(f.size);
        widget = browser;
      }
      break;
    }
    case ControlType::Line:
    case ControlType::Box: {
      auto *shape = new Shape(0, 0, 1, 1);
      shape->line = c.def.type == ControlType::Line;
      if (c.def.color) {
        shape->has_outline = true;
        shape->outline = fl_rgb_color(c.def.color->r, c.def.color->g, c.def.color->b);
      }
      if (c.def.fill) {
        shape->has_fill = true;
        shape->fill = fl_rgb_color(c.def.fill->r, c.def.fill->g, c.def.fill->b);
      }
      widget = shape;
      break;
    }
  }
  widget->labelfont(f.face);
  widget->labelsize(f.size);
  widget->labelcolor(f.color);
  if (!c.def.tip.empty()) widget->copy_tooltip(c.def.tip.c_str());
  return widget;
}

void WindowState::build() {
  scale = backend.scale();
  font = mapFont(model.def().font, scale);
  du = backend.dialogUnits(font);
  // The pictures are drawn for the layout at 96 dpi; they grow as the layout does, which is not
  // quite the windows' scale (a larger font's metrics do not grow exactly in proportion).
  if (scale != 1.0) {
    DialogUnits base = backend.dialogUnits(mapFont(model.def().font, 1.0));
    picture_scale = std::min(du.x / base.x, du.y / base.y);
  }
  window = std::make_unique<DialogWindow>(*this, std::max(1, du.px(model.w)),
                                          std::max(1, du.py(model.h)) + statusHeight());
  window->xclass("zov");
  window->labelfont(font.face);
  window->labelsize(font.size);
  slots_.assign(model.controls.size(), Slot{});
  refs_.clear();
  window->begin();
  for (Control &c : model.controls) {
    refs_.push_back(std::make_unique<Ref>(Ref{this, c.index}));
    slots_[c.index].widget = makeWidget(c, refs_.back().get());
  }
  // The status line: one line of the window font below the definition's area, the focused
  // control's message in it.
  status = new Label(0, std::max(1, du.py(model.h)), window->w(), statusHeight(), false);
  status->box(FL_THIN_DOWN_BOX);
  status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  status->labelfont(font.face);
  status->labelsize(font.size);
  window->end();
  window->resizable(nullptr);
  noteStatusHeight(status->h());
  window->set_modal();
}

// The control's rectangle in pixels: its dialog units, or its natural or picture size.
void WindowState::place(Control &c, Slot &slot) {
  Fl_Widget *widget = slot.widget;
  int X = du.px(c.x), Y = du.py(c.y);
  int W = du.pw(c.x, c.w), H = du.ph(c.y, c.h);
  bool natural_w = c.def.w_kind != SizeKind::Fixed && c.w == c.def.w;
  bool natural_h = c.def.h_kind != SizeKind::Fixed && c.h == c.def.h;
  if (natural_w || natural_h) {
    int tw = 0, th = 0;
    if (c.def.type == ControlType::Image) {
      Fl_Image *p = picture(c.text);
      tw = p ? p->w() : 0;
      th = p ? p->h() : 0;
    } else {
      fl_font(widget->labelfont(), widget->labelsize());
      std::string text = labelText(c.text);
      fl_measure(text.c_str(), tw, th, 0);
      th = std::max(th, fl_height());
      switch (c.def.type) {
        case ControlType::Check:
        case ControlType::Radio:
          tw += widget->labelsize() + 16;  // the box or ring, its spacing and the label's insets
          th = std::max(th + 2, du.ph(c.y, 10));
          break;
        case ControlType::Button:
          tw += 16;
          th = std::max(th + 6, du.ph(c.y, 14));
          break;
        default:
          tw += 8;  // FLTK insets a left-aligned label by 3 pixels on each side
          break;
      }
    }
    if (natural_w) W = tw;
    if (natural_h) H = th;
  }
  // A text's background is what lies behind it: the fill of a BOX before it that holds it, else
  // the dialog's.
  if (c.def.type == ControlType::Prompt || c.def.type == ControlType::String) {
    Fl_Color behind = FL_BACKGROUND_COLOR;
    for (size_t i = 0; i < c.index; ++i) {
      const Control &b = model.controls[i];
      if (b.def.type == ControlType::Box && b.def.fill && b.x <= c.x && b.y <= c.y && c.x < b.x + b.w && c.y < b.y + b.h)
        behind = fl_rgb_color(b.def.fill->r, b.def.fill->g, b.def.fill->b);
    }
    widget->color(behind);
  }
  // A one-line prompt in front of an entry or a drop-down list on the same line: its text on the
  // entry's text line (the entry centres its text in its height).
  if (c.def.type == ControlType::Prompt && c.index + 1 < model.controls.size() && c.text.find('\r') == std::string::npos) {
    const Control &next = model.controls[c.index + 1];
    bool single = next.def.type == ControlType::Entry || (next.def.type == ControlType::List && next.def.drop);
    if (single && std::abs(next.y - c.y) <= 3) {
      fl_font(widget->labelfont(), widget->labelsize());
      int ey = du.py(next.y), eh = du.ph(next.y, next.h);
      Y = ey + (eh - fl_height()) / 2;
      H = std::max(H, fl_height());
    }
  }
  if (c.def.type == ControlType::Line) {
    auto *shape = static_cast<Shape *>(widget);
    int x2 = du.px(c.x + c.w), y2 = du.py(c.y + c.h);
    shape->flip = (x2 < X) != (y2 < Y);
    X = std::min(X, x2);
    Y = std::min(Y, y2);
    W = std::max(2, std::abs(x2 - du.px(c.x)) + 1);
    H = std::max(2, std::abs(y2 - du.py(c.y)) + 1);
  }
  W = std::max(W, 1);
  H = std::max(H, 1);
  if (widget->x() != X || widget->y() != Y || widget->w() != W || widget->h() != H) {
    widget->resize(X, Y, W, H);
    window->redraw();  // what the control uncovered
  }
}

void WindowState::syncRows(Control &c, Slot &slot) {
  size_t rows = model.rows(c);
  long selected = c.selected;
  if (c.def.drop) {
    auto *choice = static_cast<Fl_Choice *>(slot.widget);
    slot.labels.clear();
    for (size_t r = 1; r <= rows; ++r) slot.labels.push_back(menuLabel(model.rowText(c, r)));
    slot.menu.assign(rows + 1, Fl_Menu_Item{});
    for (size_t r = 0; r < rows; ++r) slot.menu[r].text = slot.labels[r].c_str();
    choice->menu(slot.menu.data());
    if (selected >= 1 && size_t(selected) <= rows) choice->value(int(selected - 1));
    else choice->value(static_cast<const Fl_Menu_Item *>(nullptr));
    choice->redraw();
    return;
  }
  auto *browser = static_cast<Browser *>(slot.widget);
  const std::vector<ListColumn> &columns = c.def.columns;
  slot.columns.clear();
  std::vector<int> borders;
  int right = 0;
  for (const ListColumn &col : columns) {
    slot.columns.push_back(du.pw(right, col.width));
    right += col.width;
    if (col.right_border) borders.push_back(du.px(right));
  }
  slot.columns.push_back(0);
  browser->format(columns.empty() ? 0 : du.px(columns[0].indent), std::move(borders));
  browser->column_widths(slot.columns.data());
  browser->column_char('\t');
  int top = browser->topline();
  browser->clear();
  for (size_t r = 1; r <= rows; ++r) browser->add(("@." + model.rowText(c, r)).c_str());
  browser->topline(top);
  if (selected >= 1 && size_t(selected) <= rows) {
    browser->value(int(selected));
    if (!browser->displayed(int(selected))) browser->middleline(int(selected));
  } else {
    browser->deselect();
  }
}

void WindowState::syncControl(Control &c, Slot &slot) {
  Fl_Widget *widget = slot.widget;
  if (widget == nullptr) return;
  // What a person sees of the control depends on its parents too: checked on every pass.
  bool visible = model.visible(c), enabled = model.enabled(c);
  if (visible != (widget->visible() != 0)) visible ? widget->show() : widget->hide();
  if (enabled != (widget->active() != 0)) enabled ? widget->activate() : widget->deactivate();
  if (c.def.type == ControlType::Radio) {
    const Control *option = model.byFeq(c.def.parent);
    int chosen = option != nullptr && option->selected == c.def.radio ? 1 : 0;
    auto *radio = static_cast<Fl_Round_Button *>(widget);
    if (radio->value() != chosen) radio->value(chosen);
  }
  bool queue_moved = c.def.type == ControlType::List && c.bind.queue != nullptr &&
                     c.bind.queue->generation() != slot.queue_generation;
  if (slot.revision == c.revision && !queue_moved) {
    shiftToggle(c, slot);
    return;
  }
  slot.revision = c.revision;
  switch (c.def.type) {
    case ControlType::Image:
      static_cast<ImageBox *>(widget)->picture(picture(c.text));
      break;
    case ControlType::Entry:
    case ControlType::Text: {
      auto *input = static_cast<Fl_Input_ *>(widget);
      std::string shown = toWidget(c.contents);
      if (shown != input->value()) {
        input->value(shown.c_str());
        if (c.text_selected && model.focus == c.def.feq) input->position(input->size(), 0);
      }
      break;
    }
    case ControlType::Check: {
      auto *check = static_cast<Fl_Check_Button *>(widget);
      if (check->value() != int(c.checked)) check->value(c.checked);
      break;
    }
    case ControlType::List:
      if (c.bind.queue != nullptr) slot.queue_generation = c.bind.queue->generation();
      syncRows(c, slot);
      break;
    default:
      break;
  }
  if (c.labelled()) {
    std::string text = labelText(c.text);
    if (widget->label() == nullptr || text != widget->label()) {
      widget->copy_label(text.c_str());
      window->redraw();  // a shorter text leaves the old one behind otherwise
    }
  }
  place(c, slot);
  shiftToggle(c, slot);
  redrawControl(widget);
}

// A check box or radio whose box would be drawn on a picture shown before it (the pictures of
// ZOV_DLG2's options, whose check boxes start inside them) has the box moved to the picture's
// right, where the text's leading blanks leave room for it.
void WindowState::shiftToggle(Control &c, Slot &slot) {
  if (c.def.type != ControlType::Check && c.def.type != ControlType::Radio) return;
  const ToggleBox at = toggleBox(*slot.widget);
  int gap = std::max(2, at.size / 4), shift = 0;
  for (size_t i = 0; i < c.index; ++i) {
    const Control &p = model.controls[i];
    const Fl_Widget *picture = slots_[i].widget;
    if (p.def.type != ControlType::Image || picture == nullptr || picture->w() <= 1 || !model.visible(p)) continue;
    int left = at.x + shift;
    bool covered = left < picture->x() + picture->w() && left + at.size > picture->x() &&
                   at.y < picture->y() + picture->h() && at.y + at.size > picture->y();
    if (covered) shift = picture->x() + picture->w() + gap - at.x;
  }
  if (c.def.type == ControlType::Check) static_cast<CheckBox *>(slot.widget)->shift(shift);
  else static_cast<Radio *>(slot.widget)->shift(shift);
}

// A widget without a background of its own (a text, a check box, a frame) is redrawn together
// with what lies behind it: drawn alone, its text would be drawn over itself and look bold.
void WindowState::redrawControl(Fl_Widget *widget) {
  if (widget->box() == FL_NO_BOX && window->shown())
    window->damage(FL_DAMAGE_ALL, widget->x(), widget->y(), widget->w(), widget->h());
  else
    widget->redraw();
}

// One line of the window font, with the box's frame and a little room.
int WindowState::statusHeight() const {
  fl_font(font.face, font.size);
  return fl_height() + 2 * std::max(2, int(std::lround(2 * scale)));
}

// The status line as the model says (the program's status text, else the focused control's
// message); empty for a control without one.
void WindowState::syncStatus() {
  std::string text = labelText(model.statusLine());
  if (text != status_text_) {
    status_text_ = text;
    status->copy_label(text.empty() ? nullptr : (" " + text).c_str());
    status->redraw();
  }
  noteStatus(status_text_);
}

void WindowState::sync() {
  syncing = true;
  if (window_revision_ != model.revision) {
    window_revision_ = model.revision;
    if (title_ != model.title) {
      title_ = model.title;
      window->copy_label(title_.c_str());
    }
    int W = std::max(1, du.px(model.w)), H = std::max(1, du.py(model.h)) + statusHeight();
    int X = window->x(), Y = window->y();
    if (model.x) X = du.px(*model.x);
    if (model.y) Y = du.py(*model.y);
    if (!window->shown()) {
      // Centred over the window it is modal over, or on the screen.
      int sx, sy, sw, sh;
      Fl::screen_xywh(sx, sy, sw, sh);
      WindowState *owner = backend.stateOf(model.owner);
      if (owner != nullptr && owner->window && owner->window->shown()) {
        sx = owner->window->x();
        sy = owner->window->y();
        sw = owner->window->w();
        sh = owner->window->h();
      }
      if (!model.x) X = sx + (sw - W) / 2;
      if (!model.y) Y = sy + (sh - H) / 2;
    }
    if (X != window->x() || Y != window->y() || W != window->w() || H != window->h()) window->resize(X, Y, W, H);
    status->resize(0, H - statusHeight(), W, statusHeight());
  }
  for (Control &c : model.controls) syncControl(c, slots_[c.index]);
  // A new focus, or an OPTION with the focus whose selection moved to another radio.
  Fl_Widget *widget = focusWidget(model.focus);
  if (model.focus != applied_focus_ || widget != applied_widget_) {
    applied_focus_ = model.focus;
    applied_widget_ = widget;
    applyFocus(widget);
    selectText(model.byFeq(model.focus), widget);
  }
  syncStatus();
  syncing = false;
}

}  // namespace zovrt::fltk
