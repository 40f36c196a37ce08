// ZOV_DLG1 in a real Win32 dialog against the same dialog written by hand, in one run (Windows
// build, under Wine on a display): the time from the call to the dialog's first paint. The hand
// written one is the same template (the same twenty controls, styles, dialog units and font, made
// with the backend's template writer), shown with DialogBoxIndirectParamW, and its WM_INITDIALOG
// does what the runtime does before the first paint: the title, the installed printers in the
// list with the current one selected, the pictures of zov.dll at the screen's size, the selected
// radio and the tips. Target: the runtime within 1.3 times of it.
//
// The first paint is the first WM_PAINT the thread takes for a dialog (a WH_GETMESSAGE hook sees
// it in both message loops, the runtime's and DialogBox's); the hook then asks the dialog to
// close, which is not timed.
#include <windows.h>
// (after windows.h)
#include <benchmark/benchmark.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/timings.h"
#include "runtime/ui/win32/dialog_template.h"
#include "zov/zov.h"

namespace {

using zovrt::win32::DialogItem;
using zovrt::win32::DialogLayout;
using zovrt::win32::ItemClass;

constexpr double kTargetRatio = 1.3;

struct FirstPaint {
  bool seen = false;
  LARGE_INTEGER at{};
};
FirstPaint g_paint;

bool isDialog(HWND hwnd) {
  wchar_t name[16];
  return hwnd != nullptr && GetParent(hwnd) == nullptr && GetClassNameW(hwnd, name, 16) > 0 &&
         std::wstring(name) == L"#32770";
}

LRESULT CALLBACK onMessage(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == PM_REMOVE) {
    const MSG *m = reinterpret_cast<const MSG *>(lp);
    if (m->message == WM_PAINT && !g_paint.seen && isDialog(m->hwnd)) {
      QueryPerformanceCounter(&g_paint.at);
      g_paint.seen = true;
      PostMessageW(m->hwnd, WM_CLOSE, 0, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Runs open() and returns the seconds from its start to the first paint.
template <class Open>
double timeToFirstPaint(Open open) {
  LARGE_INTEGER start{}, freq{};
  QueryPerformanceFrequency(&freq);
  g_paint = FirstPaint{};
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, onMessage, nullptr, GetCurrentThreadId());
  QueryPerformanceCounter(&start);
  open();
  UnhookWindowsHookEx(hook);
  if (!g_paint.seen) return 0;
  return double(g_paint.at.QuadPart - start.QuadPart) / double(freq.QuadPart);
}

void BM_FirstPaint_Runtime(benchmark::State &state) {
  for (auto _ : state) {
    unsigned char preview = 1, options = 1;
    double s = timeToFirstPaint([&] { ZOV_DLG1(&preview, &options, "Sales", 0, 0); });
    if (s <= 0) {
      state.SkipWithError("ZOV_DLG1 painted no dialog (no display?)");
      break;
    }
    state.SetIterationTime(s);
  }
}

// ---- The same dialog by hand ----

DialogItem item(ItemClass cls, const wchar_t *text, DWORD style, short x, short y, short w, short h, DWORD id,
                DWORD ex = 0) {
  DialogItem i;
  i.cls = cls;
  i.text = text;
  i.style = WS_CHILD | WS_VISIBLE | style;
  i.ex_style = ex;
  i.x = x;
  i.y = y;
  i.w = w;
  i.h = h;
  i.id = id;
  return i;
}

enum : DWORD { kDesc = 103, kPreview = 105, kList = 107, kOk = 109, kCancel = 111, kToggle = 113, kAlso = 118 };

std::vector<DWORD> handTemplate() {
  DialogLayout d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
  d.w = 313;
  d.h = 120 + 11;
  d.title = L"Report: ";
  d.face = L"MS Sans Serif";
  d.points = 8;
  const DWORD g = WS_GROUP, shape = WS_GROUP | WS_CLIPSIBLINGS;
  d.items = {
      item(ItemClass::Static, L"", shape | SS_ETCHEDFRAME, 4, 6, 305, 73, 100),
      item(ItemClass::Static, L"", shape | SS_ICON, 9, 15, 21, 20, 101),
      item(ItemClass::Static, L"", shape | SS_ICON, 9, 28, 21, 20, 102),
      item(ItemClass::Edit, L"", g | WS_DISABLED | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_TABSTOP, 102, 27,
           197, 19, kDesc, WS_EX_CLIENTEDGE),
      item(ItemClass::Button, L" Preview ", g | BS_RADIOBUTTON | BS_NOTIFY | WS_TABSTOP, 42, 19, 45, 10, kPreview),
      item(ItemClass::Button, L" Print       ", BS_RADIOBUTTON | BS_NOTIFY, 42, 33, 42, 10, 106),
      item(ItemClass::ComboBox, L"", g | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 102, 14, 182, 12 + 8 * 8, kList),
      item(ItemClass::Button, L"...", g | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 286, 14, 13, 11, 108),
      item(ItemClass::Button, L"OK", g | BS_DEFPUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 102, 56, 60, 14, kOk),
      item(ItemClass::Button, L"Printer Setup", g | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 170, 56, 62, 14, 110),
      item(ItemClass::Button, L"Cancel", g | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 239, 56, 60, 14, kCancel),
      item(ItemClass::Static, L"", shape | SS_ICON, 51, 92, 21, 20, 112),
      item(ItemClass::Button, L"&Process On/Off", g | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 81, 95, 83, 14, kToggle),
      item(ItemClass::Static, L"", shape | SS_ETCHEDFRAME, 4, 89, 305, 26, 114),
      item(ItemClass::Static, L"", shape | SS_ETCHEDVERT, 171, 90, 1, 23, 115),
      item(ItemClass::Static, L"", shape | SS_ICON, 9, 92, 21, 20, 116),
      item(ItemClass::Static, L"", shape | SS_ICON, 27, 93, 21, 20, 117),
      item(ItemClass::Button, L" &Also print auto processed pages? ", g | BS_CHECKBOX | BS_NOTIFY | WS_TABSTOP, 180, 97,
           124, 10, kAlso),
      item(ItemClass::Static, L"", WS_GROUP | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE | SS_SUNKEN, 0, 120,
           313, 11, 99),
  };
  d.items[9].style &= ~WS_VISIBLE;  // Printer Setup is hidden
  return zovrt::win32::buildTemplate(d);
}

HMODULE g_zov = nullptr;  // zov.dll: the product's icons

INT_PTR CALLBACK handProc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowTextW(dlg, L"Report: Sales");
      // The installed printers ("Devices"), the current one ([windows] device=) selected.
      wchar_t names[4096] = L"", current[256] = L"";
      GetProfileStringW(L"Devices", nullptr, L"", names, 4096);
      GetProfileStringW(L"windows", L"device", L"", current, 256);
      HWND list = GetDlgItem(dlg, kList);
      for (const wchar_t *p = names; *p; p += wcslen(p) + 1) {
        wchar_t port[256] = L"";
        GetProfileStringW(L"Devices", p, L"", port, 256);
        std::wstring row = std::wstring(p) + L",  " + port;
        LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        if (_wcsnicmp(current, p, wcslen(p)) == 0) SendMessageW(list, CB_SETCURSEL, WPARAM(at), 0);
      }
      HDC dc = GetDC(dlg);
      int px = MulDiv(32, GetDeviceCaps(dc, LOGPIXELSY), 96);
      ReleaseDC(dlg, dc);
      const std::pair<DWORD, const wchar_t *> pictures[] = {{101, L"PV_PREVU_ICO"}, {102, L"PV_PRINT_ICO"},
                                                            {112, L"ON_ICO"},       {116, L"PRN_FAX_ICO"},
                                                            {117, L"PRN_MAIL_ICO"}};
      for (auto [id, name] : pictures)
        SendDlgItemMessageW(dlg, int(id), STM_SETICON,
                            reinterpret_cast<WPARAM>(LoadImageW(g_zov, name, IMAGE_ICON, px, px, 0)), 0);
      CheckDlgButton(dlg, kPreview, BST_CHECKED);
      HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dlg, nullptr, nullptr, nullptr);
      const std::pair<DWORD, const wchar_t *> tipped[] = {{kOk, L"  Continue Report  "},
                                                          {kCancel, L"  Cancel Report  "},
                                                          {kToggle, L"  Toggle Automated Processing ON / OFF  "},
                                                          {kAlso, L"  Print all pages regardless of process  "}};
      for (auto [id, text] : tipped) {
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = dlg;
        tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dlg, int(id)));
        tool.lpszText = const_cast<wchar_t *>(text);
        SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
      }
      SetFocus(GetDlgItem(dlg, kPreview));
      return FALSE;
    }
    case WM_CLOSE:
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

void BM_FirstPaint_ByHand(benchmark::State &state) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  g_zov = GetModuleHandleW(L"zov.dll");
  for (auto _ : state) {
    double s = timeToFirstPaint([] {
      std::vector<DWORD> t = handTemplate();
      DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr, handProc, 0);
    });
    if (s <= 0) {
      state.SkipWithError("the dialog written by hand painted nothing (no display?)");
      break;
    }
    state.SetIterationTime(s);
  }
}

}  // namespace

// Rounds alternate, so that a busy machine weighs on both sides alike.
int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  for (int round = 0; round < 5; ++round) {
    benchmark::RegisterBenchmark("first_paint/by_hand", BM_FirstPaint_ByHand)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("first_paint/runtime", BM_FirstPaint_Runtime)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
  }
  zovbench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double hand = reporter.median("first_paint/by_hand"), runtime = reporter.median("first_paint/runtime");
  if (hand <= 0 || runtime <= 0) return 1;
  double ratio = runtime / hand;
  std::printf("\nZOV_DLG1, call to first paint: runtime %.2f ms, by hand %.2f ms, ratio %.2f (target <= %.1f): %s\n",
              runtime, hand, ratio, kTargetRatio, ratio <= kTargetRatio ? "within" : "OVER");
  return 0;
}
