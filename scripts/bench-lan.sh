#!/usr/bin/env bash
# The LAN search benchmark (tools/bench/lan_search_benchmark.cpp), on a
# network of its own (scripts/lan-servers.sh): first with the three stand-in
# servers of the end-to-end test, then with 256 of them on 43 hosts (the
# LAN search, then "Saved Servers" with a Join preset for each, then "Recent
# Servers" with 50 of them recorded, and the time a join's record takes), then
# with those three and two that flood the search with answers. Prints
# figures; nothing here is a pass or a fail. Needs root.
#   KESTROVA_BENCH_OTHER=path/to/Kestrova.exe scripts/bench-lan.sh   measures the flood on another build too
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/display.sh

build_for_wine i686 Kestrova hl lan_search_benchmark game_server_host
prefix="$root/build/i686/wineprefix-lan"
work=$(mktemp -d)
trap 'stop_wine "$prefix"; stop_display; rm -rf "$work"' EXIT
if [ -z "${DISPLAY:-}" ]; then
    start_display
fi

run() {  # run SERVERS-FILE MODE [EXE]
    rm -f "$work"/*.log
    scripts/lan-servers.sh "$prefix" win32 "$root/build/i686/standin/game_server_host" "$1" \
        "$root/build/i686/lan_search_benchmark.exe" "$2" "Z:$(echo "$work" | tr / '\\')" "${@:3}"
}

n=0
sed 's/#.*//' tests/lan/servers.txt | while read -r host port answer options; do
    [ -n "$host" ] || continue
    n=$((n + 1))
    echo "$host $port $answer $options log=$work/server-$n.log"
done >"$work/few.txt"
run "$work/few.txt" few

for i in $(seq 0 255); do
    echo "$((i / 6 + 1)) $((27015 + i % 6)) info name=Server-$i players=$((i % 17)) limit=16"
done >"$work/many.txt"
run "$work/many.txt" many
n=0
while read -r line; do
    n=$((n + 1))
    echo "$line log=$work/server-$n.log"
done <"$work/many.txt" >"$work/saved.txt"
run "$work/saved.txt" saved
run "$work/saved.txt" recent

{
    sed 's/#.*//' tests/lan/servers.txt
    echo "3 27015 info name=Flood flood=1600"
    echo "4 27015 info name=Flood-2 flood=1600"
} >"$work/flood.txt"
echo "This build:"
run "$work/flood.txt" flood
if [ -n "${KESTROVA_BENCH_OTHER:-}" ]; then
    echo "$KESTROVA_BENCH_OTHER:"
    run "$work/flood.txt" flood "Z:$(realpath "$KESTROVA_BENCH_OTHER" | tr / '\\')"
fi
