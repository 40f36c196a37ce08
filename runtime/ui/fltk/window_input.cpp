// The focus of a window's widgets and the user's actions they report (see window_state.h): each
// turned into the runtime's input functions, then the widgets brought back in step with the model.
#include "runtime/ui/fltk/window_state.h"

#include <FL/Fl_Input_.H>

namespace zovrt::fltk {

// The widget that shows control feq's focus: the control's own, or for an OPTION its selected
// radio (the first radio when none is selected, or when the selected one is hidden or disabled).
// nullptr when no widget of it can take the focus now.
Fl_Widget *WindowState::focusWidget(int feq) {
  Control *c = model.byFeq(feq);
  if (c == nullptr) return nullptr;
  auto usable = [](Fl_Widget *widget) { return widget != nullptr && widget->visible() && widget->active(); };
  if (c->def.type != ControlType::Option) {
    Fl_Widget *widget = slots_[c->index].widget;
    return usable(widget) ? widget : nullptr;
  }
  std::vector<const Control *> radios = model.radios(*c);
  if (c->selected >= 1 && size_t(c->selected) <= radios.size()) {
    Fl_Widget *widget = slots_[radios[size_t(c->selected - 1)]->index].widget;
    if (usable(widget)) return widget;
  }
  for (const Control *radio : radios)
    if (Fl_Widget *widget = slots_[radio->index].widget; usable(widget)) return widget;
  return nullptr;
}

// Gives widget the FLTK focus without reporting it back as the user's move (the model already
// has it: an OPTION keeps the focus itself while its radio shows it).
void WindowState::applyFocus(Fl_Widget *widget) {
  if (widget == nullptr || Fl::focus() == widget) return;
  bool was_syncing = syncing;
  syncing = true;
  widget->take_focus();
  syncing = was_syncing;
}

// The focus the program set wins over one FLTK moved on its own after the last sync: a button
// takes the focus when pressed, before its callback reports the press, and a drop-down list or a
// browser takes it on a click without telling its widget.
void WindowState::holdFocus() {
  Fl_Widget *widget = focusWidget(model.focus);
  if (widget == nullptr || Fl::focus() == widget) return;
  // A control the model does not follow (no field equate) keeps a focus the user gave it.
  for (Control &c : model.controls)
    if (c.def.feq == 0 && slots_[c.index].widget != nullptr && slots_[c.index].widget == Fl::focus()) return;
  applied_focus_ = model.focus;
  applied_widget_ = widget;
  applyFocus(widget);
}

Control *WindowState::focusedControl() {
  Fl_Widget *focus = Fl::focus();
  for (Control &c : model.controls)
    if (focus != nullptr && slots_[c.index].widget == focus) return &c;
  return nullptr;
}

void WindowState::focused(size_t index) {
  if (syncing) return;
  Control &c = model.controls[index];
  if (c.def.feq == 0) return;
  input::focus(model, c);
  applied_focus_ = model.focus;
  applied_widget_ = focusWidget(model.focus);
}

void WindowState::focusAfter(size_t index) {
  for (size_t i = index + 1; i < model.controls.size(); ++i) {
    Fl_Widget *widget = slots_[i].widget;
    if (widget != nullptr && model.controls[i].takesFocus() && widget->visible() && widget->active() &&
        widget->take_focus())
      return;
  }
}

// Enter and Escape: the entry being edited is accepted first, as leaving it for the button would.
void WindowState::enterKey() {
  if (Control *c = focusedControl(); c != nullptr && (c->def.type == ControlType::Entry || c->def.type == ControlType::Text))
    input::accept(model, *c);
  input::key(model, "Enter");
}

void WindowState::escapeKey() { input::key(model, "Escape"); }

void WindowState::closeBox() { input::close(model); }

// An arrow key on a radio: the next or previous radio of its option group that a person can
// choose (round the group), chosen as by a click.
void WindowState::stepRadio(size_t index, int step) {
  Control &c = model.controls[index];
  Control *option = model.byFeq(c.def.parent);
  if (option == nullptr) return;
  std::vector<const Control *> radios = model.radios(*option);
  size_t n = radios.size(), i = size_t(c.def.radio - 1);
  if (c.def.radio < 1 || i >= n) return;
  for (size_t k = 1; k < n; ++k) {
    const Control *next = radios[(i + n + (step > 0 ? k : n - k)) % n];
    if (model.visible(*next) && model.enabled(*next)) {
      input::click(model, model.controls[next->index]);
      sync();
      return;
    }
  }
}

// A key moved a list's selection (a drop-down list stays closed).
void WindowState::selectRow(size_t index, long row) {
  if (syncing) return;
  input::select(model, model.controls[index], row);
  sync();
}

void WindowState::activated(size_t index, Fl_Widget *widget) {
  if (syncing) return;
  Control &c = model.controls[index];
  switch (c.def.type) {
    case ControlType::Button:
    case ControlType::Check:
    case ControlType::Radio:
      input::click(model, c);
      break;
    case ControlType::Entry:
    case ControlType::Text:
      input::edit(model, c, toModel(static_cast<Fl_Input_ *>(widget)->value()));
      break;
    case ControlType::List:
      if (c.def.drop) {
        int row = static_cast<Fl_Choice *>(widget)->value() + 1;
        if (row >= 1) input::pick(model, c, row);
      } else {
        int row = static_cast<Browser *>(widget)->value();
        if (row < 1) break;
        // FLTK reports a double click when the second click is released.
        if (Fl::event_clicks() > 0 && Fl::event() == FL_RELEASE) input::doubleClick(model, c, row);
        else if (row != c.selected) input::pick(model, c, row);
      }
      break;
    default:
      break;
  }
  // The model may have refused or changed the action (a cut text, a radio of another group).
  sync();
}

}  // namespace zovrt::fltk
