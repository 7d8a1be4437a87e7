#pragma once
// The maker's addresses: the web site and the support address that the main menu names and
// opens, and the server of the update check and of the note posts.
//
// The server is the "MakerServerHost" of the plug-in configuration ("ZPluginConfiguration.xml"):
// a host name or IPv4 address with an optional ":port". There is no built-in server: without a
// valid key nothing goes to the network. Browser addresses are only ever built from these
// settings and the system's own paths.

#include <cstdint>

#include "core/ZString.h"

class ZAudioPlugin;

constexpr const char* ZMakerWebAddress = "http://www.orvanel.example";
constexpr const char* ZMakerSupportAddress = "info@orvanel.example";
// The product version the update check compares.
constexpr const char* ZProductVersion = "7.08";

struct ZMakerServer {
    ZString host; // empty: no server
    uint16_t port = 80;

    bool IsSet() const { return !host.IsEmpty(); }
    // "http://" + the host (and ":port" unless 80) + path (with its query).
    ZString GetWebAddress(const ZString& path) const;
    // The same without the scheme, as the form post takes it.
    ZString GetFormAddress(const ZString& path) const;
};

// The server of a "MakerServerHost" text: a host of 1 to 253 letters, digits, "." and "-" (not
// starting with "-" or "."), optionally followed by ":" and a port of 1 to 65535. False, and
// the server unset, for anything else.
bool ZParseMakerServer(const ZString& text, ZMakerServer& server);
// The server of the plug-in configuration; unset when the file is missing, larger than 64 KiB,
// cannot be read, or has no valid "MakerServerHost".
ZMakerServer ZGetMakerServer();

// The message of every failure to reach the maker's server.
ZString ZMakerServerConnectionError();
