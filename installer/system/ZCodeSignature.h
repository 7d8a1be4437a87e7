#pragma once
// The check the installer makes before it starts or installs anything it downloaded: an
// Ed25519 detached signature (64 bytes) over the whole data, made with the maker's secret key
// and checked against the maker's public key built into the installer.

#include <cstdint>

#include "core/ZString.h"

class ZCodeSignature {
public:
    static constexpr int32_t SignatureSize = 64;
    static constexpr int32_t PublicKeySize = 32;

    // True only for a signature of exactly 64 bytes that verifies over the data with the
    // trusted key; anything else (no signature, a cut or longer one, another key, changed
    // data, a cryptographic library that did not start) is false.
    static bool Verify(const void* data, int64_t size, const void* signature, int64_t signatureSize);
    // The same for a file and its signature file (the file name + ".sig"); false when either
    // cannot be read.
    static bool VerifyFile(const ZString& path, const ZString& signaturePath);
};

// For tests: replaces the trusted public key (32 bytes); a null key restores the built-in one.
void ZSetTrustedPublicKey(const uint8_t* key);
