/*
 * Carries stream reads and writes over a TCP socket, or single datagrams when datagram_ is set,
 * and opens client connections. Connect creates the socket, fills remote_ from a numeric address
 * or a name, and leaves the bounded connection attempt to ConnectResolved. Two limits apply
 * afterwards: the time-out bounds each blocking system call, while the deadline bounds a whole
 * series of them. A socket_ below 0 means closed, and disconnected_ records that a read or write
 * met the end of the connection or an error.
 */
#include "io/ZSocketStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZStaticInit.h"
#include "core/ZTranslate.h"
#include "io/ZIPAddress.h"

// POSIX sockets need no process-wide start or stop, so both bodies are empty.
ZWinSockInitializer::ZWinSockInitializer() {}
ZWinSockInitializer::~ZWinSockInitializer() {}

ZWinSockInitializer ZTheWinSockInitializer ZSTARTUP_ROW(ZStartupRow::SocketStartup);

namespace {

// Each stream copies this at construction, so a change reaches later streams and not existing
// ones. It is atomic because threads may set and read it at the same time.
std::atomic<int32_t> defaultTimeoutMS{ZSocketStream::DefaultTimeoutMS};

// Waits for the socket to become ready for the events; false on a time-out.
bool WaitReady(int socket, short events, int32_t timeoutMS) {
    pollfd entry;
    entry.fd = socket;
    entry.events = events;
    entry.revents = 0;
    for (;;) {
        int rc = ::poll(&entry, 1, timeoutMS > 0 ? timeoutMS : -1);
        if (rc > 0) return true;
        if (rc == 0) return false;
        if (errno != EINTR) return true; // let the following call report the error
    }
}

} // namespace

void ZSocketStream::SetDefaultTimeout(int32_t milliseconds) {
    defaultTimeoutMS = milliseconds;
}
int32_t ZSocketStream::GetDefaultTimeout() {
    return defaultTimeoutMS;
}

ZSocketStream::ZSocketStream() : timeoutMS_(defaultTimeoutMS) {}

ZSocketStream::~ZSocketStream() {
    CloseSocket();
}

void ZSocketStream::ThrowTimeout() {
    ZThrow(ZTranslate("The network connection timed out."), ZException::Socket);
}

namespace {

// The steady clock doesn't jump when the system time is set, so deadlines keep their length.
int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Stores an absolute time, with 0 for no deadline. CreateTCPSocket clears it, so it has to be set
// after the socket is made. It is checked between system calls, so a call that is already blocked
// can run past it.
void ZSocketStream::SetDeadline(int64_t milliseconds) {
    deadlineMS_ = milliseconds > 0 ? SteadyMilliseconds() + milliseconds : 0;
}

void ZSocketStream::CheckDeadline() const {
    if (deadlineMS_ != 0 && SteadyMilliseconds() >= deadlineMS_) ThrowTimeout();
}

void ZSocketStream::SetTimeout(int32_t milliseconds) {
    timeoutMS_ = milliseconds;
    ApplyTimeout();
}

void ZSocketStream::ApplyTimeout() {
    if (socket_ < 0) return;
    timeval limit;
    // 2500 ms becomes 2 s and 500000 microseconds. A time-out of zero or less gives a zero
    // timeval, which the system takes as no limit.
    limit.tv_sec = timeoutMS_ > 0 ? timeoutMS_ / 1000 : 0;
    limit.tv_usec = timeoutMS_ > 0 ? (timeoutMS_ % 1000) * 1000 : 0;
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
}

void ZSocketStream::CreateTCPSocket() {
    CloseSocket();
    // Systems without a protocol table still speak TCP.
    const protoent* entry = ::getprotobyname("tcp");
    protocol_ = entry ? entry->p_proto : IPPROTO_TCP;
    // SOCK_CLOEXEC keeps the descriptor from passing to programs this process starts.
    int created = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol_);
    if (created < 0) ZThrow(ZTranslate("Could not create TCP socket."), ZException::Socket);
    socket_ = created;
    deadlineMS_ = 0;
    ApplyTimeout();
    // The local endpoint is informative only: a machine whose own name does not resolve
    // can still connect.
    try {
        ZNetEntity::ResolveLocalHost();
    } catch (const ZException&) {
        ZNetEntity::Clear();
    }
    datagram_ = 0;
    disconnected_ = 0;
}

void ZSocketStream::CheckInitialized() const {
    if (socket_ < 0)
        ZThrow(ZTranslate("The network socket stream has not been initialized."), ZException::Socket);
}

void ZSocketStream::CloseSocket() {
    if (socket_ >= 0) ::close(socket_);
    // Resetting the descriptor makes a second call harmless; otherwise it could close a number the
    // system has since given to another file.
    socket_ = -1;
}

void ZSocketStream::SetBlocking(bool blocking) {
    CheckInitialized();
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and one
    // bit is changed.
    int flags = ::fcntl(socket_, F_GETFL, 0);
    if (flags < 0) return;
    ::fcntl(socket_, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

// Returns the bytes sent, 0 when the socket would block, and -1 for other errors or a count below
// 1. The address is in network byte order, the port in host order.
int32_t ZSocketStream::SendTo(const void* data, int32_t count, uint32_t address, uint16_t port,
                              int32_t flags) {
    CheckInitialized();
    if (count <= 0) return -1;
    sockaddr_in where;
    std::memset(&where, 0, sizeof(where));
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = address;
    ssize_t n;
    do {
        // MSG_NOSIGNAL turns a broken connection into an error code instead of a SIGPIPE that
        // could end the process.
        n = ::sendto(socket_, data, size_t(count), flags | MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&where), sizeof(where));
    } while (n < 0 && errno == EINTR);
    if (n >= 0) return int32_t(n);
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
}

void ZSocketStream::Write(const void* data, int32_t count) {
    int64_t sent = 0;
    if (datagram_) {
        sent = SendTo(data, count, targetAddress_, targetPort_, 0);
    } else {
        if (socket_ < 0) ZThrow(ZTranslate("Could not write to socket stream."), ZException::Socket);
        if (count <= 0) return;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // send may take part of the data, so the loop continues from the first unsent byte.
        while (sent < count) {
            CheckDeadline();
            ssize_t n = ::send(socket_, bytes + sent, size_t(count - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The socket is blocking, so "would block" can only mean the send time-out ran out.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) ThrowTimeout();
            disconnected_ = 1;
            // The message depends on progress: if 600 of 1000 bytes went out before the failure,
            // the check after the loop throws instead.
            if (sent == 0)
                ZThrow(ZTranslate("All data were not sent before target disconnected."), ZException::Socket);
            break;
        }
    }
    if (sent < count) ZThrow(ZTranslate("Not all data have been sent."), ZException::Socket);
}

// Blocks until count bytes have arrived and returns less only at the end of the connection. If 100
// are asked for and the peer closes after 40, this call returns 40 and the next one -1. A time-out
// throws even when some bytes are already in the buffer.
int32_t ZSocketStream::Read(void* buffer, int32_t count) {
    CheckInitialized();
    if (count <= 0) return 0;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    int32_t total = 0;
    while (total < count) {
        CheckDeadline();
        ssize_t n = ::recv(socket_, bytes + total, size_t(count - total), 0);
        if (n > 0) {
            total += int32_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) ThrowTimeout();
        disconnected_ = 1;
        return total != 0 ? total : -1;
    }
    return total;
}

ZTCPClient::~ZTCPClient() {
    remote_.Clear();
}

void ZTCPClient::Connect(uint16_t port, const ZString& host) {
    CreateTCPSocket();
    ZIPAddress address;
    // A zero result from Parse means the host was a numeric address, which needs no forward
    // lookup.
    if (!address.Parse(host))
        remote_.SetAddress(address.GetAddress());
    else
        remote_.Resolve(host);
    ConnectResolved(port);
}

void ZTCPClient::ConnectResolved(uint16_t port) {
    CheckInitialized();
    // Port 0 keeps the port of an earlier call.
    if (port != 0) port_ = port;
    sockaddr_in where;
    std::memset(&where, 0, sizeof(where));
    where.sin_family = AF_INET;
    where.sin_port = htons(port_);
    where.sin_addr.s_addr = remote_.GetAddress();

    // Connect without blocking so that the time-out bounds it, then back to blocking.
    int flags = ::fcntl(socket_, F_GETFL, 0);
    ::fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
    int error = 0;
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) != 0) {
        error = errno;
        // After EINTR the attempt goes on in the background, so it is waited for like EINPROGRESS
        // rather than started again.
        if (error == EINPROGRESS || error == EINTR) {
            if (!WaitReady(socket_, POLLOUT, timeoutMS_)) {
                error = ETIMEDOUT;
            } else {
                // Being writable means the attempt has ended, not that it succeeded; SO_ERROR
                // holds the outcome, 0 for connected.
                socklen_t length = sizeof(error);
                if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
                // A refused connection reports ECONNREFUSED; a reset means the connection was
                // made and the peer dropped it before we looked, as a blocking connect would
                // have succeeded: the next read or write sees the end.
                if (error == ECONNRESET) error = 0;
            }
        }
    }
    ::fcntl(socket_, F_SETFL, flags & ~O_NONBLOCK);
    // Thrown after the blocking mode is restored. The socket stays open until the next
    // CreateTCPSocket, CloseSocket or the destructor.
    if (error != 0)
        ZThrow(ZFormat(ZTranslate("Could not connect to a TCP server (host {0}, port {1}, code {2})."))
                   .Arg(ZIPAddress(remote_.GetAddress()).ToString())
                   .Arg(int(port_))
                   .Arg(error)
                   .ToString(),
               ZException::Socket);
    disconnected_ = 0;
}
