/*
 * Checks detached Ed25519 signatures over a memory block or a whole file with one public key, the
 * built-in one or one set at run time. VerifyFile loads both files and passes them to Verify,
 * which fetches the current key for each check. An unreadable file or a signature of the wrong
 * size gives false.
 */
#include "installer/system/ZCodeSignature.h"

#include <sodium.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "core/ZException.h"
#include "io/ZStdFileStream.h"

namespace {

// The maker's release key (installer/keys/vandrel-release.pub, made by
// tools/make_signing_key.sh).
const uint8_t BuiltInKey[ZCodeSignature::PublicKeySize] = {
#include "installer/keys/vandrel-release.pub.inc"
};

std::mutex keyLock;
uint8_t trustedKey[ZCodeSignature::PublicKeySize];
bool overridden = false;

// Copies the key under the lock, so a check works on one whole key even if another is set
// meanwhile.
void CurrentKey(uint8_t key[ZCodeSignature::PublicKeySize]) {
    std::lock_guard<std::mutex> guard(keyLock);
    std::memcpy(key, overridden ? trustedKey : BuiltInKey, ZCodeSignature::PublicKeySize);
}

bool ReadWholeFile(const ZString& path, std::vector<uint8_t>& bytes) {
    try {
        ZStdFileStream stream(path, ZStdFileStream::OpenRead);
        int64_t size = stream.GetSize();
        if (size < 0 || size > (int64_t(1) << 31)) return false;
        bytes.resize(size_t(size));
        int64_t done = 0;
        while (done < size) {
            // Read counts in 32 bits, so a file of the full 2 GiB is read in at least two chunks.
            int32_t chunk = int32_t(std::min<int64_t>(size - done, 1 << 30));
            int32_t got = stream.Read(bytes.data() + done, chunk);
            // A file that ends before its reported size fails instead of leaving zeros at the end.
            if (got <= 0) return false;
            done += got;
        }
        return true;
    } catch (const ZException&) {
        return false;
    }
}

} // namespace

void ZSetTrustedPublicKey(const uint8_t* key) {
    std::lock_guard<std::mutex> guard(keyLock);
    // Null switches back to the built-in key.
    overridden = key != nullptr;
    if (key) std::memcpy(trustedKey, key, sizeof(trustedKey));
}

bool ZCodeSignature::Verify(const void* data, int64_t size, const void* signature, int64_t signatureSize) {
    if (!signature || signatureSize != SignatureSize || size < 0 || (!data && size > 0)) return false;
    // An already initialised library returns 1, so only negative values are failures.
    if (sodium_init() < 0) return false;
    uint8_t key[PublicKeySize];
    CurrentKey(key);
    // Stands in for the data pointer of an empty input, which may be null.
    static const uint8_t empty = 0;
    return crypto_sign_verify_detached(static_cast<const unsigned char*>(signature),
                                       size ? static_cast<const unsigned char*>(data) : &empty,
                                       static_cast<unsigned long long>(size), key) == 0;
}

bool ZCodeSignature::VerifyFile(const ZString& path, const ZString& signaturePath) {
    std::vector<uint8_t> data;
    std::vector<uint8_t> signature;
    if (!ReadWholeFile(path, data) || !ReadWholeFile(signaturePath, signature)) return false;
    return Verify(data.data(), int64_t(data.size()), signature.data(), int64_t(signature.size()));
}
