#!/usr/bin/env bash
# Runs a Windows program under Wine on a machine of three network adapters, as
# a player's machine with a virtual adapter beside the real one may have: the
# whole Wine session of PREFIX runs in a network namespace whose adapters
# "hostonly", "ethernet" and "vpn" (198.18.1.2/24, 198.18.2.2/24,
# 198.18.3.2/24) are veth pairs to a second namespace of this script's own,
# which forwards nothing. The default route goes out through "ethernet"
# (metric 10), a second and worse one through "vpn" (metric 20). Both
# namespaces are removed and the session ended on every exit. Needs root.
#   scripts/display-ip-network.sh PREFIX WINEARCH PROGRAM [ARGUMENTS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$1
export WINEARCH=$2
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

source "$root/scripts/wine-in-namespace.sh"

machine="kestrova-myip-$$"
far="kestrova-myip-$$-far"
inside() { ip netns exec "$machine" "$@"; }
cleanup() {
    end_wine_inside
    ip netns del "$machine" 2>/dev/null || true
    ip netns del "$far" 2>/dev/null || true
}
trap cleanup EXIT

# A wineserver of this prefix left from an earlier run would read the
# adapters outside the namespace.
wineserver -k 2>/dev/null || true
ip netns add "$machine"
ip netns add "$far"
inside ip link set lo up
n=0
for adapter in hostonly ethernet vpn; do
    n=$((n + 1))
    ip -n "$machine" link add "$adapter" type veth peer name "peer$n" netns "$far"
    ip -n "$machine" addr add "198.18.$n.2/24" dev "$adapter"
    ip -n "$machine" link set "$adapter" up
    ip -n "$far" link set "peer$n" up
done
inside ip route add default via 198.18.2.1 dev ethernet metric 10
inside ip route add default via 198.18.3.1 dev vpn metric 20

status=0
run_wine_inside "$machine" "$@" || status=$?
exit "$status"
