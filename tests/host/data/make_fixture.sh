#!/usr/bin/env bash
# Draws the short stereo fixture the render step plays through the plug-in: two sines, one per
# channel, with short fades, 16-bit at 44100 Hz. The result is committed; run this only to remake it.
set -euo pipefail
cd "$(dirname "$0")"
sox -n -r 44100 -c 2 -b 16 stereo.wav synth 0.25 sine 440 sine 660 fade 0.01 0.25 0.05 vol 0.5
