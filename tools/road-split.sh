#!/usr/bin/env bash
# Where the plug-in's audio road spends its time: samples the host benchmark (bench/peer, release
# build, the plug-in alone) with perf and sums the samples of the plug-in's process by stage.
#
#   tools/road-split.sh [BANDS [BLOCK]]     default: 6 bands, 512-sample blocks
#
# Needs perf (Debian package linux-perf) and build/release/bench/peer/bench_peer_peer_bench
# (cmake --preset release && cmake --build --preset release --target bench_peer_peer_bench).
# The shares are of the samples taken inside the plug-in and the C library it calls; the host
# loop, the clock reads of the benchmark and the kernel are listed apart.
set -euo pipefail
cd "$(dirname "$0")/.."
bands=${1:-6}
block=${2:-512}
bench=build/release/bench/peer/bench_peer_peer_bench
command -v perf >/dev/null || { echo "road-split: perf is missing (apt-get install linux-perf)" >&2; exit 2; }
[[ -x $bench ]] || { echo "road-split: build $bench first (release preset)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
HOME="$work" VANDREL_PEER=/nonexistent perf record -q -F 10000 -o "$work/perf.data" -- "$bench" \
    --benchmark_filter="bands:$bands/block:$block/" --benchmark_repetitions=40 >/dev/null 2>&1
perf report -i "$work/perf.data" --no-children --stdio --sort dso,symbol -F overhead,dso,sym 2>/dev/null |
    awk -v bands="$bands" -v block="$block" '
    /^ *[0-9.]+%/ {
        share = $1; sub("%", "", share); share += 0
        dso = $2; line = $0
        if (dso != "Vandrel.so" && dso !~ /^libc/ && dso !~ /^libm/) { outside += share; next }
        if (line ~ /Pipeline|ZVecSectionsSerial|ZVecSectionsParallel|RunLanes|Serial<|Parallel</) s = "cascade kernels"
        else if (line ~ /ZVecSectionsWiden|ZVecSectionsNarrow/) s = "conversions (float <-> double)"
        else if (line ~ /memmove|memcpy|memset/) s = "copies and clears"
        else if (line ~ /Ramp|Interpolat|Smooth|Glide/) s = "smoothing and interpolation"
        else if (line ~ /Saturat|DryWet|Wet|OutputGain|ApplyGain|Gain/) s = "dry/wet, gain, saturation"
        else if (line ~ /ZLFO|MultiParameter|Modulat|ZSignalGenerator|ZADSR|Envelope|MIDI/) s = "modulators, multiparameters, controllers"
        else if (line ~ /Meter|Analy|Spectr|FFT|fftw/) s = "meters and analyzer feed"
        else if (line ~ /Coefficients|Design|sin|cos|pow|exp|tan|log/) s = "filter design"
        else if (line ~ /ProcessBlock|ProcessChannels|PerformProcessing|FillChannelPointers|Process\(|SendToEffect|HandleMessage|Oversampl/) s = "shell and adapter road (offset, buses, sub-blocks)"
        else s = "other: " $4
        stage[s] += share; inside += share
    }
    END {
        printf "bands %d, block %d: %.1f%% of the samples in the plug-in, %.1f%% outside (host loop, clock, kernel)\n", bands, block, inside, outside > "/dev/stderr"
        for (s in stage) if (inside > 0) printf "  %5.1f%%  %s\n", 100 * stage[s] / inside, s
    }' | sort -rn
