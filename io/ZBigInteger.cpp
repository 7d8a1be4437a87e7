/*
 * Implements unsigned multi-word arithmetic and, on top of it, the modular and prime-finding
 * routines. Numbers are arrays of 32-bit words, least significant first, with a length that may
 * include leading zero words; comparisons and division work on the significant words only. The
 * static word-array routines do the carrying and shifting, and DivideWords is the single division
 * core behind DivMod and ModPow. Prime search runs from random words through trial division to
 * Miller-Rabin, which uses ModPow and ModMul. Overflow past a number's length is dropped or
 * returned as a carry, so callers choose the lengths.
 */
#include "io/ZBigInteger.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/ZClock.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"

uint32_t ZCryptoRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 32);
}

uint64_t ZCryptoRandom::ClockSeed() {
    uint64_t wall = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    return wall ^ (uint64_t(ZClock::GetTimeMS()) << 32);
}

namespace {

const uint32_t kSmallPrimes[27] = {3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,  41,  43, 47,
                                   53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107};

// Returns 0 for a value of zero, which callers must handle before looking at the top word.
int32_t Significant(const uint32_t* a, int32_t n) {
    while (n > 0 && a[n - 1] == 0)
        --n;
    return n;
}

// Knuth's Algorithm D. u has ul words, v has vl words with vl significant (v[vl-1] != 0).
// q gets ul - vl + 1 words (when ul >= vl), r gets vl words.
void DivideWords(const uint32_t* u, int32_t ul, const uint32_t* v, int32_t vl, uint32_t* q, uint32_t* r) {
    // One divisor word needs only a 64-by-32 division per step. The case must be separate, since
    // the general loop reads the divisor's second-highest word. Because rest stays below v[0],
    // each partial quotient fits in 32 bits.
    if (vl == 1) {
        uint64_t rest = 0;
        for (int32_t i = ul - 1; i >= 0; --i) {
            uint64_t cur = (rest << 32) | u[i];
            q[i] = uint32_t(cur / v[0]);
            rest = cur % v[0];
        }
        r[0] = uint32_t(rest);
        return;
    }
    int32_t n = vl;
    int32_t m = ul - vl;
    // Shifting both numbers until the divisor's top bit is set leaves the quotient unchanged and
    // bounds how far each estimated quotient word can be too high.
    int32_t s = __builtin_clz(v[n - 1]);
    // One work area per thread, grown once, so that repeated divisions allocate nothing.
    thread_local std::vector<uint32_t> scratch;
    if (scratch.size() < size_t(n + ul + 1)) scratch.resize(size_t(n + ul + 1));
    // The scratch area holds n words of shifted divisor followed by ul + 1 words of shifted
    // dividend. The extra word takes the bits shifted out at the top.
    uint32_t* vn = scratch.data();
    uint32_t* un = scratch.data() + n;
    ZBigInteger::ShiftLeft(vn, v, n, s);
    un[size_t(ul)] = ZBigInteger::ShiftLeft(un, u, ul, s);
    for (int32_t j = m; j >= 0; --j) {
        // Estimates one quotient word from the top two words of the current remainder and the top
        // divisor word.
        uint64_t num = (uint64_t(un[size_t(j + n)]) << 32) | un[size_t(j + n - 1)];
        uint64_t qhat = num / vn[size_t(n - 1)];
        uint64_t rhat = num % vn[size_t(n - 1)];
        // Checks the estimate against the second divisor word. Once rhat no longer fits in 32
        // bits, the right side would exceed any possible product and rhat << 32 would overflow, so
        // the loop stops there.
        while (qhat > 0xFFFFFFFFull || qhat * vn[size_t(n - 2)] > ((rhat << 32) | un[size_t(j + n - 2)])) {
            --qhat;
            rhat += vn[size_t(n - 1)];
            if (rhat > 0xFFFFFFFFull) break;
        }
        // un[j .. j+n] -= qhat * vn
        uint64_t carry = 0;
        int64_t borrow = 0;
        for (int32_t i = 0; i < n; ++i) {
            uint64_t p = qhat * vn[size_t(i)] + carry;
            carry = p >> 32;
            // The difference is taken in signed 64 bits, so a negative t shows that the next word
            // must lend one.
            int64_t t = int64_t(un[size_t(i + j)]) - int64_t(p & 0xFFFFFFFFull) - borrow;
            un[size_t(i + j)] = uint32_t(t);
            borrow = t < 0 ? 1 : 0;
        }
        int64_t t = int64_t(un[size_t(j + n)]) - int64_t(carry) - borrow;
        un[size_t(j + n)] = uint32_t(t);
        if (t < 0) {
            // qhat was one too large: add the divisor back.
            --qhat;
            uint64_t c = 0;
            for (int32_t i = 0; i < n; ++i) {
                uint64_t sum = uint64_t(un[size_t(i + j)]) + vn[size_t(i)] + c;
                un[size_t(i + j)] = uint32_t(sum);
                c = sum >> 32;
            }
            // The carry out of this word is dropped on purpose: it cancels the borrow that made t
            // negative.
            un[size_t(j + n)] += uint32_t(c);
        }
        q[j] = uint32_t(qhat);
    }
    // What is left in un is the remainder, still shifted by s. The test below avoids a shift by
    // 32, which is undefined in C++.
    ZBigInteger::ShiftRight(r, un, n, s);
    if (s > 0) r[n - 1] |= un[size_t(n)] << (32 - s);
}

} // namespace

ZBigInteger ZBigInteger::FromWord(uint32_t value, int32_t words) {
    ZBigInteger result(words < 1 ? 1 : words);
    result[0] = value;
    return result;
}

// Byte 0 is the least significant. Into two words, the bytes 01 02 03 04 05 give 0x04030201 and
// 0x00000005. Bytes beyond the number's length are ignored, and words without input become 0.
void ZBigInteger::SetBytes(const uint8_t* bytes, int32_t count) {
    std::fill(words_.begin(), words_.end(), 0u);
    int32_t limit = std::min(count, GetLength() * 4);
    for (int32_t i = 0; i < limit; ++i)
        words_[size_t(i / 4)] |= uint32_t(bytes[i]) << (8 * (i % 4));
}

// Writes exactly count bytes, padding with zeros past the last word; a shorter count cuts off the
// high bytes.
void ZBigInteger::GetBytes(uint8_t* bytes, int32_t count) const {
    for (int32_t i = 0; i < count; ++i)
        bytes[i] = i / 4 < GetLength() ? uint8_t(words_[size_t(i / 4)] >> (8 * (i % 4))) : 0;
}

bool ZBigInteger::IsZero() const {
    return SignificantWords() == 0;
}

int32_t ZBigInteger::SignificantWords() const {
    return Significant(words_.data(), GetLength());
}

int32_t ZBigInteger::BitLength() const {
    int32_t n = SignificantWords();
    // Zero is split off first because __builtin_clz is undefined for 0. The words {1, 1} give 32 +
    // 1 = 33 bits.
    return n == 0 ? 0 : (n - 1) * 32 + (32 - __builtin_clz(words_[size_t(n - 1)]));
}

// Bits beyond the length read as 0, so callers may probe past the top; the index must not be
// negative.
bool ZBigInteger::TestBit(int32_t bit) const {
    int32_t word = bit / 32;
    return word < GetLength() && ((words_[size_t(word)] >> (bit % 32)) & 1) != 0;
}

// Leading zero words do not count, so numbers of different lengths compare by value.
int32_t ZBigInteger::Compare(const ZBigInteger& a, const ZBigInteger& b) {
    int32_t na = a.SignificantWords(), nb = b.SignificantWords();
    if (na != nb) return na < nb ? -1 : 1;
    for (int32_t i = na - 1; i >= 0; --i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// r may be the same array as a or b, since each word is read before it is written; ModInverse
// depends on this.
uint32_t ZBigInteger::Add(uint32_t* r, const uint32_t* a, const uint32_t* b, int32_t n) {
    uint64_t carry = 0;
    for (int32_t i = 0; i < n; ++i) {
        uint64_t sum = uint64_t(a[i]) + b[i] + carry;
        r[i] = uint32_t(sum);
        carry = sum >> 32;
    }
    return uint32_t(carry);
}

uint32_t ZBigInteger::Subtract(uint32_t* r, const uint32_t* a, const uint32_t* b, int32_t n) {
    uint64_t borrow = 0;
    for (int32_t i = 0; i < n; ++i) {
        // An underflow wraps around in 64 bits and sets bit 32: 0 - 1 stores 0xFFFFFFFF and
        // borrows 1.
        uint64_t diff = uint64_t(a[i]) - b[i] - borrow;
        r[i] = uint32_t(diff);
        borrow = (diff >> 32) & 1;
    }
    return uint32_t(borrow);
}

// Takes shifts of 0 to 31 bits and returns the bits pushed out at the top: 0x80000001 shifted by 4
// leaves 0x00000010 and returns 8. Zero is handled apart, because the carry would need a shift by
// 32.
uint32_t ZBigInteger::ShiftLeft(uint32_t* r, const uint32_t* a, int32_t n, int32_t bits) {
    if (bits == 0) {
        if (r != a) std::memmove(r, a, size_t(n) * 4);
        return 0;
    }
    uint32_t carry = 0;
    for (int32_t i = 0; i < n; ++i) {
        uint32_t word = a[i];
        r[i] = (word << bits) | carry;
        carry = word >> (32 - bits);
    }
    return carry;
}

// Works from the top word down, so r may be a itself. Returns the bits dropped at the bottom: 0x13
// shifted by 4 leaves 1 and returns 3.
uint32_t ZBigInteger::ShiftRight(uint32_t* r, const uint32_t* a, int32_t n, int32_t bits) {
    if (bits == 0) {
        if (r != a) std::memmove(r, a, size_t(n) * 4);
        return 0;
    }
    uint32_t carry = 0;
    for (int32_t i = n - 1; i >= 0; --i) {
        uint32_t word = a[i];
        r[i] = (word >> bits) | carry;
        carry = word << (32 - bits);
    }
    return carry >> (32 - bits);
}

// r needs na + nb words and must not overlap a or b, as it is cleared before they are read.
void ZBigInteger::Multiply(uint32_t* r, const uint32_t* a, int32_t na, const uint32_t* b, int32_t nb) {
    std::memset(r, 0, size_t(na + nb) * 4);
    for (int32_t i = 0; i < na; ++i) {
        uint64_t carry = 0;
        uint64_t ai = a[i];
        if (ai == 0) continue;
        for (int32_t j = 0; j < nb; ++j) {
            // This cannot overflow: the largest product plus two largest 32-bit words is exactly
            // 2^64 - 1.
            uint64_t t = ai * b[j] + r[i + j] + carry;
            r[i + j] = uint32_t(t);
            carry = t >> 32;
        }
        // A plain store is enough, because earlier rows reach no further than word i + nb - 1.
        r[i + nb] = uint32_t(carry);
    }
}

ZBigInteger ZBigInteger::Multiply(const ZBigInteger& a, const ZBigInteger& b) {
    ZBigInteger r(a.GetLength() + b.GetLength());
    Multiply(r.GetWords(), a.GetWords(), a.GetLength(), b.GetWords(), b.GetLength());
    return r;
}

void ZBigInteger::DivMod(const ZBigInteger& a, const ZBigInteger& b, ZBigInteger& quotient,
                         ZBigInteger& remainder) {
    int32_t vl = b.SignificantWords();
    if (vl == 0) ZThrow(ZTranslate("Division by zero."), ZException::InvalidArgument);
    int32_t ul = a.SignificantWords();
    // Results are built in locals and moved out at the end, so quotient or remainder may be the
    // same object as a or b.
    ZBigInteger q(std::max(a.GetLength(), 1));
    ZBigInteger r(std::max(b.GetLength(), 1));
    // DivideWords needs at least as many dividend words as divisor words. A shorter dividend is
    // its own remainder, with quotient 0.
    if (ul < vl) {
        for (int32_t i = 0; i < ul; ++i)
            r[i] = a[i];
    } else {
        DivideWords(a.GetWords(), ul, b.GetWords(), vl, q.GetWords(), r.GetWords());
    }
    quotient = std::move(q);
    remainder = std::move(r);
}

ZBigInteger ZBigInteger::Mod(const ZBigInteger& a, const ZBigInteger& m) {
    ZBigInteger q, r;
    DivMod(a, m, q, r);
    // Gives the result the modulus's length, which lets ModInverse run the word routines over
    // equal lengths.
    r.SetLength(m.GetLength());
    return r;
}

ZBigInteger ZBigInteger::ModMul(const ZBigInteger& a, const ZBigInteger& b, const ZBigInteger& m) {
    return Mod(Multiply(a, b), m);
}

// Square-and-multiply from the highest exponent bit down. For exponent 5, binary 101, the result
// goes from 1 to b, then b^2, then b^4 times b. Exponent 0 gives 1, or 0 when the modulus is 1.
ZBigInteger ZBigInteger::ModPow(const ZBigInteger& base, const ZBigInteger& exponent, const ZBigInteger& m) {
    int32_t n = m.SignificantWords();
    if (n == 0) ZThrow(ZTranslate("Division by zero."), ZException::InvalidArgument);
    const uint32_t* mw = m.GetWords();
    ZBigInteger b = Mod(base, m);
    b.SetLength(n);
    // Work areas reused by every step: the product and the quotient.
    std::vector<uint32_t> result(size_t(n), 0), product(size_t(2 * n)), quotient(size_t(n + 1));
    result[0] = 1;
    if (n == 1 && mw[0] == 1) result[0] = 0;
    auto reduce = [&](uint32_t* into) {
        int32_t pl = Significant(product.data(), 2 * n);
        // A product shorter than the modulus is already reduced and is copied with zero padding.
        if (pl < n) {
            std::memset(into, 0, size_t(n) * 4);
            std::memcpy(into, product.data(), size_t(pl) * 4);
        } else {
            DivideWords(product.data(), pl, mw, n, quotient.data(), into);
        }
    };
    for (int32_t bit = exponent.BitLength() - 1; bit >= 0; --bit) {
        Multiply(product.data(), result.data(), n, result.data(), n);
        reduce(result.data());
        if (exponent.TestBit(bit)) {
            Multiply(product.data(), result.data(), n, b.GetWords(), n);
            reduce(result.data());
        }
    }
    ZBigInteger out(m.GetLength());
    std::memcpy(out.GetWords(), result.data(), size_t(n) * 4);
    return out;
}

// Extended Euclid that tracks only the factor of a: each r is congruent to its t times a, modulo
// m. For a = 3 and m = 7, t runs through 0, 1, 5 and the result is 5, as 15 mod 7 is 1. On false,
// inverse is not changed.
bool ZBigInteger::ModInverse(const ZBigInteger& a, const ZBigInteger& m, ZBigInteger& inverse) {
    if (m.IsZero()) return false;
    int32_t len = m.GetLength();
    ZBigInteger r0 = m;
    ZBigInteger r1 = Mod(a, m);
    ZBigInteger t0(len), t1 = FromWord(1, len);
    // Modulo 1 the only residue is 0, so the starting factor must be 0 as well.
    if (Compare(m, FromWord(1)) == 0) t1 = ZBigInteger(len);
    while (!r1.IsZero()) {
        ZBigInteger q, r;
        DivMod(r0, r1, q, r);
        // t0 - q t1, kept in 0 .. m-1.
        ZBigInteger qt = ModMul(Mod(q, m), t1, m);
        ZBigInteger next(len);
        // A borrow means the difference went below zero; adding m brings it back into range, and
        // the carry from that addition cancels the borrow.
        if (Subtract(next.GetWords(), t0.GetWords(), qt.GetWords(), len))
            Add(next.GetWords(), next.GetWords(), m.GetWords(), len);
        r0 = std::move(r1);
        r1 = std::move(r);
        r1.SetLength(len);
        t0 = std::move(t1);
        t1 = std::move(next);
    }
    // r0 now holds the greatest common divisor; an inverse exists only when it is 1.
    if (Compare(r0, FromWord(1)) != 0) return false;
    inverse = t0;
    return true;
}

void ZBigInteger::SubtractWord(uint32_t value) {
    // The value itself serves as the first borrow, so the loop ends as soon as nothing is left to
    // pass on. A value larger than the number wraps around.
    uint64_t borrow = value;
    for (int32_t i = 0; i < GetLength() && borrow; ++i) {
        uint64_t diff = uint64_t(words_[size_t(i)]) - borrow;
        words_[size_t(i)] = uint32_t(diff);
        borrow = (diff >> 32) & 1;
    }
}

// A carry out of the top word is lost and the length does not grow; RandomPrime allows for that
// wrap.
void ZBigInteger::AddWord(uint32_t value) {
    uint64_t carry = value;
    for (int32_t i = 0; i < GetLength() && carry; ++i) {
        uint64_t sum = uint64_t(words_[size_t(i)]) + carry;
        words_[size_t(i)] = uint32_t(sum);
        carry = sum >> 32;
    }
}

// Long division that keeps only the remainder. The divisor must not be 0.
uint32_t ZBigInteger::ModWord(uint32_t divisor) const {
    uint64_t rest = 0;
    for (int32_t i = GetLength() - 1; i >= 0; --i)
        rest = ((rest << 32) | words_[size_t(i)]) % divisor;
    return uint32_t(rest);
}

// True means only that none of the small primes divides the number, or that it is one of them; a
// larger number may still be composite.
bool ZBigInteger::PassesTrialDivision() const {
    int32_t n = SignificantWords();
    if (n == 0) return false;
    if (n == 1 && words_[0] <= 2) return words_[0] == 2;
    if ((words_[0] & 1) == 0) return false;
    for (uint32_t p : kSmallPrimes) {
        // The equality test must come first, or a small prime would be rejected as a multiple of
        // itself.
        if (n == 1 && words_[0] == p) return true;
        if (ModWord(p) == 0) return false;
    }
    return true;
}

// Each round tests one random base; a composite passes a round with a chance of at most about one
// in four, so more rounds lower the error. False is a definite answer, and zero rounds would
// accept any odd number above 3.
bool ZBigInteger::PassesMillerRabin(int32_t rounds, ZCryptoRandom& random) const {
    int32_t len = SignificantWords();
    if (len == 0) return false;
    if (len == 1 && words_[0] < 4) return words_[0] >= 2;
    if ((words_[0] & 1) == 0) return false;
    ZBigInteger n = *this;
    n.SetLength(len);
    ZBigInteger nMinus1 = n;
    nMinus1.SubtractWord(1);
    // n - 1 = d × 2^s
    int32_t s = 0;
    // This ends because n is odd and above 3 here, so n - 1 is even and not zero. For n = 13, n -
    // 1 = 12 gives s = 2 and d = 3.
    while (!nMinus1.TestBit(s))
        ++s;
    ZBigInteger d(len);
    {
        // The shift routine takes fewer than 32 bits, so whole words are moved first.
        int32_t words = s / 32, bits = s % 32;
        for (int32_t i = 0; i + words < len; ++i)
            d[i] = nMinus1[i + words];
        ShiftRight(d.GetWords(), d.GetWords(), len, bits);
    }
    ZBigInteger nMinus3 = n;
    nMinus3.SubtractWord(3);
    for (int32_t round = 0; round < rounds; ++round) {
        // A base in 2 .. n - 2.
        ZBigInteger a(len);
        for (int32_t i = 0; i < len; ++i)
            a[i] = random.Next();
        if (nMinus3.IsZero()) {
            a = FromWord(2, len);
        } else {
            // Reducing modulo n - 3 gives 0 .. n - 4, and adding 2 gives the wanted range.
            a = Mod(a, nMinus3);
            a.AddWord(2);
        }
        ZBigInteger x = ModPow(a, d, n);
        if (Compare(x, FromWord(1)) == 0 || Compare(x, nMinus1) == 0) continue;
        bool witness = true;
        // Up to s - 1 squarings look for n - 1. With n = 13 and base 2, x starts at 8 and squares
        // to 64 mod 13 = 12, so the round passes.
        for (int32_t i = 1; i < s; ++i) {
            x = ModMul(x, x, n);
            if (Compare(x, nMinus1) == 0) {
                witness = false;
                break;
            }
            // Reaching 1 without passing n - 1 shows a square root of 1 other than 1 and n - 1,
            // which a prime cannot have; witness stays true.
            if (Compare(x, FromWord(1)) == 0) break;
        }
        if (witness) return false;
    }
    return true;
}

bool ZBigInteger::IsProbablePrime(int32_t rounds, ZCryptoRandom& random) const {
    if (!PassesTrialDivision()) return false;
    // Numbers up to 107 that pass trial division are 2 or in the table, so they need no random
    // test.
    if (SignificantWords() == 1 && words_[0] <= 107) return true;
    return PassesMillerRabin(rounds, random);
}

// The current length sets the size of the prime. From a random odd start, the search steps through
// odd numbers until one passes.
void ZBigInteger::RandomPrime(int32_t rounds, ZCryptoRandom& random) {
    int32_t len = GetLength();
    if (len == 0) ZThrow(ZTranslate("Big integer object has not been initialized."), ZException::General);
    for (int32_t i = 0; i < len; ++i)
        words_[size_t(i)] = random.Next();
    words_[0] |= 1;
    for (;;) {
        // Setting the top two bits keeps the value at three quarters of the range or more, so the
        // product of two such primes of equal length fills its full double length. It is repeated
        // each time round because AddWord may wrap past the top.
        words_[size_t(len - 1)] |= 0xC0000000u;
        if (IsProbablePrime(rounds, random)) return;
        AddWord(2);
    }
}
