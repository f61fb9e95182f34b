#!/usr/bin/env bash
# Builds Kestrova natively and for Windows and runs every test: the native
# unit tests (with AddressSanitizer and UBSan), then the unit, contract,
# integration and end-to-end tests of the Windows builds under Wine. The
# static checks (scripts/lint.sh) come first, a short fuzzing run of the
# parsers (scripts/fuzz.sh) after the native tests, and the release package
# with a run of its exe under Wine (scripts/package.sh --check) last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/display.sh

scripts/install-deps.sh
jobs=$(nproc)

echo "== static checks: formatting, clang-tidy, cppcheck"
scripts/lint.sh

echo "== native build and unit tests"
cmake -S . -B build/native -G Ninja >/dev/null
ninja -C build/native
ctest --test-dir build/native --output-on-failure -j "$jobs"

echo "== fuzzing the parsers (20 s a target)"
scripts/fuzz.sh 20

prefixes=("$root/build/i686/wineprefix" "$root/build/x86_64/wineprefix")
trap 'stop_wine "${prefixes[@]}"; stop_display' EXIT
start_display

for arch in i686 x86_64; do
    echo "== $arch build and tests under Wine"
    build_for_wine "$arch"
    # The Wine tests share one display and drive real windows: one at a time.
    ctest --test-dir "build/$arch" --output-on-failure -j 1
done

echo "== release package, and its exe under Wine"
scripts/package.sh --check
