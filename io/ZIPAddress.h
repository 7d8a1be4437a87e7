#pragma once
// A dotted IPv4 address value (network byte order).

#include <cstdint>

#include "core/ZString.h"

class ZIPAddress {
public:
    ZIPAddress() = default;
    explicit ZIPAddress(uint32_t address) : address_(address) {}

    // Reads a dotted address. Answers true when the text is NOT a dotted address (a host
    // name to resolve); 255.255.255.255 answers true as well, as it cannot be told apart
    // from the "no address" value.
    bool Parse(const ZString& text);
    // "a.b.c.d", first octet first.
    ZString ToString() const;

    uint32_t GetAddress() const { return address_; }
    void SetAddress(uint32_t address) { address_ = address; }

private:
    uint32_t address_ = 0;
};
