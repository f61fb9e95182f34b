#!/bin/sh
# Creates a quiet Wine prefix for tests: no Mono or Gecko prompts, and no
# window-manager delays when windows are hidden or destroyed.
set -e
export WINEPREFIX="$1"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH="${WINEARCH:-win32}"
mkdir -p "$WINEPREFIX"
wineboot -i
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
wineserver -w
