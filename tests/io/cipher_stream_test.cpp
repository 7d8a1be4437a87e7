// The buffering stream, Blowfish and RSA-512 streams over memory streams.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "io/ZBlowfishStream.h"
#include "io/ZMemoryStream.h"
#include "io/ZRSAStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies everything written so far, whatever the stream's position.
Bytes Contents(ZMemoryStream& stream) {
    return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

// The bytes 0, 1, 2 and so on, wrapping to 0 after 255.
Bytes Counting(int n) {
    Bytes bytes;
    for (int i = 0; i < n; ++i)
        bytes.push_back(uint8_t(i));
    return bytes;
}

// Reads everything back through a fresh reader stream.
template <typename Cipher, typename Setup>
Bytes ReadBack(const Bytes& coded, Setup setup) {
    ZMemoryStream source;
    source.Write(coded.data(), int32_t(coded.size()));
    source.Seek(0, ZStream::FromStart);
    // The setup runs between construction and the first Read, because the key, and for RSA the key
    // length too, must be in place before anything is decoded.
    Cipher cipher(source);
    setup(cipher);
    Bytes out;
    uint8_t buffer[7]; // an odd size, so reads cross block borders
    // The bounded count keeps a Read that never reports the end from hanging the test; it allows
    // up to 700000 bytes.
    for (int i = 0; i < 100000; ++i) {
        int32_t n = cipher.Read(buffer, sizeof(buffer));
        if (n <= 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

std::string Message(const ZException& e) {
    ZBuffer utf8 = e.GetMessage().ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

// Gives the message and code of the ZException the body throws. Without an exception the code is
// -1, which none of the tests expects, so a missing throw shows up as a mismatch.
template <typename F>
std::pair<std::string, int32_t> Thrown(F body) {
    try {
        body();
    } catch (const ZException& e) {
        return {Message(e), e.GetCode()};
    }
    return {"", -1};
}

TEST(CipherBlowfish, PublishedVectors) {
    // The all-zero key (the key buffer starts zeroed) codes a zero block as 4EF99745 6198DD78,
    // each half stored little-endian.
    {
        ZMemoryStream out;
        ZBlowfishStream cipher(out);
        Bytes zero(8, 0);
        cipher.Write(zero.data(), 8);
        cipher.Close();
        EXPECT_EQ((Bytes{0x45, 0x97, 0xF9, 0x4E, 0x78, 0xDD, 0x98, 0x61}), Contents(out));
    }
    // The key 00 01 .. 37 read from a stream.
    {
        ZMemoryStream key;
        Bytes keyBytes = Counting(56);
        key.Write(keyBytes.data(), 56);
        // Writing leaves the position at the end, so the key stream is rewound before ReadKey
        // takes bytes from it.
        key.Seek(0, ZStream::FromStart);
        ZMemoryStream out;
        ZBlowfishStream cipher(out);
        cipher.ReadKey(key, false);
        Bytes block = Counting(8);
        cipher.Write(block.data(), 8);
        cipher.Close();
        EXPECT_EQ((Bytes{0x43, 0xBA, 0x83, 0xCA, 0x9E, 0x2F, 0xBB, 0xA3}), Contents(out));
    }
}

// 20 bytes make two whole blocks of 8 and a rest of 4. Whole blocks go out as soon as they fill,
// the rest only at Close, and the coded data is exactly as long as the text.
TEST(CipherBlowfish, ChainingAndPartialFinalBlock) {
    const std::string text = "0123456789abcdefghij";
    ZMemoryStream out;
    ZBlowfishStream cipher(out);
    cipher.SetKeyText(ZString("secret"));
    // Splitting the text into 5 and 15 bytes makes the first block span two writes, so the result
    // must not depend on how the caller cuts the data.
    cipher.Write(text.data(), 5);
    cipher.Write(text.data() + 5, int32_t(text.size()) - 5);
    EXPECT_EQ(16, out.GetSize()); // the last 4 bytes wait for Close
    cipher.Close();
    Bytes coded = Contents(out);
    // Byte 16 can be checked by hand: 'g' (0x67) xor '8' (0x38), the first character of the second
    // block, is 0x5F.
    EXPECT_EQ((Bytes{0x45, 0x4B, 0x09, 0x7F, 0x89, 0x4D, 0xFB, 0x78, 0x0E, 0x58,
                     0x90, 0x9C, 0xFB, 0x42, 0x52, 0x45, 0x5F, 0x51, 0x08, 0x08}),
              coded);
    // The 4 trailing bytes are the plain text masked with the second plain block.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(uint8_t(text[16 + i] ^ text[8 + i]), coded[16 + size_t(i)]);
    Bytes back =
        ReadBack<ZBlowfishStream>(coded, [](ZBlowfishStream& c) { c.SetKeyText(ZString("secret")); });
    EXPECT_EQ(text, std::string(back.begin(), back.end()));

    // Equal plain blocks code differently; the first is plain Blowfish (zero vector).
    ZMemoryStream twice;
    // The same 8 bytes are coded twice under the same key as above. The first result must match
    // the first block of the earlier run, while the second depends on the block before it and must
    // differ.
    ZBlowfishStream chained(twice);
    chained.SetKeyText(ZString("secret"));
    chained.Write(text.data(), 8);
    chained.Write(text.data(), 8);
    chained.Close();
    Bytes pair = Contents(twice);
    ASSERT_EQ(16u, pair.size());
    EXPECT_NE(Bytes(pair.begin(), pair.begin() + 8), Bytes(pair.begin() + 8, pair.end()));
    EXPECT_EQ(Bytes(coded.begin(), coded.begin() + 8), Bytes(pair.begin(), pair.begin() + 8));
}

TEST(CipherBlowfish, KeysFromTextStreamAndGenerator) {
    // Only the first 56 characters of a key text count.
    std::string sixty(60, 'k');
    // Differs from the other text only after character 56, so both must give the same key; 55
    // characters change the last key byte and must not.
    std::string other = std::string(56, 'k') + "XYZW";
    Bytes block = Counting(16);
    // Each call uses a fresh cipher and output, so no chaining state carries over and the results
    // differ only through the key text.
    auto code = [&](const std::string& keyText) {
        ZMemoryStream out;
        ZBlowfishStream cipher(out);
        cipher.SetKeyText(ZString::Copy8Bit(keyText.c_str()));
        cipher.Write(block.data(), 16);
        cipher.Close();
        return Contents(out);
    };
    EXPECT_EQ(code(sixty), code(other));
    EXPECT_NE(code(sixty), code(std::string(55, 'k')));

    // A generated key written out and read into another stream decodes the data.
    ZMemoryStream out, key;
    ZBlowfishStream writer(out);
    // The seed must be set before GenerateKeys, since the key is drawn from it; the last check of
    // this test relies on that.
    writer.SetRandomSeed(42);
    writer.GenerateKeys(false);
    writer.WriteKey(key, true);
    EXPECT_EQ(56, key.GetSize());
    writer.Write(block.data(), 16);
    writer.Close();
    // WriteKey left the position at the end. One rewind is enough, because ReadBack calls its
    // setup once.
    key.Seek(0, ZStream::FromStart);
    Bytes back = ReadBack<ZBlowfishStream>(Contents(out), [&](ZBlowfishStream& c) { c.ReadKey(key, true); });
    EXPECT_EQ(block, back);
    // A short key stream replaces only the bytes it holds.
    ZMemoryStream four;
    four.Write("ABCD", 4);
    four.Seek(0, ZStream::FromStart);
    ZBlowfishStream partial(out);
    partial.SetKeyText(ZString("0123456789"));
    partial.ReadKey(four, false);
    // The text fills key bytes 0 to 9, then ABCD replaces bytes 0 to 3 and 456789 stays. The
    // comparison covers 12 bytes, including two zeros after the text, hence memcmp and not a
    // string compare.
    EXPECT_EQ(0, std::memcmp(partial.GetKey(), "ABCD456789\0\0", 12));
    // The same seed gives the same key.
    ZMemoryStream sink;
    ZBlowfishStream again(sink);
    again.SetRandomSeed(42);
    again.GenerateKeys(false);
    // The writer has coded data since its key was generated, so this also shows that writing
    // leaves the key alone.
    EXPECT_EQ(0, std::memcmp(again.GetKey(), writer.GetKey(), 56));
}

// A service the cipher lacks throws with code 1, a length out of range with code 2.
TEST(CipherKeys, ServicesACipherDoesNotOffer) {
    ZMemoryStream out;
    ZBlowfishStream blowfish(out);
    EXPECT_EQ(std::make_pair(std::string("Service \"set crypto key length\" is not implemented."), 1),
              Thrown([&] { blowfish.SetKeyLength(128); }));
    ZRSAStream rsa(out, 512);
    EXPECT_EQ(
        std::make_pair(std::string("Service \"set crypto-stream key in text form\" is not implemented."), 1),
        Thrown([&] { rsa.SetKeyText(ZString("x")); }));
    for (int32_t bits : {0, -5, 6401})
        EXPECT_EQ(std::make_pair(std::string("Invalid key length."), 2),
                  Thrown([&] { rsa.SetKeyLength(bits); }))
            << bits;
    // 6400 bits is the largest accepted length and gives 6400 / 8 = 800 bytes. 65 bits would fit
    // in 9 bytes but take 16, so lengths are rounded up by more than whole bytes.
    rsa.SetKeyLength(6400);
    EXPECT_EQ(800, rsa.GetKeyBytes());
    rsa.SetKeyLength(65);
    EXPECT_EQ(16, rsa.GetKeyBytes());
}

// A stream built without a key length can be constructed, but reading, writing and generating keys
// all throw until a length is set.
TEST(CipherKeys, StreamsWithoutBlockSizesOrLength) {
    ZMemoryStream out;
    ZRSAStream unsized(out);
    uint8_t byte = 1;
    EXPECT_EQ(std::make_pair(std::string("Buffering stream has not been initialized."), 258),
              Thrown([&] { unsized.Write(&byte, 1); }));
    EXPECT_EQ(std::make_pair(std::string("Buffering stream has not been initialized."), 258),
              Thrown([&] { unsized.Read(&byte, 1); }));
    EXPECT_EQ(std::make_pair(std::string("Big integer object has not been initialized."), 0),
              Thrown([&] { unsized.GenerateKeys(false); }));
}

// Generates one 512-bit key pair for the whole suite and shares it between the tests. Tests should
// only read from it, since a change would reach the tests that run later.
class CipherRSA : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ZMemoryStream sink;
        keys_ = new ZRSAStream(sink, 512);
        keys_->SetRandomSeed(2024);
        keys_->GenerateKeys(false);
    }
    static void TearDownTestSuite() {
        delete keys_;
        keys_ = nullptr;
    }
    // The key as the stream stores it.
    static ZMemoryStream* Key(bool privateKey) {
        // The caller owns the returned stream; the tests hold it in a unique_ptr. It is rewound,
        // ready for ReadKey.
        ZMemoryStream* key = new ZMemoryStream;
        keys_->WriteKey(*key, privateKey);
        key->Seek(0, ZStream::FromStart);
        return key;
    }
    static ZRSAStream* keys_;
};
ZRSAStream* CipherRSA::keys_ = nullptr;

TEST_F(CipherRSA, BlocksCodeAndDecode) {
    EXPECT_EQ(32, keys_->GetPlainBlockSize());
    EXPECT_EQ(64, keys_->GetCodedBlockSize());
    // Each 32 plain bytes become 64 coded ones. Close fills up the last 10 bytes to a whole block,
    // which makes three coded blocks, or 192 bytes.
    Bytes plain = Counting(74); // two full blocks and 10 bytes
    std::unique_ptr<ZMemoryStream> publicKey(Key(false));
    EXPECT_EQ(128, publicKey->GetSize());
    ZMemoryStream out;
    ZRSAStream coder(out, 512);
    coder.ReadKey(*publicKey, false);
    coder.Write(plain.data(), int32_t(plain.size()));
    coder.Close();
    EXPECT_EQ(3 * 64, out.GetSize());
    Bytes coded = Contents(out);
    EXPECT_NE(Bytes(plain.begin(), plain.begin() + 32), Bytes(coded.begin(), coded.begin() + 32));

    Bytes back = ReadBack<ZRSAStream>(coded, [&](ZRSAStream& c) {
        // ReadBack constructs the cipher without a length, so the length has to be set before the
        // key is read.
        c.SetKeyLength(512);
        std::unique_ptr<ZMemoryStream> privateKey(Key(true));
        c.ReadKey(*privateKey, true);
    });
    // Decoding yields whole blocks, 3 * 32 = 96 bytes. The original length is not kept, so 96 - 74
    // = 22 zero bytes follow the data and a caller must know where to stop.
    ASSERT_EQ(96u, back.size());
    EXPECT_EQ(plain, Bytes(back.begin(), back.begin() + 74));
    EXPECT_EQ(Bytes(22, 0), Bytes(back.begin() + 74, back.end()));
}

// Checks the relations that make the pair work: the modulus is the product of the primes, and the
// product of the exponents leaves 1 modulo (p - 1)(q - 1).
TEST_F(CipherRSA, GenerationIsReproducibleAndConsistent) {
    const ZBigInteger& n = keys_->GetModulus();
    EXPECT_EQ(512, n.BitLength());
    EXPECT_EQ(0, ZBigInteger::Compare(n, ZBigInteger::Multiply(keys_->GetPrimeP(), keys_->GetPrimeQ())));
    // Copies, because SubtractWord changes its object in place.
    ZBigInteger p1 = keys_->GetPrimeP(), q1 = keys_->GetPrimeQ();
    p1.SubtractWord(1);
    q1.SubtractWord(1);
    ZBigInteger phi = ZBigInteger::Multiply(p1, q1);
    ZBigInteger ed = ZBigInteger::Multiply(keys_->GetPublicExponent(), keys_->GetPrivateExponent());
    ed.SubtractWord(1);
    EXPECT_TRUE(ZBigInteger::Mod(ed, phi).IsZero());
    // Passing false to GenerateKeys selects the fixed public exponent 65537; true, used below,
    // draws one at random.
    EXPECT_EQ(0, ZBigInteger::Compare(keys_->GetPublicExponent(), ZBigInteger::FromWord(65537)));

    ZMemoryStream sink;
    ZRSAStream again(sink, 512);
    again.SetRandomSeed(2024);
    again.GenerateKeys(false);
    EXPECT_EQ(0, ZBigInteger::Compare(n, again.GetModulus()));
    EXPECT_EQ(0, ZBigInteger::Compare(keys_->GetPrivateExponent(), again.GetPrivateExponent()));

    // A random prime exponent also gives a working pair.
    ZRSAStream random(sink, 512);
    random.SetRandomSeed(7);
    random.GenerateKeys(true);
    // Coding and decoding with ModPow returns the value itself only while it is below the modulus,
    // which 123456789 is by far.
    ZBigInteger m = ZBigInteger::FromWord(123456789, 16);
    ZBigInteger c = ZBigInteger::ModPow(m, random.GetPublicExponent(), random.GetModulus());
    EXPECT_EQ(
        0, ZBigInteger::Compare(m, ZBigInteger::ModPow(c, random.GetPrivateExponent(), random.GetModulus())));
}

TEST_F(CipherRSA, ShortKeyStreamThrows) {
    // A 512-bit public key takes 128 bytes, so 100 bytes run out partway and ReadKey must throw
    // instead of accepting part of a key.
    ZMemoryStream shortKey;
    uint8_t bytes[100] = {};
    shortKey.Write(bytes, 100);
    shortKey.Seek(0, ZStream::FromStart);
    ZMemoryStream out;
    ZRSAStream coder(out, 512);
    EXPECT_EQ(std::make_pair(std::string("Could not read required data from stream."), 256),
              Thrown([&] { coder.ReadKey(shortKey, false); }));
}

} // namespace
