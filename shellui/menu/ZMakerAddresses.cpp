/*
 * Turns the "MakerServerHost" text of the plug-in configuration into a checked host and port, and
 * builds addresses from them. ZGetMakerServer reads the file anew on every call and hands the text
 * to ZParseMakerServer, which accepts it whole or leaves the server unset. Callers test IsSet
 * before using the address methods, as these join the strings without checking them.
 */
#include "shellui/menu/ZMakerAddresses.h"

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZTranslate.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t MaxHostLength = 253;
constexpr int64_t MaxConfigurationBytes = 64 * 1024;

// Only ASCII passes, so no slash, "@", space or colon can enter the host and change the meaning of
// an address it is joined into.
bool IsHostCharacter(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

ZString HostAndPort(const ZMakerServer& server) {
    // Port 80 is the HTTP default and is left out: "host" for 80, "host:8080" for 8080.
    if (server.port == 80) return server.host;
    return server.host + ":" + ZString::FromInt64(server.port);
}

} // namespace

ZString ZMakerServer::GetWebAddress(const ZString& path) const {
    return ZString("http://") + GetFormAddress(path);
}

ZString ZMakerServer::GetFormAddress(const ZString& path) const {
    return HostAndPort(*this) + path;
}

bool ZParseMakerServer(const ZString& text, ZMakerServer& server) {
    // Reset first and filled only after every check, so each false return leaves the server unset.
    server = ZMakerServer();
    const int32_t length = text.GetLength();
    int32_t colon = -1;
    for (int32_t i = 0; i < length; ++i)
        if (text[i] == ':') {
            // A second colon is refused, which also rules out IPv6 addresses.
            if (colon >= 0) return false;
            colon = i;
        }
    const int32_t hostLength = colon >= 0 ? colon : length;
    if (hostLength < 1 || hostLength > MaxHostLength) return false;
    if (text[0] == '-' || text[0] == '.') return false;
    for (int32_t i = 0; i < hostLength; ++i)
        if (!IsHostCharacter(text[i])) return false;
    int32_t port = 80;
    if (colon >= 0) {
        const int32_t digits = length - colon - 1;
        // At most five digits keep the sum at 99999 or below, far from overflow, before the range
        // check. Leading zeros pass: "00080" gives 80.
        if (digits < 1 || digits > 5) return false;
        port = 0;
        for (int32_t i = colon + 1; i < length; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            port = port * 10 + (text[i] - '0');
        }
        if (port < 1 || port > 65535) return false;
    }
    server.host = text.Mid(0, hostLength);
    server.port = uint16_t(port);
    return true;
}

ZMakerServer ZGetMakerServer() {
    ZMakerServer server;
    try {
        const ZString path = ZFile::ResolveRelativePath(ZAudioPlugin::GetPluginConfigurationFolder(),
                                                        ZString("ZPluginConfiguration.xml"));
        if (!ZFile::Exists(path)) return server;
        ZStdFileStream file(path, ZStdFileStream::OpenRead);
        // The size is checked before parsing, so an oversized file is never loaded into the XML
        // tree.
        if (file.GetSize() > MaxConfigurationBytes) return server;
        ZXmlItem root;
        root.LoadFromStream(file);
        // The parse result can be ignored, since a refused text leaves the server unset.
        if (root.HasAttribute(ZString("MakerServerHost"))) ZParseMakerServer(root.GetAttribute(), server);
    } catch (const ZException&) {
        server = ZMakerServer();
    }
    return server;
}

ZString ZMakerServerConnectionError() {
    return ZTranslate(ZString("Couldn't connect to Orvanel server. Please check your internet connection."));
}
