/*
 * Codes blocks with RSA and creates, writes and reads the keys. SetKeyLength comes first: it sizes
 * the numbers and the blocks that the other methods rely on. GenerateKeys or ReadKey then supplies
 * the modulus and an exponent, the public one for EncodeBlock and the private one for DecodeBlock.
 */
#include "io/ZRSAStream.h"

#include <vector>

#include "core/ZException.h"
#include "core/ZTranslate.h"

ZRSAStream::ZRSAStream(ZStream& target, int32_t bits) : ZCryptoStream(target) {
    if (bits != 0) SetKeyLength(bits);
}

void ZRSAStream::SetKeyLength(int32_t bits) {
    if (bits < 1 || bits > MaxKeyBits) ZThrow(ZTranslate("Invalid key length."), ZException::InvalidArgument);
    // Rounds up to whole 64-bit units, so the word count is even and splits equally between the
    // two primes: 100 bits give 16 bytes, or 4 words.
    keyBytes_ = 8 * ((bits + 63) / 64);
    int32_t words = keyBytes_ / 4;
    n_ = ZBigInteger(words);
    e_ = ZBigInteger(words);
    d_ = ZBigInteger(words);
    // Decoding returns a value modulo n, so a plain block must stay below the modulus; half the
    // key size leaves room for that.
    SetBlockSizes(keyBytes_ / 2, keyBytes_);
}

void ZRSAStream::GenerateKeys(bool randomExponent) {
    int32_t words = keyBytes_ / 4;
    ZCryptoRandom random(TakeSeed());
    int32_t rounds = words + 50;
    for (;;) {
        ZBigInteger p(words / 2), q(words / 2);
        p.RandomPrime(rounds, random);
        // Equal primes would make n a square, for which (p - 1)(q - 1) is not the right phi.
        do {
            q.RandomPrime(rounds, random);
        } while (ZBigInteger::Compare(p, q) == 0);
        ZBigInteger n = ZBigInteger::Multiply(p, q);
        n.SetLength(words);
        ZBigInteger p1 = p, q1 = q;
        p1.SubtractWord(1);
        q1.SubtractWord(1);
        ZBigInteger phi = ZBigInteger::Multiply(p1, q1);
        phi.SetLength(words);
        ZBigInteger e(words);
        if (randomExponent)
            e.RandomPrime(rounds, random);
        else
            e = ZBigInteger::FromWord(65537, words);
        ZBigInteger d;
        // An exponent that shares a factor with phi has no inverse, so the search starts again
        // with new primes.
        if (!ZBigInteger::ModInverse(e, phi, d)) continue;
        // e × d - 1 must be a multiple of φ.
        ZBigInteger check = ZBigInteger::Multiply(e, d);
        check.SubtractWord(1);
        if (!ZBigInteger::Mod(check, phi).IsZero()) continue;
        d.SetLength(words);
        // The members change after both checks have passed, so rejected attempts leave the
        // previous key in place.
        n_ = std::move(n);
        e_ = std::move(e);
        d_ = std::move(d);
        p_ = std::move(p);
        q_ = std::move(q);
        return;
    }
}

void ZRSAStream::WriteKey(ZStream& stream, bool privateKey) {
    for (const ZBigInteger* value : {&n_, privateKey ? &d_ : &e_}) {
        for (int32_t i = 0; i < value->GetLength(); ++i) {
            uint32_t word = (*value)[i];
            uint8_t bytes[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
            stream.Write(bytes, 4);
        }
    }
}

// Reads as many words as n_ and the exponent hold now, so the key length must match the one used
// for writing. A short read throws with the earlier words already replaced.
void ZRSAStream::ReadKey(ZStream& stream, bool privateKey) {
    for (ZBigInteger* value : {&n_, privateKey ? &d_ : &e_}) {
        for (int32_t i = 0; i < value->GetLength(); ++i) {
            uint8_t bytes[4];
            if (stream.Read(bytes, 4) != 4) ZThrowStreamReadError();
            (*value)[i] = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                          uint32_t(bytes[3]) << 24;
        }
    }
}

void ZRSAStream::EncodeBlock(const uint8_t* plain, uint8_t* coded) {
    ZBigInteger m(keyBytes_ / 4);
    m.SetBytes(plain, keyBytes_ / 2);
    ZBigInteger::ModPow(m, e_, n_).GetBytes(coded, keyBytes_);
}

void ZRSAStream::DecodeBlock(const uint8_t* coded, uint8_t* plain) {
    ZBigInteger c(keyBytes_ / 4);
    c.SetBytes(coded, keyBytes_);
    ZBigInteger::ModPow(c, d_, n_).GetBytes(plain, keyBytes_ / 2);
}
