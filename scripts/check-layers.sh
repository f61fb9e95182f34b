#!/usr/bin/env bash
# Checks that every include under src/ runs one way, from the top down:
#   win32/ (the Win32 front end) -> app/ (start-up) -> the Parts (launch/,
#   presets/, editors/, net/, servers/) -> what they share: window/ (the main window as
#   they see it) and query/ (the game's server query) -> platform/ (the
#   interfaces and their fakes).
# Only src/win32 may include a Windows header. Prints each include that climbs
# back up and fails if there is one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

parts='launch|presets|editors|net|servers'
windows_headers='windows|win[a-z0-9_]*|ws2[a-z0-9_]*|commctrl|commdlg|shlobj|shellapi|shlwapi|iphlpapi|icmpapi|ipexport|ole2|oleauto|objbase|psapi'

found=0
climbs() {  # climbs FOLDERS PATTERN WHY
    local hits
    hits=$(grep -rniE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*$2" $1 || true)
    if [ -n "$hits" ]; then
        echo "$3:"
        echo "$hits" | sed 's/^/    /'
        found=1
    fi
}

climbs "app" '"win32/' "start-up includes the Win32 front end"
climbs "launch presets editors net servers" '"(app|win32)/' "a Part includes start-up or the Win32 front end"
climbs "window" "\"(app|win32|$parts)/" "window/ includes a Part, start-up or the Win32 front end"
climbs "query" "\"(app|win32|window|$parts)/" "query/ includes the main window, a Part, start-up or the Win32 front end"
climbs "platform" "\"(app|win32|window|query|$parts)/" "platform/ includes a layer above it"
climbs "app window query launch presets editors net servers platform" "<($windows_headers)\\.h>" \
    "a Windows header outside src/win32"
# The Parts' folders must not be blind spots of the check above.
for folder in */; do
    case "${folder%/}" in
    win32 | app | window | query | platform | launch | presets | editors | net | servers) ;;
    *)
        echo "src/$folder is not placed in the layers of scripts/check-layers.sh"
        found=1
        ;;
    esac
done

if [ "$found" -ne 0 ]; then
    exit 1
fi
echo "layers: every include runs one way"
