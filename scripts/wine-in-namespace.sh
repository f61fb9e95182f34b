# Sourced by the scripts that run a whole Wine session in a network namespace
# of their own (scripts/without-ping.sh, scripts/lan-servers.sh); needs
# WINEPREFIX exported and root set to the repository.
#   run_wine_inside NAMESPACE PROGRAM [ARGUMENTS...]  -> the program's exit status
# With KESTROVA_NAMESPACE_DEADLINE (seconds) set, a program still running
# then is ended (exit status 124), so that a hung test ends through the
# caller's own exit, whose trap removes its namespaces and processes: a
# runner's time-out kills the script outright, and leaves them behind.
#   end_wine_inside   (for the caller's trap) ends the program and the prefix's wineserver

wine_inside_pid=""

# Makes (or brings up to date) the prefix in there, starts its wineserver and
# the program in the namespace, and waits for the program.
run_wine_inside() {
    local namespace=$1 status=0
    shift
    ip netns exec "$namespace" "$root/scripts/wine-prefix.sh" "$WINEPREFIX" >/dev/null 2>&1
    ip netns exec "$namespace" wineserver -p
    ip netns exec "$namespace" timeout --kill-after=10 "${KESTROVA_NAMESPACE_DEADLINE:-0}" wine "$@" &
    wine_inside_pid=$!
    wait "$wine_inside_pid" || status=$?
    wine_inside_pid=""
    return "$status"
}

end_wine_inside() {
    if [ -n "$wine_inside_pid" ]; then
        kill "$wine_inside_pid" 2>/dev/null || true
        wait "$wine_inside_pid" 2>/dev/null || true
    fi
    wineserver -k 2>/dev/null || true
}
