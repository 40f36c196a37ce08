// The window resource loader: parses a module's JSON window definitions (resource-format.md) into
// WindowDef / ControlDef and checks them, so that a broken definition is rejected with one sentence
// at start-up instead of surfacing in a user's dialog.
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "runtime/window/model.h"

namespace zovrt {
namespace {

using nlohmann::json;

struct TypeName {
  ControlType type;
  const char *name;
};
constexpr TypeName kTypeNames[] = {
    {ControlType::Panel, "PANEL"},   {ControlType::Image, "IMAGE"},   {ControlType::Text, "TEXT"},
    {ControlType::Option, "OPTION"}, {ControlType::Radio, "RADIO"},   {ControlType::List, "LIST"},
    {ControlType::Button, "BUTTON"}, {ControlType::Check, "CHECK"},   {ControlType::Prompt, "PROMPT"},
    {ControlType::String, "STRING"}, {ControlType::Entry, "ENTRY"},   {ControlType::Line, "LINE"},
    {ControlType::Box, "BOX"},       {ControlType::Group, "GROUP"},
};

// Positions and sizes beyond this are not a dialog layout but a damaged resource.
constexpr int kMaxUnits = 32767;

// The loader reports its first fault through this exception, caught once in
// validateWindowResource; it never leaves this file.
struct Fault {
  std::string text;
};

[[noreturn]] void fail(const std::string &where, const std::string &what) { throw Fault{where + ": " + what}; }

std::string str(const json &obj, const char *key, const std::string &where) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return {};
  if (!it->is_string()) fail(where, std::string("\"") + key + "\" must be a text");
  return it->get<std::string>();
}

bool flag(const json &obj, const char *key, const std::string &where) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return false;
  if (!it->is_boolean()) fail(where, std::string("\"") + key + "\" must be true or false");
  return it->get<bool>();
}

int number(const json &v, const std::string &where, const char *what, int lo, int hi) {
  if (!v.is_number_integer()) fail(where, std::string(what) + " must be a whole number");
  long long n = v.get<long long>();
  if (n < lo || n > hi) fail(where, std::string(what) + " is out of range");
  return static_cast<int>(n);
}

Rgb colour(const json &v, const std::string &where, const char *what) {
  if (!v.is_array() || v.size() != 3) fail(where, std::string(what) + " must be [r, g, b]");
  Rgb c;
  c.r = static_cast<uint8_t>(number(v[0], where, what, 0, 255));
  c.g = static_cast<uint8_t>(number(v[1], where, what, 0, 255));
  c.b = static_cast<uint8_t>(number(v[2], where, what, 0, 255));
  return c;
}

Font font(const json &obj, const Font &base, const std::string &where, bool *given) {
  Font f = base;
  auto it = obj.find("font");
  if (given) *given = false;
  if (it == obj.end() || it->is_null()) return f;
  if (!it->is_object()) fail(where, "\"font\" must be an object");
  if (given) *given = true;
  const json &fo = *it;
  if (fo.contains("face")) {
    if (!fo["face"].is_string() || fo["face"].get<std::string>().empty()) fail(where, "the font face must be a text");
    f.face = fo["face"].get<std::string>();
  }
  if (fo.contains("size")) f.size = number(fo["size"], where, "the font size", 1, 200);
  if (fo.contains("weight")) f.weight = number(fo["weight"], where, "the font weight", 100, 900);
  if (fo.contains("color")) f.color = colour(fo["color"], where, "the font colour");
  return f;
}

// Natural sizes, estimated in dialog units from the text (a character is 4 units wide on average,
// a line 8 high); a backend with real font metrics measures again.
int textUnits(const std::string &text) {
  int longest = 0, run = 0;
  for (char ch : text) {
    if (ch == '\n') {
      longest = std::max(longest, run);
      run = 0;
    } else if (ch != '&' && ch != '\r') {
      ++run;
    }
  }
  return std::max(longest, run) * 4;
}
int lineCount(const std::string &text) {
  int n = 1;
  for (char ch : text) n += ch == '\n';
  return n;
}

void naturalSize(ControlDef &c) {
  // A 32x32 icon with an 8-point font of 6x13 pixel characters: 32 / 1.5 and 32 / 1.625 units.
  if (c.w_kind == SizeKind::Icon) c.w = 21;
  if (c.h_kind == SizeKind::Icon) c.h = 20;
  int extra = (c.type == ControlType::Check || c.type == ControlType::Radio) ? 12
              : c.type == ControlType::Button                               ? 8
                                                                             : 0;
  if (c.w_kind == SizeKind::Natural) c.w = textUnits(c.text) + extra;
  if (c.h_kind == SizeKind::Natural) c.h = (c.type == ControlType::Button ? 14 : std::max(10, 8 * lineCount(c.text)));
}

void position(const json &at, ControlDef &c, const std::string &where) {
  if (!at.is_array() || at.size() != 4) fail(where, "\"at\" needs x, y, w and h");
  c.x = number(at[0], where, "x", -kMaxUnits, kMaxUnits);
  c.y = number(at[1], where, "y", -kMaxUnits, kMaxUnits);
  auto size = [&](const json &v, int *out, SizeKind *kind, const char *what) {
    if (v.is_string()) {
      std::string s = v.get<std::string>();
      if (s == "default") {
        *kind = SizeKind::Natural;
      } else if (s == "icon") {
        *kind = SizeKind::Icon;
      } else {
        fail(where, std::string(what) + " must be a number, \"default\" or \"icon\"");
      }
      return;
    }
    *out = number(v, where, what, 0, kMaxUnits);
  };
  size(at[2], &c.w, &c.w_kind, "the width");
  size(at[3], &c.h, &c.h_kind, "the height");
  if ((c.w_kind == SizeKind::Icon || c.h_kind == SizeKind::Icon) && c.type != ControlType::Image)
    fail(where, "only an IMAGE can take its picture's size");
}

ControlDef control(const json &cj, const WindowDef &w, size_t i) {
  std::string where = "window " + w.name + " control " + std::to_string(i + 1);
  if (!cj.is_object()) fail(where, "is not an object");
  ControlDef c;
  std::string type = str(cj, "type", where);
  if (!parseControlType(type, &c.type)) fail(where, "unknown type \"" + type + "\"");
  if (cj.contains("feq") && !cj["feq"].is_null()) c.feq = number(cj["feq"], where, "the field equate", 0, 0xFFFF);
  c.use = str(cj, "use", where);
  if (!c.use.empty()) where += " (" + c.use + ")";
  if (!c.use.empty() && c.use[0] != '?') fail(where, "a use name begins with \"?\"");
  c.text = str(cj, "text", where);
  c.tip = str(cj, "tip", where);
  c.msg = str(cj, "msg", where);
  c.format = str(cj, "format", where);
  c.picture = str(cj, "picture", where);
  c.font = font(cj, w.font, where, &c.own_font);
  c.hidden = flag(cj, "hidden", where);
  c.disabled = flag(cj, "disabled", where);
  c.is_default = flag(cj, "default", where);
  c.is_escape = flag(cj, "escape", where);
  c.drop = flag(cj, "drop", where);
  if (cj.contains("parent") && !cj["parent"].is_null()) c.parent = number(cj["parent"], where, "the parent", 1, 0xFFFF);
  if (cj.contains("color")) c.color = colour(cj["color"], where, "\"color\"");
  if (cj.contains("fill")) c.fill = colour(cj["fill"], where, "\"fill\"");
  auto at = cj.find("at");
  if (at == cj.end() || at->is_null()) {
    if (c.type != ControlType::Group) fail(where, "has no position (\"at\")");
    c.has_at = false;
  } else {
    position(*at, c, where);
  }
  if (c.type == ControlType::Image && c.text.empty()) fail(where, "an IMAGE needs its picture name in \"text\"");
  if ((c.is_default || c.is_escape) && c.type != ControlType::Button)
    fail(where, "only a BUTTON can be the default or the Escape button");
  if (c.type == ControlType::List && !c.format.empty() && !parseListFormat(c.format, &c.columns))
    fail(where, "the list format \"" + c.format + "\" cannot be read");
  if (c.type == ControlType::Entry && !parsePicture(c.picture, &c.field_picture))
    fail(where, "the picture \"" + c.picture + "\" cannot be read (a text \"@S30\" or a number \"@N4\")");
  naturalSize(c);
  return c;
}

WindowDef window(const json &wj, size_t i, const std::set<std::string> &names) {
  std::string where = "window " + std::to_string(i + 1);
  if (!wj.is_object()) fail(where, "is not an object");
  WindowDef w;
  w.name = str(wj, "name", where);
  if (w.name.empty()) fail(where, "has no name");
  if (names.count(w.name)) fail("window " + w.name, "is defined twice");
  where = "window " + w.name;
  w.title = str(wj, "title", where);
  w.font = font(wj, Font{}, where, nullptr);
  auto at = wj.find("at");
  if (at != wj.end() && !at->is_null()) {
    if (!at->is_array() || at->size() != 4) fail(where, "\"at\" needs x, y, w and h");
    auto coord = [&](const json &v, const char *what) -> std::optional<int> {
      if (v.is_string() && v.get<std::string>() == "default") return std::nullopt;
      return number(v, where, what, -kMaxUnits, kMaxUnits);
    };
    w.x = coord((*at)[0], "x");
    w.y = coord((*at)[1], "y");
    w.w = number((*at)[2], where, "the width", 1, kMaxUnits);
    w.h = number((*at)[3], where, "the height", 1, kMaxUnits);
  } else {
    w.w = 200;
    w.h = 100;
  }
  auto cs = wj.find("controls");
  if (cs == wj.end() || !cs->is_array() || cs->empty()) fail(where, "has no controls");
  std::unordered_map<int, ControlType> feqs;
  std::set<std::string> uses;
  int defaults = 0, escapes = 0;
  for (size_t k = 0; k < cs->size(); ++k) {
    ControlDef c = control((*cs)[k], w, k);
    if (c.feq != 0 && !feqs.emplace(c.feq, c.type).second)
      fail(where, "field equate " + std::to_string(c.feq) + " is used twice");
    if (!c.use.empty() && !uses.insert(c.use).second) fail(where, "use name " + c.use + " is used twice");
    defaults += c.is_default;
    escapes += c.is_escape;
    w.controls.push_back(std::move(c));
  }
  if (defaults > 1) fail(where, "has more than one default button");
  if (escapes > 1) fail(where, "has more than one Escape button");
  for (const ControlDef &c : w.controls) {
    std::string cw = where + " control " + (c.use.empty() ? std::to_string(c.feq) : c.use);
    if (c.type == ControlType::Radio && c.parent == 0) fail(cw, "a RADIO needs its OPTION as parent");
    if (c.parent == 0) continue;
    auto p = feqs.find(c.parent);
    if (p == feqs.end()) fail(cw, "its parent " + std::to_string(c.parent) + " is not in the window");
    if (c.type == ControlType::Radio ? p->second != ControlType::Option
                                     : (p->second != ControlType::Group && p->second != ControlType::Option))
      fail(cw, "its parent must be an OPTION (for a RADIO) or a GROUP");
    if (c.parent == c.feq) fail(cw, "cannot be its own parent");
  }
  // A RADIO's number in its OPTION: the OPTION's value that selects it.
  std::unordered_map<int, int> radios_of;
  for (ControlDef &c : w.controls)
    if (c.type == ControlType::Radio) c.radio = ++radios_of[c.parent];
  // Parents form trees: following them up from any control never comes back to it.
  std::unordered_map<int, int> parent_of;
  for (const ControlDef &c : w.controls)
    if (c.feq != 0) parent_of[c.feq] = c.parent;
  for (const ControlDef &c : w.controls) {
    int p = c.parent;
    for (size_t steps = 0; p != 0 && steps <= w.controls.size(); ++steps) {
      if (p == c.feq) fail(where + " control " + (c.use.empty() ? std::to_string(c.feq) : c.use), "is among its own parents");
      auto it = parent_of.find(p);
      p = it == parent_of.end() ? 0 : it->second;
    }
  }
  // A GROUP without a position spans its members.
  for (ControlDef &g : w.controls) {
    if (g.has_at) continue;
    bool any = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const ControlDef &m : w.controls) {
      if (m.parent != g.feq || g.feq == 0 || !m.has_at) continue;
      if (!any) {
        x0 = m.x, y0 = m.y, x1 = m.x + m.w, y1 = m.y + m.h;
        any = true;
      } else {
        x0 = std::min(x0, m.x), y0 = std::min(y0, m.y);
        x1 = std::max(x1, m.x + m.w), y1 = std::max(y1, m.y + m.h);
      }
    }
    g.x = x0, g.y = y0, g.w = x1 - x0, g.h = y1 - y0;
  }
  return w;
}

}  // namespace

const char *controlTypeName(ControlType type) {
  for (const TypeName &t : kTypeNames)
    if (t.type == type) return t.name;
  return "?";
}

bool parseControlType(const std::string &name, ControlType *type) {
  for (const TypeName &t : kTypeNames) {
    if (name == t.name) {
      *type = t.type;
      return true;
    }
  }
  return false;
}

const WindowDef *Resource::find(const std::string &name) const {
  for (const WindowDef &w : windows)
    if (w.name == name) return &w;
  return nullptr;
}

bool parsePicture(const std::string &text, FieldPicture *picture) {
  *picture = FieldPicture{};
  if (text.empty()) return true;
  size_t i = 2, n = text.size();
  if (n < 3 || text[0] != '@') return false;
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
  if (kind != 'S' && kind != 'N') return false;
  auto digits = [&](size_t *out) {
    size_t start = i, v = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
      v = v * 10 + size_t(text[i] - '0');
      if (v > Control::kUnboundLimit) return false;
      ++i;
    }
    *out = v;
    return i > start;
  };
  size_t width = 0, decimals = 0;
  if (kind == 'N' && text[i] == '-') ++i;  // a leading sign may be shown
  if (!digits(&width) || width == 0) return false;
  // A number's decimals are part of its width: "@N7.2" is 7 characters, the point included.
  if (kind == 'N' && i < n && text[i] == '.') {
    ++i;
    if (!digits(&decimals) || decimals + 1 > width) return false;
  }
  if (i != n) return false;
  picture->kind = kind == 'S' ? FieldPicture::Kind::Text : FieldPicture::Kind::Number;
  picture->width = width;
  return true;
}

bool parseListFormat(const std::string &format, std::vector<ListColumn> *columns) {
  columns->clear();
  size_t i = 0, n = format.size();
  auto digits = [&](int *out) {
    size_t start = i;
    long v = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(format[i]))) {
      v = v * 10 + (format[i] - '0');
      if (v > kMaxUnits) return false;
      ++i;
    }
    *out = static_cast<int>(v);
    return i > start;
  };
  while (i < n) {
    ListColumn col;
    if (!digits(&col.width)) return false;
    if (i >= n) return false;
    char a = static_cast<char>(std::toupper(static_cast<unsigned char>(format[i])));
    if (a != 'L' && a != 'R' && a != 'C' && a != 'D') return false;
    col.align = a;
    ++i;
    if (i < n && format[i] == '(') {
      ++i;
      if (!digits(&col.indent) || i >= n || format[i] != ')') return false;
      ++i;
    }
    while (i < n && format[i] != '@') {
      char m = static_cast<char>(std::toupper(static_cast<unsigned char>(format[i])));
      if (m == '|') {
        col.right_border = true;
      } else if (m == 'M') {
        col.resizable = true;
      } else if (m == '_' || m == 'Y' || m == 'F' || m == 'T' || m == '*' || m == 'I' || m == 'P' || m == 'Z' ||
                 m == '~' || m == '[' || m == ']') {
        // other column modifiers (underline, colour, tree ...) are accepted and not shown
        if (m == '~') {  // a heading text "~Head~"
          size_t end = format.find('~', i + 1);
          if (end == std::string::npos) return false;
          i = end;
        }
      } else {
        return false;
      }
      ++i;
    }
    if (i >= n) return false;  // every column ends with its picture "@...@"
    size_t end = format.find('@', i + 1);
    if (end == std::string::npos) return false;
    col.picture = format.substr(i, end - i);
    if (!parsePicture(col.picture, &col.field_picture)) return false;
    i = end + 1;
    columns->push_back(std::move(col));
  }
  return !columns->empty();
}

std::shared_ptr<const Resource> validateWindowResource(const char *data, size_t size, std::string *error) {
  std::string dummy;
  std::string &err = error ? *error : dummy;
  err.clear();
  if (data == nullptr || size == 0) {
    err = "the window resource is empty";
    return nullptr;
  }
  json doc;
  try {
    doc = json::parse(data, data + size);
  } catch (const json::exception &e) {  // parse_error, and out_of_range for a number like 2e2077
    err = std::string("the window resource is not valid JSON (") + e.what() + ")";
    return nullptr;
  }
  try {
    if (!doc.is_object() || !doc.contains("windows") || !doc["windows"].is_array())
      fail("the window resource", "has no \"windows\" list");
    auto res = std::make_shared<Resource>();
    std::set<std::string> names;
    const json &ws = doc["windows"];
    for (size_t i = 0; i < ws.size(); ++i) {
      WindowDef w = window(ws[i], i, names);
      names.insert(w.name);
      res->windows.push_back(std::move(w));
    }
    return res;
  } catch (const Fault &f) {
    err = f.text;
  } catch (const json::exception &e) {
    err = std::string("the window resource is damaged (") + e.what() + ")";
  }
  return nullptr;
}

}  // namespace zovrt
