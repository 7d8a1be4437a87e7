#!/usr/bin/env bash
# Remakes the tones the harmonics generator's analysis tests read from
# tests/shell/generator/fixtures: 220 Hz and 1 kHz sines of 0.4 s, mono, 44100 Hz, as WAV (sox),
# FLAC (flac) and MP3 (lame). The results are committed; CI never runs this script.
set -euo pipefail
out=$(cd "$(dirname "$0")/.." && pwd)/tests/shell/generator/fixtures
mkdir -p "$out"
for f in 220 1000; do
    sox -n -r 44100 -c 1 -b 16 "$out/tone$f.wav" synth 0.4 sine "$f" vol 0.5
    flac --silent --force -o "$out/tone$f.flac" "$out/tone$f.wav"
    lame --quiet -b 64 "$out/tone$f.wav" "$out/tone$f.mp3"
done
