#!/usr/bin/env bash
# The maker's release signing key (Ed25519).
#
#   tools/make_signing_key.sh new          makes a key pair: the secret key goes to
#                                          $VANDREL_SIGNING_DIR (default ~/.config/vandrel-signing,
#                                          never inside the repository), the public key to
#                                          installer/keys/vandrel-release.pub (64 hex digits).
#   tools/make_signing_key.sh sign FILE    writes FILE.sig, the 64-byte detached signature the
#                                          installer checks before it starts a downloaded program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${VANDREL_SIGNING_DIR:-$HOME/.config/vandrel-signing}
secret=$dir/vandrel-release.pem
public=$root/installer/keys/vandrel-release.pub

case "$(realpath -m "$dir")/" in
"$root"/*) echo "The secret key must not lie inside the repository ($dir)." >&2; exit 2 ;;
esac

case "${1:-}" in
new)
    if [[ -e $secret ]]; then
        echo "A secret key exists already: $secret (remove it first to make a new one)." >&2
        exit 1
    fi
    mkdir -p "$dir"
    chmod 700 "$dir"
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$secret")
    # The raw public key is the last 32 bytes of its DER form.
    openssl pkey -in "$secret" -pubout -outform DER | tail -c 32 | xxd -p -c 32 > "$public"
    echo "Secret key: $secret"
    echo "Public key: $public ($(cat "$public"))"
    ;;
sign)
    file=${2:?usage: make_signing_key.sh sign FILE}
    openssl pkeyutl -sign -inkey "$secret" -rawin -in "$file" -out "$file.sig"
    echo "Signature: $file.sig"
    ;;
*)
    echo "usage: make_signing_key.sh new | sign FILE" >&2
    exit 2
    ;;
esac
