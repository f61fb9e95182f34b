#!/usr/bin/env bash
# Runs a Windows program under Wine on a local network of its own, with
# stand-in game servers on it. The whole Wine session of PREFIX (its
# wineserver, the program and all it starts) runs in a network namespace
# whose only link is a bridge of this script's own; each server host is a
# namespace of its own, joined to that bridge by a veth pair. Addresses come
# from 198.18.0.0/23, a network of a prefix other than 24 (the program's
# side is 198.18.0.1, host N is 198.18.0.N+1); a default route over the
# bridge lets 255.255.255.255 be sent, and nothing leads out of these
# namespaces. The other addresses of 198.18.0.0/24 are hosts that are not
# there: nothing answers for them. Every namespace and every
# server is removed on every exit. Needs root.
#   scripts/lan-servers.sh PREFIX WINEARCH GAME-SERVER SERVERS-FILE PROGRAM [ARGUMENTS...]
# GAME-SERVER is the stand-in game server built for this machine; each line of
# SERVERS-FILE is "HOST PORT ANSWER [OPTION...]" as game_server takes them
# (blank lines and lines from "#" on are skipped); each server listens on
# every address of its host, or, with the option "bound", on the host's one
# address, which no broadcast reaches; with the option "noping", its host
# drops the ICMP echo requests it receives.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$1
export WINEARCH=$2
game_server=$3
servers_file=$4
shift 4
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

source "$root/scripts/wine-in-namespace.sh"

base="kl$$"  # short: interface names hold 15 characters
client="kestrova-lan-$$"
hosts=()
server_pids=()
work=$(mktemp -d)
inside() { ip netns exec "$client" "$@"; }
cleanup() {
    local pid ns
    end_wine_inside
    for pid in "${server_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    for ns in "${hosts[@]}"; do
        ip netns del "$ns" 2>/dev/null || true
    done
    ip netns del "$client" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A wineserver of this prefix left from an earlier run would open its
# sockets outside the namespace.
wineserver -k 2>/dev/null || true
ip netns add "$client"
inside ip link set lo up
inside ip link add "$base-br" type bridge
inside ip addr add 198.18.0.1/23 brd + dev "$base-br"
inside ip link set "$base-br" up

# One namespace per host named in the file, each joined to the bridge.
host_namespace() { echo "kestrova-lan-$$-$1"; }
add_host() {
    local n=$1 ns
    ns=$(host_namespace "$n")
    ip netns add "$ns"
    hosts+=("$ns")
    ip -n "$client" link add "$base-$n" type veth peer name eth0 netns "$ns"
    ip -n "$client" link set "$base-$n" master "$base-br" up
    ip -n "$ns" link set lo up
    ip -n "$ns" addr add "198.18.0.$((n + 1))/23" brd + dev eth0
    ip -n "$ns" link set eth0 up
}

declare -A added=()
count=0
while read -r host port answer options; do
    case "$host" in '' | '#'*) continue ;; esac
    if [ -z "${added[$host]:-}" ]; then
        add_host "$host"
        added[$host]=1
    fi
    count=$((count + 1))
    ready="$work/server-$count.ready"
    listen=any
    if [[ " $options " == *" bound "* ]]; then
        listen="bind=198.18.0.$((host + 1))"
        options=$(sed 's/\(^\| \)bound\( \|$\)/ /' <<<"$options")
    fi
    if [[ " $options " == *" noping "* ]]; then
        ip netns exec "$(host_namespace "$host")" nft -f - <<'RULES'
table inet kestrova_no_ping {
    chain input {
        type filter hook input priority 0; policy accept;
        icmp type echo-request drop
    }
}
RULES
        options=$(sed 's/\(^\| \)noping\( \|$\)/ /' <<<"$options")
    fi
    # shellcheck disable=SC2086  # the options are separate words
    ip netns exec "$(host_namespace "$host")" "$game_server" "$port" "$answer" "$ready" "$listen" $options &
    server_pids+=($!)
done < <(sed 's/#.*//' "$servers_file")

# The default route makes the limited broadcast go out over the bridge; the
# hosts forward nothing.
inside ip route add default dev "$base-br"

for _ in $(seq 100); do
    [ "$(find "$work" -name '*.ready' | wc -l)" -eq "$count" ] && break
    sleep 0.1
done
if [ "$(find "$work" -name '*.ready' | wc -l)" -ne "$count" ]; then
    echo "lan-servers.sh: not every stand-in game server listens" >&2
    exit 1
fi

status=0
run_wine_inside "$client" "$@" || status=$?
exit "$status"
