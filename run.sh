#!/usr/bin/env bash
# Installs what is missing, builds the release configuration, installs the plug-in where hosts
# look for it and renders the committed stereo fixture through each interface into out/.
#
#   ./run.sh                 everything above
#   ./run.sh install FILE    only copies FILE into ~/.vst and the ~/.vst3 bundle
#   ./run.sh install-styles FOLDER
#                            only installs the style files zstylegen drew into FOLDER
set -euo pipefail
cd "$(dirname "$0")"

# The plug-in, where hosts look for it: ~/.vst for VST 2.4, the bundle in ~/.vst3 for VST 3.
install_plugin() {
    local plugin=$1
    if [[ ! -f "$plugin" ]]; then
        echo "run.sh: no plug-in at $plugin" >&2
        return 1
    fi
    local bundle="$HOME/.vst3/Vandrel.vst3/Contents/x86_64-linux"
    mkdir -p "$HOME/.vst" "$bundle"
    # Copied beside its place first and renamed over it, so a host never sees half a file.
    local target
    for target in "$HOME/.vst/Vandrel.so" "$bundle/Vandrel.so"; do
        install -m 755 "$plugin" "$target.part"
        mv -f "$target.part" "$target"
    done
    echo "Plug-in installed as $HOME/.vst/Vandrel.so and $bundle/Vandrel.so"
}

# The style files: "zstyle.zrf" beside both plug-in files, the textured styles where the plug-in
# looks for the user's ($XDG_DATA_HOME/Orvanel/ZTexturedStyles).
install_styles() {
    local folder=$1
    local name
    for name in zstyle.zrf Default.zrf Silver.zrf; do
        if [[ ! -f "$folder/$name" ]]; then
            echo "run.sh: no style file at $folder/$name" >&2
            return 1
        fi
    done
    # Only an absolute XDG_DATA_HOME names the data folder, as the plug-in reads it.
    local data="${XDG_DATA_HOME:-}"
    [[ $data == /* ]] || data="$HOME/.local/share"
    local styles="$data/Orvanel/ZTexturedStyles"
    local bundle="$HOME/.vst3/Vandrel.vst3/Contents/x86_64-linux"
    mkdir -p "$HOME/.vst" "$bundle" "$styles"
    local target
    for target in "$HOME/.vst/zstyle.zrf" "$bundle/zstyle.zrf" "$styles/Default.zrf" "$styles/Silver.zrf"; do
        install -m 644 "$folder/$(basename "$target")" "$target.part"
        mv -f "$target.part" "$target"
    done
    echo "Style files installed beside the plug-in and in $styles"
}

if [[ ${1:-} == install-styles ]]; then
    [[ $# -eq 2 ]] || { echo "usage: $0 install-styles FOLDER" >&2; exit 2; }
    install_styles "$2"
    exit 0
fi

if [[ ${1:-} == install ]]; then
    [[ $# -eq 2 ]] || { echo "usage: $0 install FILE" >&2; exit 2; }
    install_plugin "$2"
    exit 0
fi
[[ $# -eq 0 ]] || { echo "usage: $0 [install FILE | install-styles FOLDER]" >&2; exit 2; }

tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
echo "Release build ready in build/release"

install_plugin build/release/apps/plugin/library/Vandrel.so
install_styles build/release/styles/files

# The fixture through each installed file, as a host loads it.
mkdir -p out
render=build/release/tests/host/render/vandrel_render
"$render" vst2 "$HOME/.vst/Vandrel.so" tests/host/data/stereo.wav out/stereo-vst2.wav
"$render" vst3 "$HOME/.vst3/Vandrel.vst3/Contents/x86_64-linux/Vandrel.so" tests/host/data/stereo.wav \
    out/stereo-vst3.wav
echo "Rendered out/stereo-vst2.wav and out/stereo-vst3.wav"
