#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole suite under CTest: in the default
# configuration and, unless --quick is given, under the address and undefined-behaviour
# sanitizers (asan) and the thread sanitizer (tsan, without the allocation-counting programs).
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
df -h . | tail -1
jobs=$(nproc)
configs=(default)
((quick)) || configs+=(asan tsan)
for c in "${configs[@]}"; do
    echo "=== $c"
    cmake --preset "$c" >/dev/null
    cmake --build --preset "$c" -j "$jobs"
    # The thread sanitizer needs a fixed address layout on kernels with wide address randomisation.
    run=()
    if [[ $c == tsan ]] && setarch "$(uname -m)" -R true 2>/dev/null; then run=(setarch "$(uname -m)" -R); fi
    "${run[@]}" ctest --preset "$c" -j "$jobs"
    # A CI machine keeps one build at a time: the three together need more disk than it may have.
    if [[ -n ${CI:-} ]]; then rm -rf "build/$c"; fi
done
