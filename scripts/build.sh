#!/usr/bin/env bash
# Installs what is missing, then configures and builds the one build tree.
# Usage: scripts/build.sh [extra cmake -D options...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/bootstrap.sh"
build=${PALMLEAF_BUILD_DIR:-$root/build}
jobs=${PALMLEAF_JOBS:-$(nproc)}
generator=()
[[ -f "$build/CMakeCache.txt" ]] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# -l: start no new compile while the machine's load is above its core
# count, so several builds at once do not exhaust the memory.
cmake --build "$build" --parallel "$jobs" -- -l "$(nproc)"
