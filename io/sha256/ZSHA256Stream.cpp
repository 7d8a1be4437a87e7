/*
 * Hashes written bytes with libsodium and hands out the 32-byte digest. Writes feed the running
 * state until Finish stores the result in digest_ and sets finished_; from then on non-empty
 * writes throw until Reset starts a new hash.
 */
#include "io/sha256/ZSHA256Stream.h"

#include <sodium.h>

#include <cstring>

#include "core/ZException.h"
#include "core/ZTranslate.h"

static_assert(sizeof(crypto_hash_sha256_state) <= 128, "SHA-256 state does not fit");

namespace {

crypto_hash_sha256_state* StateOf(uint8_t* bytes) {
    return reinterpret_cast<crypto_hash_sha256_state*>(bytes);
}

void RequireSodium() {
    // sodium_init returns 1 when the library is already initialized, so repeated calls pass.
    if (sodium_init() < 0) ZThrow(ZTranslate("Cryptographic library could not be initialized."));
}

} // namespace

ZSHA256Stream::ZSHA256Stream() {
    RequireSodium();
    Reset();
}

ZSHA256Stream::~ZSHA256Stream() {
    sodium_memzero(state_, sizeof(state_));
}

void ZSHA256Stream::Write(const void* data, int32_t count) {
    if (count <= 0) return;
    if (finished_) ZThrow(ZTranslate("Cryptographic hash stream has not been initialized."));
    crypto_hash_sha256_update(StateOf(state_), static_cast<const unsigned char*>(data),
                              static_cast<unsigned long long>(count));
}

void ZSHA256Stream::Reset() {
    crypto_hash_sha256_init(StateOf(state_));
    std::memset(digest_, 0, sizeof(digest_));
    finished_ = false;
}

void ZSHA256Stream::Finish() {
    // The final call uses up the state, so a repeated Finish, as from WriteDigest, must keep the
    // stored digest.
    if (finished_) return;
    crypto_hash_sha256_final(StateOf(state_), digest_);
    finished_ = true;
}

void ZSHA256Stream::WriteDigest(ZStream& target) {
    Finish();
    target.Write(digest_, sizeof(digest_));
}

void ZSHA256Stream::Digest(const void* data, int64_t count, uint8_t digest[32]) {
    // A static call may come before any constructor has initialized libsodium.
    RequireSodium();
    crypto_hash_sha256(digest, static_cast<const unsigned char*>(data),
                       static_cast<unsigned long long>(count));
}
