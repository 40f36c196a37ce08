#!/usr/bin/env bash
# A data file is the same file on Linux and on Windows: the Windows build's zov_data_exchange
# (run under Wine) writes a ZOV.TPS with all six tables that the Linux build's reads back byte for
# byte, and the Linux build's writes one that the Windows build's reads back. Both programs then
# dump both files; the four dumps (every record, every memo, every key's order) must be one text.
#   exchange.sh LINUX_PROGRAM FOLDER WINE_COMMAND... WINDOWS_PROGRAM
# The Linux program comes from the Linux build (build/, which scripts/test makes first): without
# it the test fails.
set -euo pipefail
linux=$1 dir=$2
shift 2
windows=("$@")
if [ ! -x "$linux" ]; then
  echo "exchange.sh: $linux is missing: build the Linux build first (cmake --build build), or give" \
       "the Windows build's configure -DZOV_LINUX_BUILD=FOLDER" >&2
  exit 1
fi
rm -rf "$dir"
mkdir -p "$dir/windows" "$dir/linux"

run() {  # run PLATFORM FOLDER ARGS...: one program in the folder of one data file
  local platform=$1 folder=$2
  shift 2
  if [ "$platform" = linux ]; then
    (cd "$folder" && "$linux" "$@")
  else
    (cd "$folder" && "${windows[@]}" "$@")
  fi || { echo "exchange.sh: the $platform program failed: $* (in $folder)" >&2; exit 1; }
}

run windows "$dir/windows" write ZOV.TPS
run linux "$dir/linux" write ZOV.TPS
for written in windows linux; do
  for reader in linux windows; do
    run "$reader" "$dir/$written" check ZOV.TPS
    run "$reader" "$dir/$written" dump ZOV.TPS "read-on-$reader.dump"
  done
done
first=$dir/windows/read-on-linux.dump
for other in "$dir/windows/read-on-windows.dump" "$dir/linux/read-on-linux.dump" "$dir/linux/read-on-windows.dump"; do
  if ! cmp -s "$first" "$other"; then
    echo "exchange.sh: $other differs from $first:" >&2
    diff "$first" "$other" | cut -c1-200 | head -20 >&2
    exit 1
  fi
done
echo "exchange.sh: ZOV.TPS written on each platform reads alike on both: $(grep -c records "$first") tables, $(wc -l <"$first") lines of records and key orders"
