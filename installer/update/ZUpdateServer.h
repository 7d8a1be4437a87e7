#pragma once
// The update server of an installation: where it is, one GET with its progress and limits, and
// the update index, whose reply is taken only when its detached signature verifies.
// The update window lists and installs what RequestIndex offers.

#include <cstdint>
#include <vector>

#include "core/ZDateTime.h"
#include "core/ZString.h"

class ZProgressBar;
class ZStream;
class ZXmlItem;

class ZUpdateServer {
public:
    // The largest index reply and signature read.
    static constexpr int64_t MaxIndexSize = int64_t(4) * 1024 * 1024;

    // From the root of "setup.state": "updateaddress" (host[:port], then an optional path), else
    // the default server with "/downloadupdate/?name={id}&". The path ends in "?" or "&". Throws
    // the required-attribute error when neither "updateaddress" nor "id" is there.
    void SetAddress(ZXmlItem& state);

    // One GET of path + query, the whole body written to out; the progress bar (when given)
    // follows the bytes against the reply's length. At most maxSize bytes are taken; a body
    // shorter than its non-zero length throws "Could not download a file from the update
    // server.", as does a final status other than 2xx after 5 redirects to the same host.
    void DownloadFile(const ZString& query, ZStream& out, ZProgressBar* progress, int64_t maxSize) const;

    // Fetches the index and its signature, verifies and parses it into index and collects the
    // offered items: updates later than installed, packages whose "time" no "package" record of
    // the state holds. Items without a valid "sha256" are not offered.
    void RequestIndex(ZXmlItem& state, const ZDateTime& installed, ZXmlItem& index,
                      std::vector<ZXmlItem*>& updates, std::vector<ZXmlItem*>& packages) const;

    // The offered items of a verified index: updates later than installed, packages whose
    // "time" no "package" record of the state holds; items without a valid "sha256" are left
    // out. An update without "time" throws the required-attribute error.
    static void CollectOffers(const ZXmlItem& state, const ZDateTime& installed, ZXmlItem& index,
                              std::vector<ZXmlItem*>& updates, std::vector<ZXmlItem*>& packages);

    // The item's file name for the request: the base name of its "filename".
    static ZString UpdateQuery(const ZXmlItem& item);
    // True for 64 hexadecimal digits.
    static bool IsDigest(const ZString& text);

    const ZString& GetHost() const { return host_; }
    uint16_t GetPort() const { return port_; }
    const ZString& GetPath() const { return path_; }

    // The build's default server (host[:port]); tests set their own, empty restores it.
    static void SetDefaultHost(const ZString& host);
    static ZString GetDefaultHost();
    // The largest package download (VANDREL_UPDATE_MAX_SIZE, 256 MiB unless set).
    static int64_t GetMaxPackageSize();

private:
    ZString host_;
    uint16_t port_ = 80;
    ZString path_;
};
