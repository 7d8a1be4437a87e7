#pragma once
// Unsigned multi-word integers for the RSA stream: 32-bit words, least significant first,
// at most MaxWords (6400 bits) for keys; products may take twice that.
//
// The arithmetic is schoolbook (Knuth's Algorithm D for division) and makes no attempt at
// constant time: it serves the RSA stream's data format, not secrecy.

#include <cstddef>
#include <cstdint>
#include <vector>

// The pseudo-random generator behind key and prime generation (splitmix64).
class ZCryptoRandom {
public:
    explicit ZCryptoRandom(uint64_t seed) : state_(seed) {}
    uint32_t Next();
    // A seed from the clock, for generators nobody seeded.
    static uint64_t ClockSeed();

private:
    uint64_t state_;
};

class ZBigInteger {
public:
    static constexpr int32_t MaxWords = 200;

    ZBigInteger() = default;
    // Zero with that many words.
    explicit ZBigInteger(int32_t words) : words_(size_t(words), 0) {}
    static ZBigInteger FromWord(uint32_t value, int32_t words = 1);

    // Keeps the low words and zero-extends.
    void SetLength(int32_t words) { words_.resize(size_t(words), 0); }
    int32_t GetLength() const { return int32_t(words_.size()); }
    uint32_t* GetWords() { return words_.data(); }
    const uint32_t* GetWords() const { return words_.data(); }
    uint32_t& operator[](int32_t i) { return words_[size_t(i)]; }
    uint32_t operator[](int32_t i) const { return words_[size_t(i)]; }

    // count little-endian bytes, least significant word first; words beyond them are zero.
    void SetBytes(const uint8_t* bytes, int32_t count);
    void GetBytes(uint8_t* bytes, int32_t count) const;

    bool IsZero() const;
    // Words up to the highest non-zero one (0 for zero).
    int32_t SignificantWords() const;
    int32_t BitLength() const;
    bool TestBit(int32_t bit) const;
    // Compares the values, whatever the lengths: negative, 0 or positive.
    static int32_t Compare(const ZBigInteger& a, const ZBigInteger& b);

    // Word-array operations on n words. Add and Subtract answer the carry and borrow; the
    // shifts take 0 to 31 bits and answer the bits shifted out.
    static uint32_t Add(uint32_t* r, const uint32_t* a, const uint32_t* b, int32_t n);
    static uint32_t Subtract(uint32_t* r, const uint32_t* a, const uint32_t* b, int32_t n);
    static uint32_t ShiftLeft(uint32_t* r, const uint32_t* a, int32_t n, int32_t bits);
    static uint32_t ShiftRight(uint32_t* r, const uint32_t* a, int32_t n, int32_t bits);
    // r (na + nb words) = a × b.
    static void Multiply(uint32_t* r, const uint32_t* a, int32_t na, const uint32_t* b, int32_t nb);

    // Value operations. Results take the lengths named.
    static ZBigInteger Multiply(const ZBigInteger& a, const ZBigInteger& b); // la + lb words
    // quotient (la words) and remainder (lb words); a zero divisor throws (code 2).
    static void DivMod(const ZBigInteger& a, const ZBigInteger& b, ZBigInteger& quotient,
                       ZBigInteger& remainder);
    static ZBigInteger Mod(const ZBigInteger& a, const ZBigInteger& m); // lm words
    static ZBigInteger ModMul(const ZBigInteger& a, const ZBigInteger& b, const ZBigInteger& m);
    // Left-to-right square and multiply; lm words.
    static ZBigInteger ModPow(const ZBigInteger& base, const ZBigInteger& exponent, const ZBigInteger& m);
    // a⁻¹ mod m by the extended Euclidean algorithm; false when a and m share a factor.
    static bool ModInverse(const ZBigInteger& a, const ZBigInteger& m, ZBigInteger& inverse);
    // The value minus a word (no borrow beyond the top), in place.
    void SubtractWord(uint32_t value);
    void AddWord(uint32_t value);
    uint32_t ModWord(uint32_t divisor) const;

    // Trial division by the 27 odd primes from 3 to 107: false for a number they (or 2)
    // divide, unless it is one of them.
    bool PassesTrialDivision() const;
    // Miller-Rabin with rounds random bases.
    bool PassesMillerRabin(int32_t rounds, ZCryptoRandom& random) const;
    bool IsProbablePrime(int32_t rounds, ZCryptoRandom& random) const;
    // A random probable prime of the current length, its two top bits set. Length 0 throws
    // "Big integer object has not been initialized." (code 0).
    void RandomPrime(int32_t rounds, ZCryptoRandom& random);

private:
    std::vector<uint32_t> words_;
};
