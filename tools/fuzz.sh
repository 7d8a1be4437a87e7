#!/bin/sh
# Runs every fuzz target of the "fuzz" build (or the NAMEs given, such as "stml") in turn,
# SECONDS each (default 60), on a corpus of its own under build/fuzz/corpus that starts from
# fuzz/seeds and the tests' fixtures and keeps what the runs find. Findings (crash-*, leak-*, timeout-*, oom-*) land in build/fuzz/findings.
#   cmake --preset fuzz && cmake --build --preset fuzz -j8 && tools/fuzz.sh 300 [NAME...]
# (the build preset makes the fuzz targets only).
set -eu
seconds=${1:-60}
[ $# -gt 0 ] && shift
only="$*"
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
findings="$build/findings"
mkdir -p "$findings"
# The folders the targets make for their files stay in the build and go with each run.
export TMPDIR="$build/tmp"
mkdir -p "$TMPDIR"

# The fixtures each target starts from, besides its own seeds.
fixtures() {
    case "$1" in
    xml) ls "$root"/tests/equalizer/data/*.xml "$root"/tests/analyzer/advanced/data/*.xml ;;
    plugin_state) ls "$root"/tests/equalizer/data/*.xml ;;
    presets) ls "$root"/tests/installer/engine/golden/*.xml ;;
    setup_state) ls "$root"/tests/installer/update/golden/*.state ;;
    audio_wav) ls "$root"/tests/io/fixtures/*.wav ;;
    audio_aiff) ls "$root"/tests/io/fixtures/*.aiff ;;
    audio_flac) ls "$root"/tests/io/fixtures/*.flac ;;
    audio_mpeg) ls "$root"/tests/io/fixtures/*.mp3 ;;
    *) ;;
    esac 2>/dev/null || true
}

status=0
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target" | sed 's/^fuzz_//')
    if [ -n "$only" ]; then
        case " $only " in *" $name "*) ;; *) continue ;; esac
    fi
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    [ -d "$root/fuzz/seeds/$name" ] && cp -n "$root/fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null || true
    for f in $(fixtures "$name"); do cp -n "$f" "$corpus"/ 2>/dev/null || true; done
    log="$build/$name.log"
    echo "== $name ($seconds s)"
    if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
        -artifact_prefix="$findings/$name-" -print_final_stats=1 >"$log" 2>&1; then
        echo "   FINDING: see $log and $findings/$name-*"
        status=1
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$log" | sed 's/^/   /' || true
done
exit $status
