#pragma once
// A small HTTP/1.0 server on 127.0.0.1 for the exchange tests: a thread accepts up to a given
// number of connections on a port the system picks, reads each request with its form body, hands
// the decoded form to a handler and writes the handler's status and body. Its waits end with the
// event they wait for or with Stop(), never with a time, so a loaded machine cannot make a client
// miss the server (a test that never ends is ended by the test program's watchdog).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace presettest {

struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> form;
};

struct Reply {
    int status = 200;
    std::string body;
    // The Content-Length the reply declares; below 0 the body's own. A larger one is a reply
    // cut short: the server closes after the body.
    long long declaredLength = -1;
};

inline std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

class ExchangeServer {
public:
    using Handler = std::function<Reply(const Request&, int index)>;

    // Waits for each connection until Stop(), or at most acceptMS when that is given.
    ExchangeServer(Handler handler, int connections, int acceptMS = -1) : handler_(std::move(handler)) {
        if (::pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where);
        ::listen(listener_, 8);
        socklen_t length = sizeof where;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &length);
        port_ = ntohs(where.sin_port);
        thread_ = std::thread([this, connections, acceptMS] {
            for (int i = 0; i < connections; ++i) {
                if (!Wait(listener_, acceptMS)) break;
                int fd = ::accept(listener_, nullptr, nullptr);
                if (fd < 0) break;
                Serve(fd, i);
                ::close(fd);
            }
        });
    }
    ~ExchangeServer() { Stop(); }

    // Ends the waits for connections not made (the requests a test makes are answered before
    // it stops the server) and the thread.
    void Stop() {
        if (stop_[1] >= 0) (void)!::write(stop_[1], "x", 1);
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        for (int& fd : stop_)
            if (fd >= 0) ::close(fd), fd = -1;
    }
    uint16_t Port() const { return port_; }
    std::string Address() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/zonlinepresetexchange.php";
    }
    std::vector<Request> Requests() {
        std::lock_guard<std::mutex> hold(lock_);
        return requests_;
    }

private:
    // True once fd is readable (also after Stop(): what a client sent before is still taken);
    // false when Stop() came and nothing is there, or the time ran out.
    bool Wait(int fd, int ms) {
        pollfd entries[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(entries, stop_[0] >= 0 ? 2 : 1, ms) <= 0) return false;
        return entries[0].revents & (POLLIN | POLLHUP | POLLERR);
    }

    void Serve(int fd, int index) {
        std::string data;
        size_t wanted = std::string::npos;
        char chunk[4096];
        for (int rounds = 0; rounds < 100000; ++rounds) {
            if (wanted == std::string::npos) {
                size_t end = data.find("\n\n");
                size_t skip = 2;
                size_t crlf = data.find("\r\n\r\n");
                if (crlf != std::string::npos && (end == std::string::npos || crlf < end))
                    end = crlf, skip = 4;
                if (end != std::string::npos) {
                    std::string lower = data.substr(0, end);
                    for (char& c : lower)
                        c = char(std::tolower(static_cast<unsigned char>(c)));
                    size_t at = lower.find("content-length:");
                    size_t body = at == std::string::npos ? 0 : std::stoul(lower.substr(at + 15));
                    wanted = end + skip + body;
                    header_ = end;
                    skip_ = skip;
                }
            }
            if (wanted != std::string::npos && data.size() >= wanted) break;
            if (!Wait(fd, -1)) break;
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            data.append(chunk, size_t(n));
        }
        Request request;
        size_t space = data.find(' ');
        request.method = data.substr(0, space);
        request.path = data.substr(space + 1, data.find(' ', space + 1) - space - 1);
        std::string body = wanted == std::string::npos ? std::string() : data.substr(header_ + skip_);
        size_t start = 0;
        while (start < body.size()) {
            size_t amp = body.find('&', start);
            std::string pair = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
            size_t eq = pair.find('=');
            request.form[PercentDecode(pair.substr(0, eq))] =
                eq == std::string::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
            if (amp == std::string::npos) break;
            start = amp + 1;
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            requests_.push_back(request);
        }
        Reply reply = handler_(request, index);
        const size_t declared = reply.declaredLength < 0 ? reply.body.size() : size_t(reply.declaredLength);
        std::string out = "HTTP/1.0 " + std::to_string(reply.status) +
                          " Answer\r\nContent-Length: " + std::to_string(declared) + "\r\n\r\n" + reply.body;
        size_t sent = 0;
        while (sent < out.size()) {
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
    }

    Handler handler_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex lock_;
    std::vector<Request> requests_;
    size_t header_ = 0;
    size_t skip_ = 2;
};

} // namespace presettest
