/*
 * Fills a host name and an IPv4 address from the system resolver, forward from a name or backward
 * from an address, and marks the pair valid. Resolve stores its results after the lookup has
 * succeeded, so a failed one leaves the address and the valid mark as they were. ResolveLocalHost
 * asks the system for its own name and hands that to Resolve.
 */
#include "io/ZNetEntity.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"

void ZNetEntity::Clear() {
    valid_ = 0;
    hostName_.Clear();
    address_ = 0;
}

void ZNetEntity::Resolve(const ZString& name) {
    ZBuffer utf8 = name.ToUTF8(true);
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(reinterpret_cast<const char*>(utf8.GetData()), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        if (found) ::freeaddrinfo(found);
        ZThrow(ZFormat(ZTranslate("Could not resolve network name \"{0}\".")).Arg(name).ToString(),
               ZException::Socket);
    }
    // The hints ask for AF_INET, so the first result can be read as a sockaddr_in.
    address_ = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    hostName_ = ZString::Copy8Bit(found->ai_canonname ? found->ai_canonname : "");
    valid_ = 1;
    ::freeaddrinfo(found);
}

void ZNetEntity::ResolveLocalHost() {
    char buffer[256];
    if (::gethostname(buffer, sizeof(buffer)) != 0)
        ZThrow(ZTranslate("Could not resolve host network name."), ZException::Socket);
    // A name cut to fit the buffer may come back without a terminator.
    buffer[sizeof(buffer) - 1] = 0;
    hostName_ = ZString::Copy8Bit(buffer);
    // Resolve gets a reference to hostName_ itself, which works because it reads the name for the
    // last time before it assigns that member.
    Resolve(hostName_);
}

void ZNetEntity::SetAddress(uint32_t address) {
    address_ = address;
    valid_ = 1;
    sockaddr_in where;
    std::memset(&where, 0, sizeof(where));
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = address;
    char name[NI_MAXHOST];
    // NI_NAMEREQD makes the lookup fail when there is no name, instead of returning the address as
    // digits.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&where), sizeof(where), name, sizeof(name), nullptr,
                      0, NI_NAMEREQD) == 0)
        hostName_ = ZString::Copy8Bit(name);
    else
        hostName_.Clear();
}

void ZNetEntity::SetFromHost(const struct hostent& entry) {
    address_ = 0;
    if (entry.h_addrtype == AF_INET && entry.h_addr_list && entry.h_addr_list[0])
        std::memcpy(&address_, entry.h_addr_list[0], sizeof(address_));
    hostName_ = ZString::Copy8Bit(entry.h_name ? entry.h_name : "");
    valid_ = 1;
}
