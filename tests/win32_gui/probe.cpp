// The Windows side of the Win32 dialog tests (tests/win32_gui): a program run under Wine beside the
// dialog under test, which reads that dialog the way Windows sees it (another process may read a
// window's rectangles, texts and states) and prints it as one JSON line for the test on Linux.
// Controls of Wine's dialogs are no X windows: the test clicks where this program says a control is.
//
//   zov_win32_probe TITLE [SECONDS]   the visible dialog titled TITLE (waited for up to SECONDS,
//                                     default 0): {"found":true,"window":[x,y,w,h],"client":[...],
//                                     "dpi":N,"focus":ID,"enabled":B,"owner_enabled":B,
//                                     "controls":[{"id","class","text","rect","visible","enabled",
//                                     "style","checked","selected","count"}]}; {"found":false} when none
//   zov_win32_probe --list            {"titles":[...]}: the visible dialogs, topmost first
// Rectangles are screen pixels.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The text is passed by length, so the first call's count and the string hold no terminating null.
// Empty text returns early because WideCharToMultiByte fails on a length of 0.
std::string utf8(const std::wstring &w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// With a length of -1 the count includes the terminating null, which the final resize drops: "AB"
// gives 3, then a string of 2. A failed conversion gives 0; the buffer still gets one element, so
// the resize leaves an empty string instead of underflowing.
std::wstring fromUtf8(const char *s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s, -1, out.data(), n);
  out.resize(out.size() - 1);
  return out;
}

std::string quoted(const std::wstring &w) {
  std::string s = utf8(w), out = "\"";
  for (unsigned char ch : s) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += char(ch);
    } else if (ch < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", ch);
      out += buf;
    } else {
      out += char(ch);
    }
  }
  return out + "\"";
}

// WM_GETTEXT is sent directly because GetWindowText does not fetch the text of a control in
// another process. The call waits until the window's own thread answers, and text beyond 4095
// characters is cut off.
std::wstring textOf(HWND hwnd) {
  wchar_t buf[4096];
  LRESULT n = SendMessageW(hwnd, WM_GETTEXT, sizeof buf / sizeof buf[0], reinterpret_cast<LPARAM>(buf));
  return std::wstring(buf, size_t(n > 0 ? n : 0));
}

std::wstring classOf(HWND hwnd) {
  wchar_t buf[64];
  int n = GetClassNameW(hwnd, buf, 64);
  return std::wstring(buf, size_t(n > 0 ? n : 0));
}

// Gives x, y, width and height, not the two corners of a RECT: left 100 and right 420 are printed
// as x 100 and width 320.
std::string rect(HWND hwnd, bool client) {
  RECT r{};
  if (client) {
    GetClientRect(hwnd, &r);
    // GetClientRect's corners are relative to the client area itself; mapping both points to the
    // null window turns them into screen pixels.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT *>(&r), 2);
  } else {
    GetWindowRect(hwnd, &r);
  }
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right - r.left, r.bottom - r.top);
  return buf;
}

// What one EnumWindows pass carries: title is the input, hwnd and titles are the results. An empty
// title asks for the list alone.
struct Found {
  std::wstring title;
  HWND hwnd = nullptr;
  std::vector<std::wstring> titles;
};

// EnumWindows goes from the top of the Z order down, so the first match kept is the topmost dialog
// of that title. It returns TRUE even after a match, so that titles becomes complete.
BOOL CALLBACK visit(HWND hwnd, LPARAM lp) {
  auto *f = reinterpret_cast<Found *>(lp);
  // #32770 is the window class Windows gives its standard dialogs.
  if (!IsWindowVisible(hwnd) || classOf(hwnd) != L"#32770") return TRUE;
  std::wstring title = textOf(hwnd);
  f->titles.push_back(title);
  if (f->hwnd == nullptr && !f->title.empty() && title == f->title) f->hwnd = hwnd;
  return TRUE;
}

// One control as a JSON object. The messages that read its state carry plain numbers and no
// pointers, so they work across the process boundary.
std::string control(HWND c) {
  std::wstring cls = classOf(c);
  std::string out = "{\"id\":" + std::to_string(GetDlgCtrlID(c)) + ",\"class\":" + quoted(cls) +
                    ",\"text\":" + quoted(textOf(c)) + ",\"rect\":" + rect(c, false) +
                    ",\"visible\":" + (IsWindowVisible(c) ? "true" : "false") +
                    ",\"enabled\":" + (IsWindowEnabled(c) ? "true" : "false") +
                    ",\"style\":" + std::to_string(GetWindowLongW(c, GWL_STYLE));
  // Window class names are case-insensitive in Windows, hence the comparisons that ignore case.
  if (_wcsicmp(cls.c_str(), L"Button") == 0)
    out += ",\"checked\":" + std::to_string(SendMessageW(c, BM_GETCHECK, 0, 0));
  if (_wcsicmp(cls.c_str(), L"ComboBox") == 0) {
    // The message counts from 0 and gives -1 for no selection; adding 1 makes the first row 1 and
    // no selection 0. The list box below does the same.
    out += ",\"selected\":" + std::to_string(SendMessageW(c, CB_GETCURSEL, 0, 0) + 1);
    out += ",\"dropped\":" + std::string(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0) ? "true" : "false");
    out += ",\"count\":" + std::to_string(SendMessageW(c, CB_GETCOUNT, 0, 0));
  }
  if (_wcsicmp(cls.c_str(), L"ListBox") == 0) {
    out += ",\"selected\":" + std::to_string(SendMessageW(c, LB_GETCURSEL, 0, 0) + 1);
    out += ",\"count\":" + std::to_string(SendMessageW(c, LB_GETCOUNT, 0, 0));
  }
  return out + "}";
}

// GetFocus sees the calling thread's own focus, so the dialog's thread is asked through
// GetGUIThreadInfo. The result is 0 when no direct child of the dialog holds the focus.
int focusId(HWND dialog) {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the structure's size is set first.
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || info.hwndFocus == nullptr) return 0;
  // The focus may lie deeper than the dialog's controls, as in the edit field inside a combo box.
  // Climbing to the dialog's direct child reports the ID of the control itself.
  for (HWND h = info.hwndFocus; h != nullptr && h != dialog; h = GetParent(h))
    if (GetParent(h) == dialog) return GetDlgCtrlID(h);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zov_win32_probe TITLE [SECONDS] | --list\n");
    return 2;
  }
  Found found;
  if (std::string(argv[1]) == "--list") {
    EnumWindows(visit, reinterpret_cast<LPARAM>(&found));
    std::string out = "{\"titles\":[";
    for (size_t i = 0; i < found.titles.size(); ++i) out += (i ? "," : "") + quoted(found.titles[i]);
    std::printf("%s]}\n", out.c_str());
    return 0;
  }
  found.title = fromUtf8(argv[1]);
  double seconds = argc > 2 ? std::atof(argv[2]) : 0;
  // With 0 seconds the loop below still makes one full pass before it checks the time.
  DWORD until = GetTickCount() + DWORD(seconds * 1000);
  for (;;) {
    // Each pass starts afresh, as a window seen earlier may have closed and titles would otherwise
    // pile up.
    found.hwnd = nullptr;
    found.titles.clear();
    EnumWindows(visit, reinterpret_cast<LPARAM>(&found));
    if (found.hwnd != nullptr || GetTickCount() >= until) break;
    Sleep(50);
  }
  if (found.hwnd == nullptr) {
    std::printf("{\"found\":false}\n");
    return 1;
  }
  HWND d = found.hwnd;
  HDC dc = GetDC(nullptr);
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  // A modal dialog disables its owner, which owner_enabled makes visible; it is null for a dialog
  // without an owner.
  HWND owner = GetWindow(d, GW_OWNER);
  std::string out = "{\"found\":true,\"window\":" + rect(d, false) + ",\"client\":" + rect(d, true) +
                    ",\"dpi\":" + std::to_string(dpi) + ",\"focus\":" + std::to_string(focusId(d)) +
                    ",\"enabled\":" + (IsWindowEnabled(d) ? "true" : "false") +
                    ",\"owner_enabled\":" + (owner == nullptr ? "null" : IsWindowEnabled(owner) ? "true" : "false") +
                    ",\"controls\":[";
  bool first = true;
  // Walks the direct children in Z order, hidden ones included; windows nested inside a control
  // are not listed.
  for (HWND c = GetWindow(d, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    out += (first ? "" : ",") + control(c);
    first = false;
  }
  std::printf("%s]}\n", out.c_str());
  return 0;
}
