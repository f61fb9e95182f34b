#!/usr/bin/env bash
# Makes the README's pictures again: runs the end-to-end tests that picture
# the main window and the map-cycle editor, and the LAN test, which pictures
# the dialog "LAN Servers" on its own network (scripts/lan-servers.sh; needs
# root) with a server chosen and its players listed (the stand-in servers of
# tests/lan/pictured.txt), the dialogs "Saved Servers" and "Recent Servers"
# there and the window "Server Full" of a full stand-in server, all of the
# i686 build under Wine on a private display, and converts their BMP
# pictures to PNG in docs/images/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/display.sh

scripts/install-deps.sh
build_for_wine i686 kestrova_e2e_tests kestrova_lan_tests
prefix="$root/build/i686/wineprefix"
trap 'stop_wine "$prefix" "$root/build/i686/wineprefix-lan"; stop_display' EXIT
start_display

pictures="$root/build/i686/screenshots"
rm -f "$pictures"/*.bmp
(cd build/i686 && ./wine-run kestrova_e2e_tests.exe --gtest_brief=1 --gtest_filter='*Screenshot*')
# The dialog only ever searches inside the namespaces of the LAN test; its
# pictures show stand-in servers under a player's names, not the test's.
scripts/lan-servers.sh "$root/build/i686/wineprefix-lan" win32 "$root/build/i686/standin/game_server_host" \
    tests/lan/pictured.txt "$root/build/i686/kestrova_lan_tests.exe" --gtest_brief=1 --gtest_filter='*Screenshot*:FullServerJoin.Cancel*'
mkdir -p docs/images
for name in main mapedit lan saved recent full; do
    # No time stamps or other metadata, so that the same picture gives the same bytes.
    convert "$pictures/$name.bmp" -strip -define png:exclude-chunks=date,time "PNG8:docs/images/$name.png"
    echo "docs/images/$name.png: $(stat -c %s "docs/images/$name.png") bytes"
done
