#pragma once
// The HTTP/1.0 client: one request (GET with a query, or POST of a form), the reply's status
// line and headers, redirects, then the body read from the stream itself until the server
// closes the connection. Plain HTTP only; no chunked transfer, no keep-alive.
//
// Bounds: the reply header may take at most 64 KiB ("HTTP reply header is too long.") and
// the body at most the stream's body limit, 64 MiB unless set ("HTTP reply is too large.",
// both code 513). The socket time-out bounds each read; each request with its reply, body
// included, must also end within DeadlineTimeouts time-outs of being sent, so that a peer
// that trickles a byte at a time cannot hold the caller ("The network connection timed out.",
// code 512). A body that ends before its Content-length throws "HTTP reply is incomplete."
// (code 513), so a cut download is never taken as whole; a Content-length that is not a
// decimal number is a header error.
//
// Redirects go only to http addresses on the same host (compared without case) and port,
// unless other hosts are allowed; a POST body never goes to another host. A redirect that is
// refused ends the request as exhausted redirects do: SendRequest answers false.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "io/ZMemoryStream.h"
#include "io/ZSocketStream.h"

class ZTextReader;
class ZTextWriter;

class ZHTTPStream : public ZTCPClient {
public:
    struct Field {
        ZString name;
        ZString value;
    };
    using FieldList = std::vector<Field>;
    enum : int32_t { MethodGet = 0, MethodPost = 1 };
    static constexpr int32_t MaxHeaderBytes = 64 * 1024;
    static constexpr int64_t DefaultMaxBodySize = int64_t(64) * 1024 * 1024;
    static constexpr int32_t DeadlineTimeouts = 4;

    ZHTTPStream();
    ~ZHTTPStream() override;

    // Connects and prepares a GET of path with the pairs as query (values URL-encoded).
    void Get(const ZString& host, const ZString& path, const FieldList& pairs, uint16_t port);
    // Connects and prepares a POST of the pairs as a form body (values percent-encoded from
    // their UTF-8 bytes; names, order, "=" and "&" as they are).
    void Post(const ZString& host, const ZString& path, const FieldList& pairs, uint16_t port);
    // Sends the request, reads the reply header and follows up to redirects redirects. True
    // when the final status is 2xx; the body is then read from this stream.
    bool SendRequest(int32_t redirects);

    // Called for every reply header as it arrives; keeps the pair.
    virtual void OnReplyHeader(const ZString& name, const ZString& value);
    // The value of a reply header (name without case). Throws "Requested HTTP header not
    // found." (code 513).
    ZString GetHeader(const ZString& name) const;
    // The reply's "Content-length", 0 when it had none.
    virtual int64_t GetContentLength();
    int64_t GetSize() override { return GetContentLength(); }

    using ZStream::ReadLine;
    int32_t Read(void* buffer, int32_t count) override;

    // Sent with every request after "Connection: Close", in list order.
    void AddRequestHeader(const ZString& name, const ZString& value);
    const FieldList& GetReplyHeaders() const { return replyHeaders_; }
    int32_t GetStatus() const { return status_; }
    const ZString& GetReason() const { return reason_; }
    const ZString& GetHost() const { return host_; }
    const ZString& GetPath() const { return path_; }
    uint16_t GetRequestPort() const { return requestPort_; }

    // Redirects to other hosts (GET only); off by default.
    void SetAllowOtherHosts(bool allow) { allowOtherHosts_ = allow; }
    // The largest body this stream reads; a larger Content-length or more data throws.
    void SetMaxBodySize(int64_t bytes) { maxBodySize_ = bytes; }
    int64_t GetMaxBodySize() const { return maxBodySize_; }

private:
    void ConnectTo(const ZString& host, const ZString& path, uint16_t port);
    void ReadReplyHeader();
    // Where a 3xx reply points; false when the redirect is refused.
    bool TakeRedirect();

    std::unique_ptr<ZTextWriter> writer_;
    std::unique_ptr<ZTextReader> reader_;
    FieldList requestHeaders_;
    FieldList replyHeaders_;
    ZString host_;
    ZString path_;
    ZString query_;
    uint16_t requestPort_ = 0;
    int64_t contentLength_ = 0;
    bool hasContentLength_ = false;
    int32_t status_ = -1;
    ZString reason_;
    int32_t method_ = MethodGet;
    ZMemoryStream body_;
    bool allowOtherHosts_ = false;
    int64_t maxBodySize_ = DefaultMaxBodySize;
    bool readingHeader_ = false;
    int32_t headerBytes_ = 0;
    int64_t bodyBytes_ = 0;
};
