#!/usr/bin/env bash
# run.sh's install step with HOME in a temporary folder: both files land where hosts look, the
# same bytes as the built library; a missing library fails loudly.
set -euo pipefail
run=$1
plugin=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" "$run" install "$plugin" >/dev/null
for f in "$home/.vst/Vandrel.so" "$home/.vst3/Vandrel.vst3/Contents/x86_64-linux/Vandrel.so"; do
    [[ -f "$f" && -x "$f" ]] || { echo "missing: $f" >&2; exit 1; }
    cmp -s "$plugin" "$f" || { echo "differs: $f" >&2; exit 1; }
done
# Installing again replaces the files in place.
HOME="$home" "$run" install "$plugin" >/dev/null
# Nothing of the copy is left beside the files.
if [[ -n $(find "$home" -name '*.part') ]]; then
    echo "a partial copy was left behind" >&2
    exit 1
fi
if HOME="$home" "$run" install "$home/none.so" 2>/dev/null; then
    echo "installing a missing file did not fail" >&2
    exit 1
fi
echo "install step ok"
