#!/usr/bin/env bash
# run.sh's style installation with HOME and XDG_DATA_HOME in a temporary folder: "zstyle.zrf"
# beside both plug-in files, the two textured styles in the user's style folder, the same bytes
# as drawn; installing again leaves no partial copy; a missing file fails loudly.
set -euo pipefail
run=$1
files=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data"
"$run" install-styles "$files" >/dev/null
"$run" install-styles "$files" >/dev/null
check() {
    [[ -f "$2" ]] || { echo "missing: $2" >&2; exit 1; }
    cmp -s "$files/$1" "$2" || { echo "differs: $2" >&2; exit 1; }
}
check zstyle.zrf "$home/.vst/zstyle.zrf"
check zstyle.zrf "$home/.vst3/Vandrel.vst3/Contents/x86_64-linux/zstyle.zrf"
check Default.zrf "$home/data/Orvanel/ZTexturedStyles/Default.zrf"
check Silver.zrf "$home/data/Orvanel/ZTexturedStyles/Silver.zrf"
if [[ -n $(find "$home" -name '*.part') ]]; then
    echo "a partial copy was left behind" >&2
    exit 1
fi
# A relative XDG_DATA_HOME is not a data folder: the plug-in looks in ~/.local/share then, and so
# does the installation (from a folder of its own, so nothing lands beside run.sh either).
rm -rf "$home/data"
(cd "$home" && XDG_DATA_HOME=data "$run" install-styles "$files" >/dev/null)
check Silver.zrf "$home/.local/share/Orvanel/ZTexturedStyles/Silver.zrf"
if [[ -e "$home/data" || -e "$(dirname "$run")/data" ]]; then
    echo "a relative XDG_DATA_HOME was taken as the data folder" >&2
    exit 1
fi
if "$run" install-styles "$home/none" 2>/dev/null; then
    echo "installing from a folder without style files did not fail" >&2
    exit 1
fi
echo "style installation ok"
