#!/usr/bin/env bash
# One render of the fixture through the given interface: the output is a float WAV with the
# input's frame count.
set -euo pipefail
tool=$1
format=$2
plugin=$3
input=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The plug-in's data, its configuration and everything else it may write stay in the folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"
XDG_DATA_HOME="$work" "$tool" "$format" "$plugin" "$input" "$work/out.wav"
[[ -s "$work/out.wav" ]] || { echo "no output" >&2; exit 1; }
# 58-byte header, then 11025 stereo frames of 4-byte floats.
size=$(stat -c %s "$work/out.wav")
[[ $size -eq $((58 + 11025 * 2 * 4)) ]] || { echo "unexpected size $size" >&2; exit 1; }
# A missing plug-in fails loudly.
if "$tool" "$format" "$work/none.so" "$input" "$work/x.wav" 2>/dev/null; then
    echo "a missing plug-in did not fail" >&2
    exit 1
fi
echo "render $format ok"
