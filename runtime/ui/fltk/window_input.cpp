// The focus of a window's widgets and the user's actions they and the keyboard report (see
// window_state.h): each turned into the runtime's input functions, then the widgets brought back in
// step with the model.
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

// An ENTRY or TEXT whose text the rules selected (the focus came by the keyboard or the program)
// shows it selected, so that typing replaces it.
void WindowState::selectText(const Control *c, Fl_Widget *widget) {
  if (c == nullptr || widget == nullptr || !c->text_selected) return;
  if (c->def.type != ControlType::Entry && c->def.type != ControlType::Text) return;
  auto *input = static_cast<Fl_Input_ *>(widget);
  input->position(input->size(), 0);
}

void WindowState::focused(size_t index) {
  if (syncing) return;
  Control &c = model.controls[index];
  // The window getting the display's focus back gives its widget the focus again: no move.
  if (c.def.feq == 0 || c.def.feq == model.focus) return;
  input::focus(model, c);
  applied_focus_ = model.focus;
  applied_widget_ = focusWidget(model.focus);
}

void WindowState::closeBox() { input::close(model); }

// The keys: the runtime's rules first. A key they leave to the focused ENTRY or TEXT goes to its
// widget alone (its editing and caret), not to FLTK's own focus moves and shortcuts; a key the
// rules have no name for is the text control's too (a dead key, a control letter), and nothing
// elsewhere.
int WindowState::keyPressed(const input::Key *key, uint64_t time) {
  Control *focused = model.byFeq(model.focus);
  bool text = focused != nullptr && (focused->def.type == ControlType::Entry || focused->def.type == ControlType::Text);
  int r = key != nullptr ? input::key(model, *key, time) : text ? input::kOwnKey : 0;
  if (r == input::kOwnKey) {
    if (Fl_Widget *widget = Fl::focus(); widget != nullptr && widget->window() == window.get()) widget->handle(FL_KEYBOARD);
    return 1;
  }
  sync();
  if (Control *c = model.byFeq(model.focus); c != nullptr && c->dropped) openDrop(*c);
  return 1;
}

// A drop-down list that the keys opened: its rows shown until one is picked (new selection, then
// accepted) or it closes without a pick.
void WindowState::openDrop(Control &c) {
  auto *list = dynamic_cast<DropList *>(slots_[c.index].widget);
  if (list == nullptr) {
    input::closeDrop(model, c);
    return;
  }
  int row = list->open();
  if (row >= 0) input::pick(model, c, row + 1);
  else input::closeDrop(model, c);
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
