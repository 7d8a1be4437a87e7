#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; silent when all are present.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config zlib1g-dev libpng-dev libfreetype-dev libflac-dev
          libmpg123-dev libfftw3-dev libbz2-dev libx11-dev libgtest-dev libgmock-dev
          libbenchmark-dev python3 fonts-dejavu-core fonts-dejavu-extra locales xvfb libxfixes-dev
          # the peer equalizer the host-level benchmark measures against
          lsp-plugins-vst)
# The reference parser of the XML benchmark (never linked into the plug-in or a test).
packages+=(libpugixml-dev)
# The bzip2 command: the installer tests check our bzip2 streams against it.
packages+=(bzip2)
# The installer's signatures and SHA-256; the validator its tests run over the menu entries.
packages+=(libsodium-dev desktop-file-utils)
# The X11 tests drive windows through the server's XTEST extension, also under a window manager.
packages+=(libxtst-dev openbox)
# A compiler cache: rebuilds of the three configurations reuse what was compiled before.
packages+=(ccache)
missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
