#!/usr/bin/env bash
# The Wine prefix of the Windows build's tests, a folder of the build tree (never ~/.wine).
#   prefix.sh create PREFIX   makes it once (win32, Wine's own fonts, no crash dialog)
#   prefix.sh start PREFIX    makes it if needed and starts a persistent wineserver for it
#   prefix.sh stop PREFIX     stops that wineserver
# A wineserver that a test process starts itself inherits CTest's output pipe, and CTest then
# waits seconds for it to exit after every test; the persistent one runs detached from any pipe.
set -euo pipefail
what=$1
export WINEPREFIX=$2
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
ready=$WINEPREFIX/.zov-prefix

detached() { "$@" </dev/null >/dev/null 2>&1; }

# Debian's wine does not find fonts-wine by itself: without them dialogs are measured in another
# font. The bitmap fonts are Windows' own too: "MS Sans Serif" is sserife.fon, which dialog
# templates name, at 96 dpi. Copied again when missing, so that an older prefix gets them.
fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  dpkg -L fonts-wine | grep -iE '\.(ttf|fon)$' | while read -r f; do
    [ -f "$fonts/$(basename "$f")" ] || cp -f "$f" "$fonts/"
  done
}

create() {
  [ -f "$ready" ] && return 0
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  local log=$WINEPREFIX.log  # beside it: prefixes made side by side keep their own
  if ! wineboot -i </dev/null >"$log" 2>&1; then
    echo "prefix.sh: wineboot could not make the prefix $WINEPREFIX (see $log)" >&2
    exit 1
  fi
  # A crash ends the process (exit code 5) instead of waiting in a debugger dialog.
  detached wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
  fonts
  wineserver -w
  touch "$ready"
  # Kept a little while, so that the build's test programs list their tests without starting one each.
  detached wineserver -p30
}

case $what in
  create) create ;;
  start)
    create
    fonts
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    # The wineserver keeps every handle that a process closes on a file still locked by another
    # open until no lock on that file remains: the multi-process tests need many descriptors.
    ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
    detached wineserver -p
    # The first process of a prefix starts its services; a test's time should not hold that.
    if ! detached wine cmd /c exit; then
      echo "prefix.sh: wine cannot run programs in $WINEPREFIX" >&2
      exit 1
    fi ;;
  stop) wineserver -k 2>/dev/null || true ;;
  *) echo "usage: prefix.sh create|start|stop PREFIX" >&2; exit 2 ;;
esac
