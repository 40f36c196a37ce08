// Texts between the window model and Win32 controls. The model holds bytes in the process's ANSI
// code page (what hosts pass and record buffers hold); a control takes UTF-16. Lines are CR LF in
// both, as an edit control keeps them.
#ifndef ZOV_RUNTIME_UI_WIN32_TEXT_H
#define ZOV_RUNTIME_UI_WIN32_TEXT_H

#include <windows.h>

#include <string>

namespace zovrt::win32 {

// A window's text (a control's contents).
std::wstring windowText(HWND hwnd);

// A model text as a control shows it, and a control's text back as the model's bytes.
std::wstring wide(const std::string &text);
std::string narrow(const std::wstring &text);

// A text with every lone LF or lone CR made CR LF, as a multi-line edit control wants its lines.
std::wstring crlf(const std::wstring &text);

// A list row as one line of a drop-down list: its column separators (tabs) shown as blanks.
std::wstring rowLine(const std::string &row);

}  // namespace zovrt::win32

#endif
