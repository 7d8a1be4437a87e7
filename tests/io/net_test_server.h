#pragma once
// A small TCP server on 127.0.0.1 for the network tests: a thread that accepts a bounded
// number of connections on a port chosen by the system and runs a scripted handler for each.
// The server waits for its connections until they came or Stop() ends the wait, not for a time,
// so that a slow client on a loaded machine is still served; once it took all its connections it
// refuses further ones, so that a client asking more than a test allows fails at once instead of
// waiting for an answer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "io/ZSocketStream.h"

namespace nettest {

// The text as UTF-8 bytes.
inline std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

// Runs body and answers the message of the ZException it throws ("" when none), and its code.
template <typename F>
std::string ThrownMessage(F body, int32_t* code = nullptr) {
    try {
        body();
    } catch (const ZException& e) {
        if (code) *code = e.GetCode();
        return Str(e.GetMessage());
    }
    return "";
}

// Waits up to ms for the descriptor to become readable.
inline bool WaitReadable(int fd, int ms) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, ms) > 0;
}

// Sends all bytes, ignoring a peer that went away.
inline void SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += size_t(n);
    }
}

// Closes the connection with a reset instead of an orderly close.
inline void Reset(int fd) {
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    ::close(fd);
}

// Reads a request: the header up to the blank line and, when it names a Content-Length, the
// body. Gives up after ms without data: by default a generous minute, since a client sends its
// request as soon as it connected and only a stuck one keeps a test waiting this long.
inline std::string ReadRequest(int fd, int ms = 60000) {
    std::string data;
    char chunk[4096];
    size_t wanted = std::string::npos;
    for (int rounds = 0; rounds < 100000; ++rounds) {
        if (wanted == std::string::npos) {
            size_t end = data.find("\n\n");
            if (end != std::string::npos) {
                size_t at = data.find("Content-Length: ");
                size_t length = at != std::string::npos && at < end ? std::stoul(data.substr(at + 16)) : 0;
                wanted = end + 2 + length;
            }
        }
        if (wanted != std::string::npos && data.size() >= wanted) break;
        if (!WaitReadable(fd, ms)) break;
        ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0) break;
        data.append(chunk, size_t(n));
    }
    return data;
}

class RawServer {
public:
    // handler(fd, index) runs for each accepted connection in turn; the server closes fd
    // afterwards unless the handler returns false (it closed or reset it itself).
    using Handler = std::function<bool(int fd, int index)>;

    // Waits for each connection until Stop(), or at most acceptMS when that is given.
    explicit RawServer(Handler handler, int connections = 1, int acceptMS = -1)
        : handler_(std::move(handler)) {
        if (::pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        where.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof(where));
        ::listen(listener_, 8);
        socklen_t length = sizeof(where);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &length);
        port_ = ntohs(where.sin_port);
        thread_ = std::thread([this, connections, acceptMS] {
            for (int i = 0; i < connections; ++i) {
                // A connection made before Stop() is still served: the client may be done with it
                // before this thread took it.
                pollfd entries[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
                if (::poll(entries, stop_[0] >= 0 ? 2 : 1, acceptMS) <= 0 || !(entries[0].revents & POLLIN))
                    break;
                int fd = ::accept(listener_, nullptr, nullptr);
                if (fd < 0) break;
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    ++accepted_;
                }
                if (handler_(fd, i)) ::close(fd);
            }
            // Connections past the last are refused, the ones still queued reset.
            ::shutdown(listener_, SHUT_RDWR);
        });
    }
    ~RawServer() { Stop(); }

    // Ends the wait for connections not made (stop the server once the client is done) and
    // waits for the thread.
    void Stop() {
        if (stop_[1] >= 0) (void)!::write(stop_[1], "x", 1);
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        for (int& fd : stop_)
            if (fd >= 0) ::close(fd), fd = -1;
    }
    uint16_t Port() const { return port_; }
    int Accepted() {
        std::lock_guard<std::mutex> hold(lock_);
        return accepted_;
    }
    // Requests recorded by handlers through Record.
    void Record(const std::string& request) {
        std::lock_guard<std::mutex> hold(lock_);
        requests_.push_back(request);
    }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> hold(lock_);
        return requests_;
    }

private:
    Handler handler_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex lock_;
    int accepted_ = 0;
    std::vector<std::string> requests_;
};

// A port on 127.0.0.1 with nothing listening on it.
inline uint16_t UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof(where));
    socklen_t length = sizeof(where);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
    ::close(fd);
    return ntohs(where.sin_port);
}

// A listener on 127.0.0.1 that never accepts, its queue filled by one pending connection: a
// further connection attempt can only end in its time-out. Closed when it goes.
class FullListener {
public:
    FullListener() = default;
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    ~FullListener() {
        if (listener_ >= 0) ::close(listener_);
    }
    // False when the listener could not be bound or could not listen.
    bool Open() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof(where)) != 0) return false;
        if (::listen(listener_, 0) != 0) return false;
        socklen_t length = sizeof(where);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &length);
        port_ = ntohs(where.sin_port);
        filler_.Connect(port_, ZString("127.0.0.1"));
        return true;
    }
    uint16_t Port() const { return port_; }

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    ZTCPClient filler_;
};

// The request line's path ("GET /a?b HTTP/1.0" gives "/a?b"); empty when there is none.
inline std::string RequestPath(const std::string& request) {
    const size_t start = request.find(' ');
    const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    return end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
}

// A whole HTTP/1.0 reply with its Content-Length (length < 0: the body's own size).
inline std::string Reply(int status, const std::string& body, long long length = -1) {
    return "HTTP/1.0 " + std::to_string(status) +
           " X\r\nContent-Length: " + std::to_string(length < 0 ? (long long)body.size() : length) +
           "\r\n\r\n" + body;
}

// A percent-encoded form value decoded ("%41" gives "A"; "+" stays).
inline std::string FormDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The body of a recorded form post as decoded (name, value) pairs, in order.
inline std::vector<std::pair<std::string, std::string>> FormFields(const std::string& request) {
    std::vector<std::pair<std::string, std::string>> fields;
    const size_t start = request.find("\n\n");
    if (start == std::string::npos) return fields;
    const std::string body = request.substr(start + 2);
    size_t at = 0;
    // A trailing "&" gives an empty last pair, so a stray separator shows in a comparison.
    while (at <= body.size() && !body.empty()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(at, end - at);
        const size_t eq = pair.find('=');
        fields.emplace_back(pair.substr(0, eq),
                            eq == std::string::npos ? "" : FormDecode(pair.substr(eq + 1)));
        at = end + 1;
    }
    return fields;
}

} // namespace nettest
