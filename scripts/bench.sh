#!/usr/bin/env bash
# Runs Kestrova's benchmarks under Wine on a private display and prints their
# figures: start-up time and peak working set against the fair floor and a
# bare Win32 window, the size of Kestrova.exe, the cost of the preset menus
# and saves at scale and in UTF-16LE files against ANSI ones, and the LAN
# search (scripts/bench-lan.sh).
#   KESTROVA_BENCH_OTHER=path/to/Kestrova.exe scripts/bench.sh   also measures another build beside it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/display.sh

scripts/install-deps.sh
build_for_wine i686
prefix="$root/build/i686/wineprefix"
trap 'stop_wine "$prefix"; stop_display' EXIT
start_display
WINEPREFIX="$prefix" wineserver -p </dev/null >/dev/null 2>&1  # a persistent server gives steadier timings

scripts/package.sh >/dev/null
released=$(echo build/i686-rel/package/Kestrova-*/Kestrova.exe)
echo "Size of the released Kestrova.exe: $(stat -c %s "$released") bytes"
# Start-up is measured on the released exe, which is the one players run.
# Another build (KESTROVA_BENCH_OTHER=path) is measured in the same turns.
build/i686/wine-run build/i686/startup_bench.exe "Z:$(realpath "$released" | tr / '\\')" \
    ${KESTROVA_BENCH_OTHER:+"Z:$(realpath "$KESTROVA_BENCH_OTHER" | tr / '\\')"}
for bench in build/i686/*_bench.exe; do
    [ "$(basename "$bench")" = startup_bench.exe ] || build/i686/wine-run "$bench"
done
# The LAN search, on a network of its own (network namespaces; root only).
if [ "$(id -u)" -eq 0 ]; then
    scripts/bench-lan.sh
else
    echo "LAN search benchmark skipped: it needs root for its network namespaces"
fi
