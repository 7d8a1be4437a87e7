#!/usr/bin/env bash
# Installs what is missing, builds the release configuration, installs the plug-in where hosts
# look for it and renders the committed stereo fixture through each interface into out/.
#
#   ./run.sh                 everything above
#   ./run.sh install FILE    only copies FILE into ~/.vst and the ~/.vst3 bundle
#   ./run.sh install-styles FOLDER
#                            only installs the style files zstylegen drew into FOLDER
#   ./run.sh installer [DIR] builds Vandrel-setup and runs it unattended with DIR (default: a new
#                            temporary folder) as the home and XDG folders; the real home is
#                            never touched
#   ./run.sh installer --uninstall DIR
#                            runs the "setup" that installation left in DIR, unattended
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

# The installer in a folder of its own: HOME and the XDG folders point into DIR, the display is
# not used (headless), so nothing outside DIR is written.
sandbox_environment() {
    local dir=$1
    mkdir -p "$dir/home/.config" "$dir/home/.local/share" "$dir/shared" "$dir/home/Desktop" \
        "$dir/home/Documents" "$dir/tmp"
    local real
    real=$(getent passwd "$(id -u)" | cut -d: -f6 || true)
    if [[ -n $real && "$(realpath -m "$dir/home")" == "$(realpath -m "$real")" ]]; then
        echo "run.sh: $dir/home is the real home; choose another folder" >&2
        exit 2
    fi
    export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
        XDG_DATA_DIRS="$dir/shared" XDG_DESKTOP_DIR="$dir/home/Desktop" XDG_DOCUMENTS_DIR="$dir/home/Documents" \
        TMPDIR="$dir/tmp"
    unset DISPLAY
}

if [[ ${1:-} == installer ]]; then
    shift
    uninstall=0
    if [[ ${1:-} == --uninstall ]]; then
        uninstall=1
        shift
    fi
    [[ $# -le 1 ]] || { echo "usage: $0 installer [DIR] | installer --uninstall DIR" >&2; exit 2; }
    scripts="$PWD/installer/data"
    if [[ $uninstall == 1 ]]; then
        [[ $# -eq 1 ]] || { echo "usage: $0 installer --uninstall DIR" >&2; exit 2; }
        dir=$(realpath "$1")
        setup="$dir/home/.local/lib/Orvanel/Vandrel/setup"
        [[ -x $setup ]] || { echo "run.sh: no installation in $dir (no $setup)" >&2; exit 1; }
        sandbox_environment "$dir"
        VANDREL_INSTALLER_SCRIPT="$scripts/unattended-uninstall.script" "$setup"
        echo "Vandrel uninstalled from $dir"
        exit 0
    fi
    tools/install-deps.sh
    cmake --preset release >/dev/null
    cmake --build --preset release --target vandrel_setup
    if [[ $# -eq 1 ]]; then
        mkdir -p "$1"
        dir=$(realpath "$1")
    else
        dir=$(mktemp -d "${TMPDIR:-/tmp}/vandrel-install-XXXXXX")
    fi
    setup=$PWD/build/release/Vandrel-setup
    sandbox_environment "$dir"
    VANDREL_INSTALLER_SCRIPT="$scripts/unattended-install.script" "$setup"
    echo "Vandrel installed into $dir:"
    for file in "$HOME/.vst/Vandrel.so" "$HOME/.vst3/Vandrel.vst3/Contents/x86_64-linux/Vandrel.so" \
        "$XDG_DATA_HOME/Orvanel/ZTexturedStyles" "$HOME/.local/lib/Orvanel/Vandrel/setup" \
        "$HOME/.local/lib/Orvanel/Vandrel/setup.state"; do
        [[ -e $file ]] && echo "  $file"
    done
    echo "Uninstall with: $0 installer --uninstall $dir"
    exit 0
fi

if [[ ${1:-} == install ]]; then
    [[ $# -eq 2 ]] || { echo "usage: $0 install FILE" >&2; exit 2; }
    install_plugin "$2"
    exit 0
fi
[[ $# -eq 0 ]] || { echo "usage: $0 [install FILE | install-styles FOLDER | installer [--uninstall] [DIR]]" >&2; exit 2; }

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
