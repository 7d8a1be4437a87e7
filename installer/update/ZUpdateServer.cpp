/*
 * Finds the update server, downloads from it and decides what an installation is offered.
 * SetAddress must come first, since it sets the host, port and path prefix that DownloadFile joins
 * with each query. RequestIndex fetches the index and its signature through DownloadFile, parses
 * the index only after verification and lets CollectOffers filter it. Failures of the transfer are
 * turned into translated messages for the user.
 */
#include "installer/update/ZUpdateServer.h"

#include <cstdlib>
#include <mutex>

#include "controls/ZProgressBar.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "installer/system/ZCodeSignature.h"
#include "installer/system/ZUninstallEntry.h"
#include "io/ZHTTPStream.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

#ifndef VANDREL_UPDATE_HOST
// Used only when the build does not define its own host.
#define VANDREL_UPDATE_HOST "update.orvanel.invalid"
#endif

namespace {

// Guards the host set by SetDefaultHost; GetDefaultHost returns a copy made under the lock.
std::mutex HostLock;
ZString& TestHost() {
    static ZString host;
    return host;
}

// "host:port" into its parts; port 80 without one.
void SplitHost(const ZString& text, ZString& host, uint16_t& port) {
    // The whole text and port 80 are the fallback, set first and kept unless a valid port follows
    // the last colon. "host:8080" gives "host" and 8080, while "host:99999" or "host:80a" stays
    // whole as the host name with port 80.
    host = text;
    port = 80;
    const int32_t colon = text.ReverseFind(u':');
    if (colon < 0) return;
    int32_t digits = 0;
    const ZString number = text.Mid(colon + 1);
    const int64_t value = ZString::ToInt64(number, 10, &digits);
    if (digits != number.GetLength() || value <= 0 || value > 65535) return;
    host = text.Mid(0, colon);
    port = uint16_t(value);
}

ZString ConnectionText() {
    return ZTranslate(ZString("Could not connect to the update server. The computer probably does not have "
                              "internet access. Please check")) +
           ZString(" ") + ZString(ZWebSiteAddress) + ZTranslate(ZString(" for potential updates."));
}

} // namespace

void ZUpdateServer::SetDefaultHost(const ZString& host) {
    std::lock_guard<std::mutex> hold(HostLock);
    TestHost() = host;
}

ZString ZUpdateServer::GetDefaultHost() {
    std::lock_guard<std::mutex> hold(HostLock);
    return TestHost().IsEmpty() ? ZString(VANDREL_UPDATE_HOST) : TestHost();
}

int64_t ZUpdateServer::GetMaxPackageSize() {
    // The variable counts only when its whole text is a positive decimal number of bytes:
    // "1048576" allows 1 MiB, while "100MB" or "0" leaves the default of 268435456 bytes.
    if (const char* text = std::getenv("VANDREL_UPDATE_MAX_SIZE")) {
        char* end = nullptr;
        const long long value = std::strtoll(text, &end, 10);
        if (end && *end == 0 && value > 0) return value;
    }
    return int64_t(256) * 1024 * 1024;
}

void ZUpdateServer::SetAddress(ZXmlItem& state) {
    // An "updateaddress" takes precedence, and "id" is then not needed.
    if (state.HasAttribute(ZString("updateaddress"))) {
        const ZString address = state.GetAttribute(ZString("updateaddress"), ZString());
        const int32_t slash = address.Find(u'/');
        // The text before the first slash is the host, the rest the path, which is made to end in
        // "/?" so that a query can be appended directly. "host:8080/files" gives port 8080 and
        // "/files/?"; "host" alone gives "/?".
        SplitHost(slash < 0 ? address : address.Mid(0, slash), host_, port_);
        path_ = slash < 0 ? ZString() : address.Mid(slash);
        if (path_.IsEmpty() || path_.GetChar(path_.GetLength() - 1) != u'/') path_ += u'/';
        path_ += u'?';
        return;
    }
    const ZString id = state.GetRequiredAttribute(ZString("id"));
    SplitHost(GetDefaultHost(), host_, port_);
    path_ = ZFormat("/downloadupdate/?name={0}&").Arg(id).ToString();
}

ZString ZUpdateServer::UpdateQuery(const ZXmlItem& item) {
    return ZString("op=getupdate&updatename=") +
           ZFile::GetBaseName(item.GetRequiredAttribute(ZString("filename")));
}

bool ZUpdateServer::IsDigest(const ZString& text) {
    // The length is checked first, so the loop below stays inside the text. Both letter cases
    // pass.
    if (text.GetLength() != 64) return false;
    for (int32_t i = 0; i < 64; ++i) {
        const char16_t c = text.GetChar(i);
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
    }
    return true;
}

// Writes to out as the blocks arrive, so after an exception out may hold part of the body and must
// not be used.
void ZUpdateServer::DownloadFile(const ZString& query, ZStream& out, ZProgressBar* progress,
                                 int64_t maxSize) const {
    ZHTTPStream http;
    http.SetMaxBodySize(maxSize);
    if (progress) progress->SetRangeAndValue(0, 100, 0);
    try {
        // A failure at this point is reported as a missing connection; everything later is
        // reported as a failed download.
        http.Get(host_, path_ + query, ZHTTPStream::FieldList(), port_);
    } catch (const ZException&) {
        ZThrow(ConnectionText());
    }
    const ZString failed = ZTranslate(ZString("Could not download a file from the update server."));
    bool good = false;
    try {
        good = http.SendRequest(5);
    } catch (const ZException&) {
        // A broken reply, a header or length over the limits, a refused redirect.
        ZThrow(failed);
    }
    if (!good) ZThrow(failed);
    const int64_t total = http.GetContentLength();
    int64_t received = 0;
    uint8_t block[1024];
    for (;;) {
        int32_t n = 0;
        try {
            n = http.Read(block, int32_t(sizeof(block)));
        } catch (const ZException&) {
            // Over the size limit, or the connection broke.
            ZThrow(failed);
        }
        if (n <= 0) break;
        out.Write(block, n);
        received += n;
        if (progress) progress->SetRangeAndValue(0, double(total), double(received));
    }
    // A body cut short is no file.
    if (total > 0 && received < total) ZThrow(failed);
}

// The order matters: both downloads, then the check of the raw bytes, and only then the parser, so
// an unverified reply never reaches index. The collected pointers refer to items inside index,
// which must outlive them.
void ZUpdateServer::RequestIndex(ZXmlItem& state, const ZDateTime& installed, ZXmlItem& index,
                                 std::vector<ZXmlItem*>& updates, std::vector<ZXmlItem*>& packages) const {
    ZMemoryStream reply;
    DownloadFile(ZString("op=getindex"), reply, nullptr, MaxIndexSize);
    ZMemoryStream signature;
    const ZString unverified =
        ZTranslate(ZString("The update information could not be verified. Please try again later."));
    try {
        // A signature that cannot be fetched is treated like one that does not match, with the
        // same message.
        DownloadFile(ZString("op=getindexsignature"), signature, nullptr, MaxIndexSize);
    } catch (const ZException&) {
        ZThrow(unverified);
    }
    if (!ZCodeSignature::Verify(reply.GetData(), reply.GetSize(), signature.GetData(), signature.GetSize()))
        ZThrow(unverified);
    // Writing the download left the position at the end, so the parser would find nothing to read
    // without this.
    reply.Seek(0, 0);
    bool parsed = false;
    try {
        // An exception from the parser and a false result end in the same message below.
        parsed = index.LoadFromStream(reply);
    } catch (const ZException&) {
    }
    if (!parsed) ZThrow(ZTranslate(ZString("Could not connect the server. Please try again later.")));
    CollectOffers(state, installed, index, updates, packages);
}

// Starts from empty arrays and keeps the order of the index. The caller must have verified the
// index, as no signature is looked at here.
void ZUpdateServer::CollectOffers(const ZXmlItem& state, const ZDateTime& installed, ZXmlItem& index,
                                  std::vector<ZXmlItem*>& updates, std::vector<ZXmlItem*>& packages) {
    updates.clear();
    packages.clear();
    for (int32_t i = 0; i < index.GetSubItemCount(); ++i) {
        ZXmlItem* item = index.GetSubItemAt(i);
        if (ZString::CompareNoCase(item->GetName(), ZString("update")) != 0) continue;
        const ZString timeText = item->GetRequiredAttribute(ZString("time"));
        // Parsed before the digest is looked at, so a missing time throws even for an item that
        // would be left out anyway.
        const ZDateTime time = ZDateTime::Parse(timeText);
        // What cannot be checked after its download is not offered.
        if (!IsDigest(item->GetAttribute(ZString("sha256"), ZString()))) continue;
        const bool package = ZString::ToInt64(item->GetAttribute(ZString("package"), ZString("0")), 10) != 0;
        if (package) {
            bool installedAlready = false;
            // Packages are matched by the text of their time, ignoring case, not by name or by the
            // parsed value. The release time of the installation plays no part for them, so an old
            // package is still offered until the log holds its record.
            for (int32_t j = 0; j < state.GetSubItemCount() && !installedAlready; ++j) {
                const ZXmlItem* record = state.GetSubItemAt(j);
                if (ZString::CompareNoCase(record->GetName(), ZString("package")) == 0 &&
                    ZString::CompareNoCase(record->GetRequiredAttribute(ZString("time")), timeText) == 0)
                    installedAlready = true;
            }
            if (!installedAlready) packages.push_back(item);
        } else if (time.ToMicroseconds() > installed.ToMicroseconds()) {
            updates.push_back(item);
        }
    }
}
