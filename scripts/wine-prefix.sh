#!/bin/sh
# Makes a quiet Wine prefix for tests, or brings an existing one up to date:
# no Mono or Gecko prompts, no window-manager delays when windows are hidden
# or destroyed, and Wine's own fonts (package fonts-wine), which a new prefix
# lacks: without them Wine draws with wider fonts (the menu bar wraps, "MapName"
# is cut) and has no Marlett for the caption buttons. Returns at once when the
# prefix was last set up by this very script.
set -e
export WINEPREFIX="$1"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH="${WINEARCH:-win32}"
stamp="$WINEPREFIX/kestrova-prefix.stamp"
version=$(cksum <"$0")
if [ -f "$WINEPREFIX/system.reg" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then
    exit 0
fi
mkdir -p "$WINEPREFIX"
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
# Windows draws the dialog font "MS Shell Dlg" in Microsoft Sans Serif, Wine
# in its own Tahoma, which is made from Bitstream Vera and wider than Windows'
# fonts ("MapName" no longer fits its box). Wine's MS Sans Serif is a bitmap
# font of the 8-point sizes at 96, 120 and 144 dots per inch, as narrow as
# Windows' own.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v 'MS Shell Dlg' /t REG_SZ /d 'MS Sans Serif' /f
wineserver -w
echo "$version" >"$stamp"
