#!/usr/bin/env bash
# Installs the build into a scratch prefix with cmake --install, then builds the host example
# against the installed files only (pkg-config, shared and static, and a CMake project with
# find_package(zov)) and runs it with its fax form answered through the automation interface.
# Also runs the installed zov command, renders its man page and tries its bash completion. Arguments: BUILD_DIR SOURCE_DIR C_COMPILER SANITIZE(ON/OFF)
set -euo pipefail
build=$1 src=$2 cc=$3 sanitize=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/zov-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
unset DISPLAY
export ZOV_PROFILE=$work/profile.ini
printf '[Devices]\nOffice Laser=LASERDRV,LPT1:\n[windows]\ndevice=Office Laser,LASERDRV,LPT1:\n' > "$ZOV_PROFILE"

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
for f in include/zov/zov.h include/zov/ui.h include/zov/driver.h include/zov/tables.h bin/zov; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
pc=$(find "$prefix" -name zov.pc -path '*/pkgconfig/*' | head -n1)
[ -n "$pc" ] || { echo "no zov.pc installed"; exit 1; }
config=$(find "$prefix" -name zovConfig.cmake | head -n1)
[ -n "$config" ] || { echo "no zovConfig.cmake installed"; exit 1; }
libdir=$(dirname "$(dirname "$pc")")
ls "$libdir"/libzov.so "$libdir"/libzovrt.so > /dev/null

flags=()
[ "$sanitize" = ON ] && flags=(-fsanitize=address,undefined)

# 1. pkg-config: the headers and libraries of the prefix, and nothing of the source tree.
export PKG_CONFIG_PATH=$(dirname "$pc")
cflags=$(pkg-config --cflags zov)
case "$cflags" in *"$src"*) echo "pkg-config points into the source tree: $cflags"; exit 1 ;; esac
mkdir "$work/fax1"
"$cc" "${flags[@]}" -std=c11 -Wall -Wextra -Werror -I"$src/docs" -o "$work/host" \
  "$src/tests/install/driven_host.c" $cflags $(pkg-config --libs zov)
LD_LIBRARY_PATH=$libdir "$work/host" "$work/fax1"

# A static link: the archives, with what zov.pc's private fields add (pkg-config --static). The
# host then needs neither shared library, and it holds the FLTK backend for real windows.
ls "$libdir"/libzov.a "$libdir"/libzovrt.a > /dev/null
static_libs=$(pkg-config --static --libs zov)
static_libs=${static_libs/-lzov -lzovrt/-Wl,-Bstatic -lzov -lzovrt -Wl,-Bdynamic}
mkdir "$work/fax3"
"$cc" "${flags[@]}" -std=c11 -Wall -Wextra -Werror -I"$src/docs" -o "$work/static_host" \
  "$src/tests/install/driven_host.c" $cflags $static_libs
ldd "$work/static_host" > "$work/static.ldd"
nm -C "$work/static_host" > "$work/static.nm"
if grep -q 'libzov' "$work/static.ldd"; then echo "the static host loads a shared libzov"; exit 1; fi
grep -q 'zovrt::makeFltkBackend()' "$work/static.nm" || { echo "the static host lacks the FLTK backend"; exit 1; }
"$work/static_host" "$work/fax3"

# The README's host compiles against the installed headers as it is written.
sed -n '/^## A host in C/,/^```$/p' "$src/README.md" | sed '1,/^```c$/d;/^```$/d' > "$work/readme_host.c"
grep -q 'FILE_BEGIN' "$work/readme_host.c" || { echo "no host found in README.md"; exit 1; }
"$cc" "${flags[@]}" -std=c11 -Wall -Wextra -Werror -o "$work/readme_host" "$work/readme_host.c" $cflags \
  $(pkg-config --libs zov)

# 2. CMake: find_package(zov) and zov::zov.
cmake -S "$src/tests/install/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="${flags[*]}" \
  -DZOV_HOST_DIR="$src/tests/install" -DZOV_DOCS_DIR="$src/docs" > "$work/consumer.log"
cmake --build "$work/consumer" >> "$work/consumer.log"
mkdir "$work/fax2"
LD_LIBRARY_PATH=$libdir "$work/consumer/driven_host" "$work/fax2"

# 3. The installed command finds its libraries by itself.
answer=$(echo "click ?YESBUTTON" | "$prefix/bin/zov" purge-warning --script -)
[ "$answer" = '{"result":1,"cursor":1,"printer":{"device":"Office Laser","copies":1,"to_file":false,"file":""}}' ] ||
  { echo "installed zov answered: $answer"; exit 1; }
# 4. The man page, made from the command's help, renders; it lists every command.
page=$prefix/share/man/man1/zov.1
[ -f "$page" ] || { echo "not installed: share/man/man1/zov.1"; exit 1; }
MANWIDTH=100 man -l "$page" > "$work/man.txt" 2> "$work/man.err" || { echo "man -l failed"; cat "$work/man.err"; exit 1; }
[ ! -s "$work/man.err" ] || { echo "man -l complained:"; cat "$work/man.err"; exit 1; }
for want in "zov - run the report" "--version" "COMMANDS" "zov faxform" "--dialsfx-intl TEXT" "EXIT STATUS"; do
  grep -qF -- "$want" "$work/man.txt" || { echo "the man page lacks '$want'"; exit 1; }
done

# 5. The bash completion completes the installed command's sub-commands and options.
completion=$prefix/share/bash-completion/completions/zov
[ -f "$completion" ] || { echo "not installed: share/bash-completion/completions/zov"; exit 1; }
completed=$(PATH="$prefix/bin:$PATH" bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
                     COMPREPLY=(); _zov zov "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"; echo "${COMPREPLY[*]}"; }
  complete_words zov fax
  complete_words zov faxform --dialsfx-i
  complete_words zov help dl' _ "$completion")
[ "$completed" = $'faxform\n--dialsfx-intl\ndlg1 dlg2' ] || { echo "completion gave: $completed"; exit 1; }

echo "installed: libraries, headers, zov, man page, completion, pkg-config and CMake package all work"
