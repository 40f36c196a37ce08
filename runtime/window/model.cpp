// The window model's lookups: controls by field equate and use name, what a person sees of a
// control (visibility and enabled state through its parents), a list's rows through its format,
// and the icon-group rule for pictures.
#include "runtime/window/model.h"

#include <cctype>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "runtime/common/field.h"
#include "runtime/common/text.h"

namespace zovrt {
namespace {

// A field through a column picture: a text picture ("@s100") keeps up to its width of a text; a
// number is shown in decimal and never cut (a number cut short would read as another number).
// Trailing blanks are removed.
std::string showField(const std::string &entry, const zov_field &f, const FieldPicture &picture) {
  if (f.offset > entry.size()) return {};
  const unsigned char *p = reinterpret_cast<const unsigned char *>(entry.data()) + f.offset;
  size_t avail = entry.size() - f.offset;
  std::string out;
  if (isNumber(f.type)) {
    if (avail < numberWidth(f.type)) return {};
    out = std::to_string(getNumber(p, f.type));
  } else {
    out.assign(textUpToNul(reinterpret_cast<const char *>(p), std::min<size_t>(f.width, avail)));
  }
  if (picture.kind == FieldPicture::Kind::Text && out.size() > picture.width) out.resize(picture.width);
  return withoutTrailingBlanks(out);
}

}  // namespace

bool Control::labelled() const {
  switch (def.type) {
    case ControlType::Prompt:
    case ControlType::String:
    case ControlType::Button:
    case ControlType::Check:
    case ControlType::Radio:
    case ControlType::Group:
    case ControlType::Option:
      return true;
    default:
      return false;
  }
}

bool Control::takesFocus() const {
  switch (def.type) {
    case ControlType::Entry:
    case ControlType::Text:
    case ControlType::List:
    case ControlType::Button:
    case ControlType::Check:
    case ControlType::Radio:
    case ControlType::Option:
      return true;
    default:
      return false;
  }
}

size_t Control::limit() const {
  size_t n = bind.addr != nullptr ? bind.size : kUnboundLimit;
  if (def.type == ControlType::Entry && def.field_picture.width > 0) n = std::min(n, def.field_picture.width);
  return n;
}

Window::Window(std::shared_ptr<const Resource> resource, const WindowDef &def, const ModuleIcon *icons,
               size_t icon_count)
    : resource_(std::move(resource)), def_(&def), icons_(icons), icon_count_(icon_count) {
  title = def.title;
  x = def.x;
  y = def.y;
  w = def.w;
  h = def.h;
  controls.reserve(def.controls.size());
  for (size_t i = 0; i < def.controls.size(); ++i) {
    Control c;
    c.def = def.controls[i];
    c.index = i;
    c.x = c.def.x;
    c.y = c.def.y;
    c.w = c.def.w;
    c.h = c.def.h;
    c.text = c.def.text;
    c.hidden = c.def.hidden;
    c.disabled = c.def.disabled;
    controls.push_back(std::move(c));
  }
}

Window::~Window() = default;

Control *Window::byFeq(int feq) {
  if (feq <= 0) return nullptr;
  for (Control &c : controls)
    if (c.def.feq == feq) return &c;
  return nullptr;
}
const Control *Window::byFeq(int feq) const { return const_cast<Window *>(this)->byFeq(feq); }

Control *Window::byUse(const char *use) {
  if (use == nullptr || *use == '\0') return nullptr;
  for (Control &c : controls)
    if (c.def.use == use) return &c;
  // Use names are written in capitals; a person typing them may not.
  for (Control &c : controls)
    if (strcasecmp(c.def.use.c_str(), use) == 0) return &c;
  return nullptr;
}
const Control *Window::byUse(const char *use) const { return const_cast<Window *>(this)->byUse(use); }

bool Window::visible(const Control &c) const {
  const Control *p = &c;
  for (int depth = 0; p && depth < 16; ++depth) {  // the loader forbids cycles; the bound is a guard
    if (p->hidden) return false;
    p = p->def.parent ? byFeq(p->def.parent) : nullptr;
  }
  return true;
}

bool Window::enabled(const Control &c) const {
  const Control *p = &c;
  for (int depth = 0; p && depth < 16; ++depth) {
    if (p->disabled) return false;
    p = p->def.parent ? byFeq(p->def.parent) : nullptr;
  }
  return true;
}

std::string Window::statusLine() const {
  if (!status.empty()) return status;
  const Control *c = byFeq(focus);
  return c != nullptr ? c->def.msg : std::string();
}

size_t Window::rows(const Control &c) const {
  if (c.def.type != ControlType::List || c.bind.queue == nullptr) return 0;
  return c.bind.queue->size();
}

std::string Window::rowText(const Control &c, size_t row) const {
  if (row == 0 || row > rows(c)) return {};
  const Queue &q = *c.bind.queue;
  const std::string &entry = q.entry(row);
  const zov_type *layout = q.layout();
  if (layout == nullptr || layout->count == 0 || layout->fields == nullptr) return {};
  // A list without a format shows its first field as it is.
  const std::vector<ListColumn> &cols = c.def.columns;
  if (cols.empty()) return showField(entry, layout->fields[0], FieldPicture{});
  std::string out;
  for (size_t k = 0; k < cols.size() && k < layout->count; ++k) {
    if (k) out += '\t';
    out += showField(entry, layout->fields[k], cols[k].field_picture);
  }
  return out;
}

std::vector<const Control *> Window::radios(const Control &option) const {
  std::vector<const Control *> out;
  if (option.def.type != ControlType::Option || option.def.feq == 0) return out;
  for (const Control &c : controls)
    if (c.def.type == ControlType::Radio && c.def.parent == option.def.feq) out.push_back(&c);
  return out;
}

const ModuleIcon *Window::icon(const std::string &picture) const {
  std::string group;
  size_t start = !picture.empty() && picture[0] == '~' ? 1 : 0;
  for (size_t i = start; i < picture.size(); ++i) {
    char ch = picture[i];
    group += ch == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  for (size_t i = 0; i < icon_count_; ++i)
    if (icons_[i].group && strcasecmp(icons_[i].group, group.c_str()) == 0) return &icons_[i];
  return nullptr;
}

}  // namespace zovrt
