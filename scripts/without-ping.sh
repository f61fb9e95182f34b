#!/usr/bin/env bash
# Runs a Windows program under Wine on a network where ping is dropped: in a
# network namespace of its own, whose loopback carries UDP and TCP but drops
# ICMP echo requests to 127.0.0.1 on input (the rest of 127.0.0.0/8 still
# answers them, as a host that answers ping). The whole Wine session of PREFIX (its
# wineserver, Wine's services that carry out the echo, the program and all it
# starts) runs in there, so PREFIX must be used by nothing else. The namespace
# is removed and the session ended on every exit. Needs root.
#   scripts/without-ping.sh PREFIX WINEARCH PROGRAM [ARGUMENTS...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$1
export WINEARCH=$2
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

source "$root/scripts/wine-in-namespace.sh"

namespace="kestrova-noping-$$"
inside() { ip netns exec "$namespace" "$@"; }
cleanup() {
    end_wine_inside
    ip netns del "$namespace" 2>/dev/null || true
}
trap cleanup EXIT

# A wineserver of this prefix left from an earlier run would carry out the
# echo outside the namespace.
wineserver -k 2>/dev/null || true
ip netns add "$namespace"
inside ip link set lo up
inside nft -f - <<'RULES'
table inet kestrova_no_ping {
    chain input {
        type filter hook input priority 0; policy accept;
        ip daddr 127.0.0.1 icmp type echo-request drop
    }
}
RULES

status=0
run_wine_inside "$namespace" "$@" || status=$?
exit "$status"
