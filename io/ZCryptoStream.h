#pragma once
// Key handling of the cipher streams.
//
// The cipher streams keep the framework's own data formats readable; they are no protection
// for secrets (zero initialisation vector, unpadded RSA, generators seeded from the clock).

#include <cstdint>

#include "io/ZBufferingStream.h"

class ZCryptoStream : public ZBufferingStream {
public:
    using ZBufferingStream::ZBufferingStream;

    // The base services throw "Service "{0}" is not implemented." (code 1).
    virtual void SetKeyLength(int32_t bits);
    virtual void GenerateKeys(bool flag) = 0;
    virtual void WriteKey(ZStream& stream, bool privateKey) = 0;
    virtual void ReadKey(ZStream& stream, bool privateKey) = 0;
    virtual void SetKeyText(const ZString& text);

    // Seeds the key generator; without a seed it is seeded from the clock at each use.
    void SetRandomSeed(uint64_t seed) {
        seed_ = seed;
        seeded_ = true;
    }

protected:
    // The seed for the next generation: the one set, or one from the clock.
    uint64_t TakeSeed();

private:
    uint64_t seed_ = 0;
    bool seeded_ = false;
};
