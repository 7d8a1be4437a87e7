/*
 * Converts between dotted text and an IPv4 address held in network byte order, so the first octet
 * in memory is the first one printed.
 */
#include "io/ZIPAddress.h"

#include <arpa/inet.h>

#include "core/ZBuffer.h"
#include "core/ZFormat.h"

bool ZIPAddress::Parse(const ZString& text) {
    ZBuffer bytes = text.ToAscii(true);
    in_addr_t value = ::inet_addr(reinterpret_cast<const char*>(bytes.GetData()));
    // Stored on failure too, so a host name leaves INADDR_NONE here.
    address_ = value;
    return value == INADDR_NONE;
}

ZString ZIPAddress::ToString() const {
    const uint8_t* octets = reinterpret_cast<const uint8_t*>(&address_);
    return ZFormat("{0}.{1}.{2}.{3}")
        .Arg(int(octets[0]))
        .Arg(int(octets[1]))
        .Arg(int(octets[2]))
        .Arg(int(octets[3]))
        .ToString();
}
