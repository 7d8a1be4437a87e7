#pragma once
// A network endpoint: a host name and its IPv4 address, filled by name resolution.

#include <cstdint>

#include "core/ZString.h"

class ZNetEntity {
public:
    ZNetEntity() = default;

    // Looks the name up (IPv4 only): the first address and the official name. Throws
    // "Could not resolve network name "{0}"." (code 512) when the name is unknown.
    void Resolve(const ZString& name);
    // Resolves the name of this machine. Throws "Could not resolve host network name."
    // (code 512) when the system has no name for it, or the Resolve error.
    void ResolveLocalHost();
    // Takes the address (network byte order); the host name comes from a reverse lookup,
    // empty when the lookup finds nothing.
    void SetAddress(uint32_t address);
    // Takes a host entry's first address and its official name.
    void SetFromHost(const struct hostent& entry);

    bool IsValid() const { return valid_ != 0; }
    const ZString& GetHostName() const { return hostName_; }
    // Network byte order, as it goes into a socket address.
    uint32_t GetAddress() const { return address_; }
    void Clear();

private:
    int32_t valid_ = 0;
    ZString hostName_;
    uint32_t address_ = 0;
};
