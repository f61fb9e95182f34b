#!/usr/bin/env bash
# Installs what building and testing Kestrova needs on a Debian machine, as
# root; skips what is already there.
set -euo pipefail

packages=()
need() {  # need COMMAND-OR-PATH PACKAGE...
    if ! command -v "$1" >/dev/null 2>&1 && [ ! -e "$1" ]; then
        shift
        packages+=("$@")
    fi
}

need cmake cmake
need ninja ninja-build
need g++ g++
need /usr/src/googletest/CMakeLists.txt googletest
need i686-w64-mingw32-g++-posix g++-mingw-w64-i686
need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64
need Xvfb xvfb
need import imagemagick
need /usr/lib/wine/wine64 wine64
# The release package, the fuzz targets and the static checks.
need zip zip
need unzip unzip
need clang clang
if ! compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' >/dev/null; then
    packages+=(libclang-rt-dev)
fi
need clang-format clang-format
need clang-tidy clang-tidy
need cppcheck cppcheck
need jq jq
# A network namespace where ping is dropped, for the end-to-end test of Join.
need ip iproute2
need nft nftables
if ! dpkg -s wine32:i386 >/dev/null 2>&1; then
    packages+=(wine wine32:i386)
fi
# Wine's own fonts, which the scripts copy into every prefix they make.
need /usr/share/wine/fonts/marlett.ttf fonts-wine

if [ ${#packages[@]} -eq 0 ]; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages (${packages[*]}); run this script as root to install them." >&2
    exit 1
fi
echo "Installing: ${packages[*]}"
if [[ " ${packages[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${packages[@]}"
