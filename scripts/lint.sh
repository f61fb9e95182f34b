#!/usr/bin/env bash
# Static checks: includes that run one way (scripts/check-layers.sh), the
# formatting of every C++ file (.clang-format), clang-tidy (.clang-tidy) and
# cppcheck on the logic, with the compile commands of a
# native build configured in build/native-rel. Fails on the first kind of
# check that finds something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

jobs=$(nproc)
build="$root/build/native-rel"

echo "== layers"
scripts/check-layers.sh

echo "== clang-format"
find src tests tools fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 clang-format --dry-run -Werror

cmake -S . -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The logic: everything but the Win32 layer.
jq '[.[] | select(.file | test("/src/(app|window|query|launch|presets|editors|net|servers)/|/src/platform/[^/]*\\.cpp$|/src/platform/fake/"))]' \
    "$build/compile_commands.json" >"$build/logic_commands.json"

echo "== clang-tidy"
jq -r '.[].file' "$build/logic_commands.json" | xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null

echo "== cppcheck"
mkdir -p "$build/cppcheck"
cppcheck --project="$build/logic_commands.json" --cppcheck-build-dir="$build/cppcheck" -j "$jobs" --std=c++20 \
    --enable=warning,style,performance,portability --suppress=missingIncludeSystem --inline-suppr \
    --error-exitcode=1 --quiet --template='{file}:{line}: {severity} ({id}): {message}'
echo "lint: no finding"
