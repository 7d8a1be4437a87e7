/*
 * Runs one request over a TCP connection. Get or Post connects at once and stores the request,
 * SendRequest then writes it and reads the reply header, and the caller takes the body through
 * Read. Read serves two phases, told apart by readingHeader_: the text reader's header lines, and
 * the body with its limit and length checks. A redirect reconnects through ConnectTo and calls
 * SendRequest again with one redirect fewer.
 */
#include "io/ZHTTPStream.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZFormat.h"
#include "core/ZTextReader.h"
#include "core/ZTextWriter.h"
#include "core/ZTranslate.h"
#include "io/ZURL.h"

namespace {

// Strips characters up to code 32, spaces and tabs among them, from both ends; text made only of
// these becomes empty.
void TrimControls(ZString& text) {
    int32_t start = 0;
    int32_t end = text.GetLength();
    while (start < end && text[start] <= 32)
        ++start;
    while (end > start && text[end - 1] <= 32)
        --end;
    if (start > 0 || end < text.GetLength()) text = text.Mid(start, end - start);
}

[[noreturn]] void ThrowTooLarge() {
    ZThrow(ZTranslate("HTTP reply is too large."), ZException::HTTP);
}

[[noreturn]] void ThrowIncomplete() {
    ZThrow(ZTranslate("HTTP reply is incomplete."), ZException::HTTP);
}

// A Content-length value: decimal digits only (a sign, a suffix or nothing at all is a broken
// header line). Values beyond any body limit saturate.
int64_t ParseContentLength(const ZString& value) {
    if (value.IsEmpty()) ZThrow(ZTranslate("ZHTTPStream invalid HTTP reply header line."), ZException::HTTP);
    int64_t length = 0;
    for (int32_t i = 0; i < value.GetLength(); ++i) {
        const char16_t ch = value[i];
        if (ch < '0' || ch > '9')
            ZThrow(ZTranslate("ZHTTPStream invalid HTTP reply header line."), ZException::HTTP);
        // Below 2^58 a further digit cannot overflow int64_t. From there on digits are still
        // checked but no longer added, which leaves a value of at least 2^58.
        if (length < (int64_t(1) << 58)) length = length * 10 + (ch - '0');
    }
    return length;
}

// The path a relative Location points to: one starting with "/" stands for itself, any other
// is taken from the folder of the requested path (a redirect from /dir/page to "next" goes
// to /dir/next, "../up" to /up).
ZString ResolveRedirectPath(const ZString& requested, const ZString& location) {
    if (!location.IsEmpty() && location[0] == '/') return location;
    ZString folder = ZFile::ExtractDirectory(requested);
    return ZFile::ResolveRelativePath(folder.IsEmpty() ? ZString("/") : folder, location);
}

} // namespace

ZHTTPStream::ZHTTPStream() = default;

ZHTTPStream::~ZHTTPStream() {
    reader_.reset();
    writer_.reset();
}

void ZHTTPStream::AddRequestHeader(const ZString& name, const ZString& value) {
    requestHeaders_.push_back(Field{name, value});
}

void ZHTTPStream::ConnectTo(const ZString& host, const ZString& path, uint16_t port) {
    // The target is stored after Connect, so a Connect that throws leaves the former one in place.
    Connect(port, host);
    SetBlocking(true);
    host_ = host;
    path_ = path;
    requestPort_ = port;
}

void ZHTTPStream::Get(const ZString& host, const ZString& path, const FieldList& pairs, uint16_t port) {
    status_ = -1;
    method_ = MethodGet;
    ConnectTo(host, path, port);
    // SendRequest sends any body it finds, so one left from an earlier Post must go.
    body_.Clear();
    ZString query;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0) query += "&";
        query += pairs[i].name;
        query += "=";
        query += ZURLEncode(pairs[i].value);
    }
    // The pairs a=1 and b=2 give "a=1&b=2"; SendRequest puts the "?" before it.
    query_ = query;
}

void ZHTTPStream::Post(const ZString& host, const ZString& path, const FieldList& pairs, uint16_t port) {
    status_ = -1;
    method_ = MethodPost;
    ConnectTo(host, path, port);
    query_.Clear();
    body_.Clear();
    if (!pairs.empty()) {
        // The form is built in memory because its size must go out in Content-Length before it.
        ZTextWriter writer(body_, ZString("utf-8"));
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (i > 0) writer.Write(ZString("&"));
            writer.Write(pairs[i].name);
            writer.Write(ZString("="));
            writer.Write(ZURLEncodeFormValue(pairs[i].value));
        }
        writer.Close();
    }
}

// Runs before the list is sorted, so an override cannot rely on GetHeader here. An override that
// does not call this version leaves the pair out of GetHeader and GetReplyHeaders.
void ZHTTPStream::OnReplyHeader(const ZString& name, const ZString& value) {
    replyHeaders_.push_back(Field{name, value});
}

// Binary search over the list that ReadReplyHeader sorted; of several headers with the same name,
// the first to arrive is returned.
ZString ZHTTPStream::GetHeader(const ZString& name) const {
    auto found = std::lower_bound(
        replyHeaders_.begin(), replyHeaders_.end(), name,
        [](const Field& field, const ZString& key) { return ZString::CompareNoCase(field.name, key) < 0; });
    if (found == replyHeaders_.end() || ZString::CompareNoCase(found->name, name) != 0)
        ZThrow(ZTranslate("Requested HTTP header not found."), ZException::HTTP);
    return found->value;
}

int64_t ZHTTPStream::GetContentLength() {
    return contentLength_;
}

int32_t ZHTTPStream::Read(void* buffer, int32_t count) {
    if (readingHeader_) {
        // The header is handed out one byte at a time, whatever window the text reader
        // keeps, so that no byte of the body is taken with it.
        if (count <= 0) return 0;
        if (headerBytes_ >= MaxHeaderBytes)
            ZThrow(ZTranslate("HTTP reply header is too long."), ZException::HTTP);
        int32_t got = ZSocketStream::Read(buffer, 1);
        if (got > 0) headerBytes_ += got;
        return got;
    }
    if (count > 0 && bodyBytes_ >= maxBodySize_) {
        // Anything beyond the limit is an error; the end of the data at the limit is not.
        uint8_t probe;
        int32_t got = ZSocketStream::Read(&probe, 1);
        if (got > 0) ThrowTooLarge();
        return got;
    }
    // With a limit of 100, 90 bytes read and count 20, only 10 are asked for; the probe below then
    // throws if an eleventh byte arrives.
    int64_t allowed = maxBodySize_ - bodyBytes_;
    int32_t asked = count > allowed ? int32_t(allowed) : count;
    int32_t got = ZSocketStream::Read(buffer, asked);
    // Counted before the length check: with a Content-length of 500, a connection that ends at 300
    // throws. Without that header, the end of the connection is the end of the body.
    if (got > 0) bodyBytes_ += got;
    // A short read means the connection ended.
    if (got < asked && hasContentLength_ && bodyBytes_ < contentLength_) ThrowIncomplete();
    if (got == asked && asked < count && got > 0) {
        // The caller wanted more than the limit leaves: one more byte tells whether the
        // reply goes beyond it.
        uint8_t probe;
        if (ZSocketStream::Read(&probe, 1) > 0) ThrowTooLarge();
    }
    return got;
}

void ZHTTPStream::ReadReplyHeader() {
    // A redirect reads another reply with the same object, so nothing of the last one may remain.
    replyHeaders_.clear();
    contentLength_ = 0;
    hasContentLength_ = false;
    bodyBytes_ = 0;
    headerBytes_ = 0;
    readingHeader_ = true;
    // Clears the flag on each way out, exceptions included; left set, it would make Read hand out
    // the body byte by byte as header.
    struct HeaderPhase {
        bool& flag;
        ~HeaderPhase() { flag = false; }
    } phase{readingHeader_};

    ZString line;
    if (!reader_->ReadLine(line)) ZThrow(ZTranslate("Invalid HTTP reply header."), ZException::HTTP);
    // "HTTP/1.0 404 Not Found" has its first space at 8, so the status is the three characters
    // from 9 and the reason is the rest from 12, trimmed.
    int32_t space = line.Find(char16_t(' '));
    if (space < 0) ZThrow(ZTranslate("Invalid HTTP reply header line."), ZException::HTTP);
    status_ = int32_t(ZString::ToInt64(line.Mid(space + 1, 3), 10));
    reason_ = line.Mid(space + 4);
    reason_.Trim();

    for (;;) {
        if (!reader_->ReadLine(line))
            ZThrow(ZTranslate("ZHTTPStream reading HTTP reply header."), ZException::HTTP);
        if (line.IsEmpty()) break;
        int32_t colon = line.Find(char16_t(':'));
        if (colon < 0) ZThrow(ZTranslate("ZHTTPStream invalid HTTP reply header line."), ZException::HTTP);
        ZString name = line.Mid(0, colon);
        ZString value = line.Mid(colon + 1);
        TrimControls(name);
        TrimControls(value);
        OnReplyHeader(name, value);
        if (ZString::CompareNoCase(name, ZString("Content-length")) == 0) {
            contentLength_ = ParseContentLength(value);
            hasContentLength_ = true;
        }
    }
    // GetHeader's binary search needs this order, under the same comparison; the stable sort keeps
    // equal names in order of arrival.
    std::stable_sort(replyHeaders_.begin(), replyHeaders_.end(), [](const Field& a, const Field& b) {
        return ZString::CompareNoCase(a.name, b.name) < 0;
    });
}

bool ZHTTPStream::TakeRedirect() {
    // A 3xx reply without Location ends in GetHeader's exception, not in false.
    ZString location = GetHeader(ZString("Location"));
    ZString host = host_;
    ZString path = path_;
    uint16_t port = requestPort_;
    if (location.FindNoCase(ZString("://")) >= 0) {
        // Only plain http; another scheme (https among them) is not followed.
        if (ZString::CompareNoCase(location, 0, ZString("http://"), 0, 7) != 0) return false;
        ZParseURL(location, host, path, port);
        bool sameHost = ZSameURLHost(host, host_) && port == requestPort_;
        if (!sameHost && (!allowOtherHosts_ || method_ != MethodGet)) return false;
    } else {
        path = ResolveRedirectPath(path_, location);
    }
    // The new location stands alone, without the former query. method_ and body_ stay, so a
    // redirected POST is sent again in full.
    query_.Clear();
    ConnectTo(host, path, port);
    return true;
}

bool ZHTTPStream::SendRequest(int32_t redirects) {
    if (method_ != MethodGet && method_ != MethodPost) return false;
    // Set anew for each request, so each redirect gets its full time: a time-out of 5000 gives
    // 20000. The product is taken in 64 bits.
    SetDeadline(GetTimeout() > 0 ? int64_t(GetTimeout()) * DeadlineTimeouts : 0);
    writer_ = std::make_unique<ZTextWriter>(*this, ZString("utf-8"));
    reader_ = std::make_unique<ZTextReader>(*this, ZString("utf-8"), 1);

    if (method_ == MethodGet) {
        ZString target = ZEscapeURLPath(path_);
        if (!query_.IsEmpty()) target += ZString("?") + query_;
        writer_->Write(ZFormat("GET {0} HTTP/1.0\n").Arg(target).ToString());
    } else {
        writer_->Write(ZFormat("POST {0} HTTP/1.0\n").Arg(ZEscapeURLPath(path_)).ToString());
        writer_->Write(ZString("Content-Type: application/x-www-form-urlencoded\n"));
        writer_->Write(ZFormat("Content-Length: {0}\n").Arg(body_.GetSize()).ToString());
    }
    writer_->Write(ZFormat("Host: {0}:{1}\n").Arg(host_).Arg(int(requestPort_)).ToString());
    writer_->Write(ZString("Connection: Close\n"));
    for (const Field& header : requestHeaders_)
        writer_->Write(ZFormat("{0}: {1}\n").Arg(header.name).Arg(header.value).ToString());
    writer_->Write(ZString("\n"));
    // The header text must be out before the body bytes, which bypass the writer.
    writer_->Close();
    if (body_.GetSize() > 0) {
        // Writing or sending the body moves its position, so each send starts again from the first
        // byte.
        body_.Seek(0, ZStream::FromStart);
        ZCopyStream(body_, *this);
    }

    ReadReplyHeader();
    reader_->Close();

    // With redirects at 0, a 3xx status falls through to the last line and gives false without
    // connecting again.
    if (redirects > 0 && status_ / 100 == 3) {
        if (TakeRedirect()) return SendRequest(redirects - 1);
        return false;
    }
    if (contentLength_ > maxBodySize_) ThrowTooLarge();
    return status_ / 100 == 2;
}
