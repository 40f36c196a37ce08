// Owners of the Win32 handles the backend makes: each is released with the call that matches the
// call that made it (DeleteObject, DestroyIcon, GlobalFree, DestroyWindow).
#ifndef ZOV_RUNTIME_UI_WIN32_HANDLES_H
#define ZOV_RUNTIME_UI_WIN32_HANDLES_H

#include <windows.h>

#include <memory>
#include <type_traits>

namespace zovrt::win32 {

struct GdiDelete {
  void operator()(void *h) const { DeleteObject(static_cast<HGDIOBJ>(h)); }
};
struct IconDestroy {
  void operator()(HICON h) const { DestroyIcon(h); }
};
struct GlobalRelease {
  void operator()(HGLOBAL h) const { GlobalFree(h); }
};
struct WindowDestroy {
  void operator()(HWND h) const { DestroyWindow(h); }
};

using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiDelete>;
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiDelete>;
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiDelete>;
using PenHandle = std::unique_ptr<std::remove_pointer_t<HPEN>, GdiDelete>;
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroy>;
using GlobalMemory = std::unique_ptr<void, GlobalRelease>;
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroy>;

}  // namespace zovrt::win32

#endif
