// What the parts of the window runtime share among themselves (events and bindings, the runtime's
// own windows, the message box's text splitter). Not used outside runtime/.
#ifndef ZOV_RUNTIME_WINDOW_INTERNAL_H
#define ZOV_RUNTIME_WINDOW_INTERNAL_H

#include <string>
#include <vector>

#include "runtime/window/model.h"

namespace zovrt {

// The runtime's own window resource (checked once; null with *error set when damaged) and icons,
// embedded at build time from runtime/window/message.json, runtime/printer/printerdialog.json and
// runtime/window/icons/.
std::shared_ptr<const Resource> ownResource(std::string *error);
void ownIcons(const ModuleIcon **icons, size_t *count);

// Prepares one of the runtime's own windows, as pwopen does for a module's.
Window *prepareOwnWindow(const char *name, std::initializer_list<Bind> binds);

// Tells the window's backend that c (nullptr: the window or several controls) changed, bumping
// its revision.
void changed(Window &w, Control *c);

// Queues an event for the window (input functions and POST).
void queueEvent(Window &w, int event, int feq);

// The program gives c the focus (SELECT, and the window opening on it): an ENTRY's or TEXT's text
// is selected, so that typing replaces it (runtime/window/input.cpp).
void focusByProgram(Window &w, Control &c);

// Bound values. valueText: the bound field as text (up to its first NUL, trailing blanks removed)
// for ENTRY/TEXT, "1"/"0" for CHECK; "" when unbound. display: the control shows its bound value.
// store: the control's contents are written to its bound value.
std::string valueText(const Control &c);
void displayControl(Window &w, Control &c);
void storeControl(Window &w, Control &c);

// Splits a message box text into its lines: every "|" starts a new line.
std::vector<std::string> splitMessageText(const std::string &text);

}  // namespace zovrt

#endif
