#pragma once
// Blocking TCP streams over the system's sockets.
//
// Every call blocks, but never without bound: connecting, sending and receiving each give
// up after the stream's time-out (30 s unless set otherwise) with "The network connection
// timed out." (code 512). A send never raises SIGPIPE; a peer that went away shows as a
// short count, -1 or the disconnected flag, as below.

#include <cstdint>

#include "core/ZStream.h"
#include "io/ZNetEntity.h"

// The network start-up of the process. The system's sockets need no start-up or clean-up,
// so it has nothing to do; it keeps its place in the start-up table.
class ZWinSockInitializer {
public:
    ZWinSockInitializer();
    ~ZWinSockInitializer();
};

// A byte stream over a socket. The ZNetEntity part is the local endpoint, filled when a
// socket is created (and left empty when this machine's own name does not resolve).
class ZSocketStream : public ZStream, public ZNetEntity {
public:
    static constexpr int32_t DefaultTimeoutMS = 30000;

    ZSocketStream();
    ~ZSocketStream() override;
    ZSocketStream(const ZSocketStream&) = delete;
    ZSocketStream& operator=(const ZSocketStream&) = delete;

    using ZStream::ReadLine;
    // Sends everything. No socket: "Could not write to socket stream."; a peer that goes
    // away before the first byte: "All data were not sent before target disconnected.";
    // after some bytes: "Not all data have been sent." (all code 512).
    void Write(const void* data, int32_t count) override;
    // Blocks until count bytes arrived or the peer closed: the bytes read, or -1 when the
    // connection had ended before any byte. Throws only for a missing socket or a time-out.
    int32_t Read(void* buffer, int32_t count) override;

    // Closes an open socket and creates a new TCP socket; fills the local endpoint.
    void CreateTCPSocket();
    // "The network socket stream has not been initialized." (code 512) without a socket.
    void CheckInitialized() const;
    void CloseSocket();
    // One datagram to address (network byte order) and port: the count sent, 0 for a
    // time-out, -1 for an error or a count of 0.
    int32_t SendTo(const void* data, int32_t count, uint32_t address, uint16_t port, int32_t flags);
    void SetBlocking(bool blocking);

    // Time-out of connect, send and receive in milliseconds (0 or less waits forever);
    // applies to the open socket at once and to later ones.
    void SetTimeout(int32_t milliseconds);
    int32_t GetTimeout() const { return timeoutMS_; }
    // The time-out that new streams start with.
    static void SetDefaultTimeout(int32_t milliseconds);
    static int32_t GetDefaultTimeout();

    // An overall bound for the reads and writes that follow, in milliseconds from now (0 or
    // less: none), against a peer that keeps each single read within the time-out but never
    // ends. Once it has passed, the next read or write throws the time-out; a new socket
    // clears it.
    void SetDeadline(int64_t milliseconds);

    bool IsDisconnected() const { return disconnected_ != 0; }
    bool HasSocket() const { return socket_ >= 0; }

protected:
    // "The network connection timed out." (code 512).
    [[noreturn]] static void ThrowTimeout();
    void ApplyTimeout();
    void CheckDeadline() const;

    int socket_ = -1;
    int32_t protocol_ = 0;
    uint32_t targetAddress_ = 0;
    uint16_t targetPort_ = 0;
    int32_t datagram_ = 0;
    int32_t disconnected_ = 1;
    int32_t timeoutMS_;
    int64_t deadlineMS_ = 0; // steady clock, 0: none
};

// A socket stream connected to a TCP server.
class ZTCPClient : public ZSocketStream {
public:
    ZTCPClient() = default;
    ~ZTCPClient() override;

    // A new socket, the host resolved (a dotted address is taken as it is), then the connect.
    void Connect(uint16_t port, const ZString& host);
    // Connects to the remote endpoint already set; port 0 keeps the port of the last connect.
    // Failure: "Could not connect to a TCP server (host {0}, port {1}, code {2})." (code 512)
    // with the system's error number as {2}.
    void ConnectResolved(uint16_t port);

    const ZNetEntity& GetRemote() const { return remote_; }
    uint16_t GetPort() const { return port_; }

protected:
    ZNetEntity remote_;
    uint16_t port_ = 0;
};
