// In-memory dialog templates (see dialog_template.h): the DLGTEMPLATEEX header, its font, then each
// DLGITEMTEMPLATEEX on a DWORD boundary.
#include "runtime/ui/win32/dialog_template.h"

#include <algorithm>
#include <cstring>

namespace zovrt::win32 {
namespace {

// Appends values as raw bytes in call order, so the order of calls is the template's layout;
// padding comes from align() alone.
class Writer {
 public:
  void word(WORD v) { put(&v, sizeof v); }
  void dword(DWORD v) { put(&v, sizeof v); }
  void shortv(short v) { put(&v, sizeof v); }
  void byte(BYTE v) { put(&v, sizeof v); }
  // The characters and then a zero word; an empty text is that zero word alone.
  void text(const std::wstring &s) {
    put(s.data(), s.size() * sizeof(wchar_t));
    word(0);
  }
  // Pads with zero bytes to a multiple of four: 30 bytes become 32, and 32 stay 32.
  void align() {
    while (bytes_.size() % sizeof(DWORD) != 0) bytes_.push_back(0);
  }
  // Aligning first makes the byte count divide evenly, so the copy exactly fills the DWORD
  // storage.
  std::vector<DWORD> finish() {
    align();
    std::vector<DWORD> out(bytes_.size() / sizeof(DWORD));
    std::memcpy(out.data(), bytes_.data(), bytes_.size());
    return out;
  }

 private:
  void put(const void *p, size_t n) {
    const auto *b = static_cast<const unsigned char *>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  std::vector<unsigned char> bytes_;
};

}  // namespace

std::vector<DWORD> buildTemplate(const DialogLayout &layout) {
  Writer out;
  // The header's item count is a WORD; the loop below stops at the same capped number, so header
  // and items agree.
  size_t count = std::min<size_t>(layout.items.size(), 0xFFFF);
  out.word(1);       // dlgVer
  out.word(0xFFFF);  // signature: the extended template
  out.dword(0);      // helpID
  out.dword(layout.ex_style);
  // This flag tells Windows that the font fields follow the title; without it they would be read
  // as items.
  out.dword(layout.style | DS_SETFONT);
  out.word(WORD(count));
  out.shortv(layout.x);
  out.shortv(layout.y);
  out.shortv(layout.w);
  out.shortv(layout.h);
  out.word(0);  // no menu
  out.word(0);  // the dialog class
  out.text(layout.title);
  out.word(layout.points);
  out.word(layout.weight);
  out.byte(FALSE);  // italic
  out.byte(DEFAULT_CHARSET);
  out.text(layout.face);
  for (size_t i = 0; i < count; ++i) {
    const DialogItem &item = layout.items[i];
    // The title, face and item texts vary in length, so the bytes before an item can end off a
    // DWORD boundary.
    out.align();
    out.dword(0);  // helpID
    out.dword(item.ex_style);
    out.dword(item.style);
    out.shortv(item.x);
    out.shortv(item.y);
    out.shortv(item.w);
    out.shortv(item.h);
    out.dword(item.id);
    // Marks the next word as a class atom instead of the first character of a class name.
    out.word(0xFFFF);
    out.word(WORD(item.cls));
    out.text(item.text);
    out.word(0);  // no creation data
  }
  return out.finish();
}

}  // namespace zovrt::win32
