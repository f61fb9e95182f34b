#!/usr/bin/env bash
# Builds Kestrova for Windows and starts it under Wine on your display,
# against a demo game folder: a stand-in hl.exe that shows the command line it
# was given, a few maps, mapcycle.txt and config.cfg. Everything it makes
# lives in build/demo (its own Wine prefix included).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -z "${DISPLAY:-}" ]; then
    echo "No display is available (DISPLAY is not set): run this from a desktop session." >&2
    exit 1
fi
scripts/install-deps.sh
cmake -S . -B build/i686 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
ninja -C build/i686 Kestrova hl

demo="$root/build/demo"
game="$demo/Half-Life"
mkdir -p "$game/cstrike/maps" "$demo/program"
cp build/i686/standin/hl.exe "$game/hl.exe"
cp build/i686/bin/Kestrova.exe "$demo/program/Kestrova.exe"
while read -r map; do
    [ -e "$game/cstrike/maps/$map" ] || printf 'BSP' >"$game/cstrike/maps/$map"
done <tools/demo/maps.txt
[ -e "$game/cstrike/mapcycle.txt" ] || cp tools/demo/mapcycle.txt "$game/cstrike/mapcycle.txt"
[ -e "$game/cstrike/config.cfg" ] || cp tools/demo/config.cfg "$game/cstrike/config.cfg"

export WINEPREFIX="$demo/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win32
scripts/wine-prefix.sh "$WINEPREFIX" >/dev/null 2>&1
windows_path="Z:$(printf '%s' "$game" | tr '/' '\\')"
wine reg add 'HKCU\Software\Valve\Half-Life' /v installpath /t REG_SZ /d "$windows_path" /f >/dev/null
echo "Starting Kestrova (demo game folder: $game)"
cd "$demo"
KESTROVA_STANDIN_SHOW=1 wine "$demo/program/Kestrova.exe"
