/* Host helpers and the automation interface of the window runtime (libzovrt).
 * A dialog waits for its user in one place: the runtime's event loop when no event is queued.
 * There the active backend supplies the next user action:
 *   1. an automation driver installed with zov_ui_drive (tests, scripts, hosts that pre-answer);
 *   2. otherwise real windows (FLTK) when a display is available (DISPLAY set);
 *   3. otherwise the window is closed as by the system's close command, with one line on stderr. */
#ifndef ZOV_UI_H
#define ZOV_UI_H

#include <stdint.h>
#include "zov/driver.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The current printer of the process ---- */

/* device: zero-terminated device name; copies: number of copies; to_file: nonzero when printing
 * to a file; file: that file's name (zero-terminated). */
typedef struct zov_printer { char device[80]; int copies; int to_file; char file[260]; } zov_printer;
ZOV_API void zov_printer_get(zov_printer *out);
ZOV_API void zov_printer_set(const zov_printer *in);

/* ---- Cursor and beep ---- */
ZOV_API int zov_cursor(void);          /* 1 while the wait cursor is set, else 0 */
ZOV_API void zov_set_cursor(int wait); /* nonzero sets the wait cursor, 0 the normal one */
ZOV_API int zov_beeps(void);           /* number of beeps sounded since the library was loaded */
ZOV_API int zov_last_beep(void);       /* sound code of the last beep (0x30 exclamation), 0 if none */

/* ---- Automation ---- */
typedef struct zov_ui zov_ui;                       /* the waiting window; valid during the call */
typedef void (*zov_ui_driver)(zov_ui *ui, void *ctx);

/* Installs driver; it is called each time a window waits for its user. A call that performs no
 * action closes the window as the system's close command does. NULL restores the default backend. */
ZOV_API void zov_ui_drive(zov_ui_driver driver, void *ctx);

/* The waiting window's name: "P12$FAXFORM", "MESSAGE", "PRINTERDIALOG" ... */
ZOV_API const char *zov_ui_window(const zov_ui *ui);

/* Texts of a control named by its use name ("?OKBUTTON"; NULL: the window). what:
 *   "text"   a control's text as defined, '&' included; an IMAGE's picture name; an ENTRY's or
 *            TEXT's contents as its value holds them, CR LF kept, trailing blanks removed;
 *            with NULL the window's title
 *   "tip"    the pop-up tip;  "msg" the status message; with NULL the window's status line as
 *            shown (the program's status text, such as why a list is empty, else the message of
 *            the control that has the focus)
 *   "row:N"  row N (1-based) of a list, as shown
 *   "focus"  with NULL: the use name of the control that has the focus
 * Returns NULL when there is no such control or text. Strings stay valid until the next call of
 * this interface. */
ZOV_API const char *zov_ui_str(const zov_ui *ui, const char *use, const char *what);

/* Numbers of a control. what: "exists", "visible", "enabled", "value" (CHECK 0/1, OPTION the
 * selected radio, LIST the selected row), "rows", "droprows", "feq", "x", "y", "w", "h" (dialog
 * units; with NULL the window's). Returns -1 when there is no such control or number. */
ZOV_API int zov_ui_int(const zov_ui *ui, const char *use, const char *what);

/* Performs one user action: "click" (press a button, flip a check box, choose a radio), "type"
 * (replace an entry's or text's contents with arg), "pick" (select row arg of a list),
 * "dblclick" (double-click row arg), "key" (press the key arg; with a use name the focus moves to
 * that control first, as a click into it), "close" (the system's close command; use NULL).
 * Returns 0, -1 for an unknown control, action or key name, -2 for a control that is hidden or
 * disabled.
 *
 * Key names (letter case ignored): Tab, Up, Down, Left, Right, Home, End, PageUp, PageDown, Space,
 * F4, Enter, Escape, BackSpace, Delete, or one character typed as itself ("a", "B", "7"), each
 * with "shift+", "alt+" or "ctrl+" in front if need be ("shift+Tab", "alt+Down", "alt+p"). A key
 * does what it does in the real windows: Tab and shift+Tab move through the controls (an option
 * group is one stop, entered on its selected radio; an entry reached so has its text selected, so
 * that typing replaces it); Enter presses the focused button, else the default button (in a
 * multi-line text it is a new line); Escape the Escape button; Alt with a letter the control whose
 * text marks it with "&"; arrows choose an option group's radios and step a list's rows (a
 * drop-down list stays closed and is accepted when the focus leaves it or a button is pressed);
 * Home, End and the page keys move in a list; letters find a list's row by its first letters;
 * F4, Alt+Down and Space open a drop-down list, where Up, Down, Enter and Escape work; in an entry
 * or text the characters, Space, BackSpace, Delete and the caret keys edit as a text box does.
 * Keys carry no delay: letters of one script search a list together until the script pauses.
 *
 * The runtime's own windows:
 *   "MESSAGE"        ?TEXT (the message, lines joined by LF), ?OK
 *   "PRINTERDIALOG"  ?PRINTERLIST (the installed printers), ?COPIES (entry), ?PRINTTOFILE (check),
 *                    ?FILENAME (entry), ?OK, ?CANCEL */
ZOV_API int zov_ui_act(zov_ui *ui, const char *action, const char *use, const char *arg);

#ifdef __cplusplus
}
#endif
#endif
