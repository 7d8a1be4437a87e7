// The installer program as the update tests start it: the same program with the tests' public
// key (VANDREL_TEST_PUBLIC_KEY, 64 hexadecimal digits) trusted in place of the maker's, so that
// the indexes their mirrors serve can be signed with the matching secret key. Never shipped.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "installer/system/ZCodeSignature.h"

namespace {

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const bool TestKeyTrusted = [] {
    const char* hex = std::getenv("VANDREL_TEST_PUBLIC_KEY");
    if (!hex || std::strlen(hex) != 2 * ZCodeSignature::PublicKeySize) return false;
    uint8_t key[ZCodeSignature::PublicKeySize];
    for (int i = 0; i < ZCodeSignature::PublicKeySize; ++i) {
        const int high = Nibble(hex[2 * i]), low = Nibble(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        key[i] = uint8_t(high * 16 + low);
    }
    ZSetTrustedPublicKey(key);
    return true;
}();

} // namespace
