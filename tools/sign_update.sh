#!/usr/bin/env bash
# Prepares what the update server hands out, with the maker's release key:
#
#   tools/sign_update.sh INDEX [FILE...]
#
# prints the SHA-256 of each FILE (the "sha256" of its "update" item; write them into INDEX
# first), then writes INDEX.sig, the detached signature the server returns for
# "op=getindexsignature". The key is the one tools/make_signing_key.sh keeps in
# $VANDREL_SIGNING_DIR (default ~/.config/vandrel-signing).
set -euo pipefail
index=${1:?usage: sign_update.sh INDEX [FILE...]}
shift
for file in "$@"; do
    printf '%s  %s\n' "$(sha256sum -- "$file" | cut -d' ' -f1)" "$file"
done
"$(dirname "$0")/make_signing_key.sh" sign "$index" >/dev/null
echo "Signature: $index.sig"
