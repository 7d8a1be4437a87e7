#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
echo "Release build ready in build/release"

# The plug-in, where hosts look for it: ~/.vst for VST 2.4, the bundle in ~/.vst3 for VST 3.
plugin=build/release/apps/plugin/library/Vandrel.so
if [ -f "$plugin" ]; then
    bundle="$HOME/.vst3/Vandrel.vst3/Contents/x86_64-linux"
    mkdir -p "$HOME/.vst" "$bundle"
    install -m 755 "$plugin" "$HOME/.vst/Vandrel.so"
    install -m 755 "$plugin" "$bundle/Vandrel.so"
    echo "Plug-in installed in $HOME/.vst and $HOME/.vst3"
fi
