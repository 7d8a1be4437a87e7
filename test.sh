#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole suite under CTest:
# in the default configuration and, unless --quick is given, under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
quick=0
for arg in "$@"; do
    case "$arg" in
    --quick) quick=1 ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
    esac
done
tools/install-deps.sh
jobs=$(nproc)
configs=(default)
((quick)) || configs+=(asan)
for c in "${configs[@]}"; do
    echo "=== $c"
    cmake --preset "$c" >/dev/null
    cmake --build --preset "$c" -j "$jobs"
    ctest --preset "$c" -j "$jobs"
done
