# Sourced by the scripts that run the Windows builds under Wine: builds one,
# with its own prefix, starts a private Xvfb display unless one is given, and
# stops it (by its PID) and the Wine servers of the given prefixes on exit.
#   build_for_wine ARCH [TARGET...]  -> build/ARCH built and its prefix made
#   start_display  -> exports DISPLAY
#   stop_wine PREFIX...  (registered by the caller's trap)

# Configures and builds build/ARCH (i686 or x86_64) with MinGW-w64, the given
# targets or everything, and makes the build's Wine prefix or brings it up to
# date.
build_for_wine() {
    local arch=$1
    shift
    cmake -S . -B "build/$arch" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-$arch.cmake" >/dev/null
    ninja -C "build/$arch" "$@"
    WINEARCH=$([ "$arch" = i686 ] && echo win32 || echo win64) \
        scripts/wine-prefix.sh "$PWD/build/$arch/wineprefix" >/dev/null 2>&1
}

KESTROVA_XVFB_PID=""

start_display() {
    local n
    for n in $(seq 91 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
            KESTROVA_XVFB_PID=$!
            export DISPLAY=":$n"
            for _ in $(seq 50); do
                [ -e "/tmp/.X11-unix/X$n" ] && return 0
                sleep 0.1
            done
        fi
    done
    echo "Could not start an Xvfb display" >&2
    return 1
}

stop_display() {
    if [ -n "$KESTROVA_XVFB_PID" ]; then
        kill "$KESTROVA_XVFB_PID" 2>/dev/null || true
        wait "$KESTROVA_XVFB_PID" 2>/dev/null || true
        KESTROVA_XVFB_PID=""
    fi
}

stop_wine() {
    local prefix
    for prefix in "$@"; do
        if [ -d "$prefix" ]; then
            WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
        fi
    done
}
