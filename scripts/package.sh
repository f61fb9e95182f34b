#!/usr/bin/env bash
# Builds the release package: a zip with the 32-bit Kestrova.exe (optimised
# for size, stripped), the players' readme and the licence, and a SHA-256
# checksum file beside it.
#   scripts/package.sh [--check]
# --check also unzips the package into a temporary folder and runs the
# start-up end-to-end test against the exe from the zip, under Wine on a
# private display, in the build folder's own prefix.
# Output: build/i686-rel/Kestrova-VERSION-win32.zip and .zip.sha256
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build="$root/build/i686-rel"
version=$(sed -n 's/^project(Kestrova VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="Kestrova-$version-win32"
# Fixed file times so that the same sources give the same zip.
stamp=$(git log -1 --format=%cd --date=format:%Y%m%d%H%M.%S 2>/dev/null || echo 202601010000)

scripts/install-deps.sh
# -Os: a launcher gains nothing from speed; GCC 12's -O3 also raises false
# -Wrestrict warnings inside std::string.
cmake --no-warn-unused-cli -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
ninja -C "$build" Kestrova

stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage"
i686-w64-mingw32-strip --strip-all -o "$stage/Kestrova.exe" "$build/bin/Kestrova.exe"
# Text files with Windows line ends, for Notepad.
sed 's/$/\r/' docs/PLAYERS.txt >"$stage/README.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
touch -t "$stamp" "$stage" "$stage"/*

zip="$build/$name.zip"
rm -f "$zip"
(cd "$build/package" && TZ=UTC zip -q -X "$zip" "$name/Kestrova.exe" "$name/README.txt" "$name/LICENSE.txt")
(cd "$build" && sha256sum "$name.zip" >"$name.zip.sha256")
echo "Package: $zip ($(stat -c %s "$zip") bytes)"
cat "$zip.sha256"

if [ "${1:-}" != --check ]; then
    exit 0
fi

echo "== the packaged exe under Wine"
(cd "$build" && sha256sum -c --quiet "$name.zip.sha256")
ninja -C "$build" kestrova_e2e_tests hl
check=$(mktemp -d)
source scripts/display.sh
trap 'stop_wine "$build/wineprefix"; stop_display; rm -rf "$check"' EXIT
unzip -q "$zip" -d "$check/unzipped"
# The end-to-end harness copies bin\Kestrova.exe and standin\hl.exe from
# beside the test exe into a fresh sandbox install of its own.
mkdir -p "$check/bin" "$check/standin"
cp "$check/unzipped/$name/Kestrova.exe" "$check/bin/"
cp "$build/standin/hl.exe" "$check/standin/"
cp "$build/kestrova_e2e_tests.exe" "$check/"
start_display
"$build/wine-run" "$check/kestrova_e2e_tests.exe" --gtest_brief=1 \
    --gtest_filter='Startup.ValidInstallShowsTheWindowWithTheMapsInCatalogueOrder:Startup.MissingKey*'
