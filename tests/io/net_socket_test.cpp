// Sockets, name resolution and the IPv4 address helper, against servers on 127.0.0.1.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "io/ZIPAddress.h"
#include "io/ZNetEntity.h"
#include "io/ZSocketStream.h"
#include "tests/io/net_test_server.h"

// This machine's name as the code under test sees it: the real one, unless a test gives
// another (or none at all) to stand for a machine whose name does not resolve.
namespace {
const char* FakeHostName = nullptr;
bool HostNameFails = false;
} // namespace

extern "C" int gethostname(char* name, size_t length) noexcept {
    if (HostNameFails) {
        errno = EFAULT;
        return -1;
    }
    if (FakeHostName) {
        std::strncpy(name, FakeHostName, length);
        return 0;
    }
    using Real = int (*)(char*, size_t);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "gethostname"));
    return real(name, length);
}

namespace {

using nettest::Str;

// A label of 64 letters: longer than a name may hold, so the resolver refuses it at once,
// without a query to a name server.
const std::string UnknownHost = std::string(64, 'x') + ".invalid";
using nettest::ThrownMessage;

TEST(NetAddress, ParseAndToString) {
    ZIPAddress address;
    EXPECT_FALSE(address.Parse(ZString("192.168.1.2")));
    EXPECT_EQ(std::string("192.168.1.2"), Str(address.ToString()));
    EXPECT_TRUE(ZIPAddress().Parse(ZString("example-host")));
    EXPECT_TRUE(ZIPAddress().Parse(ZString("255.255.255.255")));
}

TEST(NetAddress, ResolveAndReverseLookup) {
    ZNetEntity entity;
    entity.Resolve(ZString("localhost"));
    EXPECT_TRUE(entity.IsValid());
    EXPECT_EQ("127.0.0.1", Str(ZIPAddress(entity.GetAddress()).ToString()));
}

TEST(NetAddress, UnknownHostNameIsASocketError) {
    ZNetEntity entity;
    entity.Resolve(ZString("localhost"));
    int32_t code = 0;
    EXPECT_EQ("Could not resolve network name \"" + UnknownHost + "\".",
              ThrownMessage([&] { entity.Resolve(ZString(UnknownHost.c_str())); }, &code));
    EXPECT_EQ(512, code);
    ZTCPClient client;
    EXPECT_EQ("Could not resolve network name \"" + UnknownHost + "\".",
              ThrownMessage([&] { client.Connect(80, ZString(UnknownHost.c_str())); }, &code));
}

// The local endpoint is informative: a machine whose own name is unknown, or that has none,
// still connects.
TEST(NetAddress, LocalHostNameThatDoesNotResolve) {
    struct Restore {
        ~Restore() {
            FakeHostName = nullptr;
            HostNameFails = false;
        }
    } restore;
    FakeHostName = UnknownHost.c_str();
    ZNetEntity entity;
    int32_t code = 0;
    EXPECT_EQ("Could not resolve network name \"" + UnknownHost + "\".",
              ThrownMessage([&] { entity.ResolveLocalHost(); }, &code));
    EXPECT_EQ(512, code);
    HostNameFails = true;
    EXPECT_EQ("Could not resolve host network name.",
              ThrownMessage([&] { entity.ResolveLocalHost(); }, &code));
    EXPECT_EQ(512, code);

    for (bool fails : {false, true}) {
        HostNameFails = fails;
        std::string got;
        nettest::RawServer server(
            [&](int fd, int) {
                got = nettest::ReadRequest(fd, 2000);
                return true;
            },
            1);
        ZTCPClient client;
        client.Connect(server.Port(), ZString("127.0.0.1"));
        client.WriteLine(ZString("hello\n"));
        client.CloseSocket();
        server.Stop();
        EXPECT_EQ("hello\n\n", got) << fails;
    }
}

TEST(NetSocket, RefusedConnectNamesAddressAndPort) {
    uint16_t port = nettest::UnusedPort();
    ZTCPClient client;
    int32_t code = 0;
    std::string message = ThrownMessage([&] { client.Connect(port, ZString("127.0.0.1")); }, &code);
    EXPECT_EQ(512, code);
    EXPECT_EQ(0u, message.find("Could not connect to a TCP server (host 127.0.0.1, port " +
                               std::to_string(port) + ", code "))
        << message;
}

TEST(NetSocket, PortZeroReusesTheStoredPort) {
    std::vector<std::string> got;
    nettest::RawServer server(
        [&](int fd, int) {
            got.push_back(nettest::ReadRequest(fd, 2000));
            return true;
        },
        2);
    ZTCPClient client;
    client.Connect(server.Port(), ZString("127.0.0.1"));
    client.WriteLine(ZString("first\n"));
    client.CloseSocket();
    client.Connect(0, ZString("127.0.0.1"));
    EXPECT_EQ(server.Port(), client.GetPort());
    client.WriteLine(ZString("second\n"));
    client.CloseSocket();
    server.Stop();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("first\n\n", got[0]);
    EXPECT_EQ("second\n\n", got[1]);
}

TEST(NetSocket, WritesWithoutSocketOrWithNothing) {
    ZSocketStream stream;
    EXPECT_TRUE(stream.IsDisconnected());
    EXPECT_EQ("Could not write to socket stream.", ThrownMessage([&] { stream.Write("x", 0); }));
    EXPECT_EQ("The network socket stream has not been initialized.", ThrownMessage([&] {
                  char buffer[4];
                  stream.Read(buffer, 4);
              }));

    int accepted = 0;
    std::string seen = "unset";
    nettest::RawServer server([&](int fd, int) {
        ++accepted;
        seen = nettest::ReadRequest(fd, 1000);
        return true;
    });
    ZTCPClient client;
    client.Connect(server.Port(), ZString("127.0.0.1"));
    EXPECT_FALSE(client.IsDisconnected());
    client.Write("x", 0);
    client.CloseSocket();
    server.Stop();
    EXPECT_EQ(1, accepted);
    EXPECT_EQ("", seen);
}

TEST(NetSocket, ShortReplyThenEnd) {
    nettest::RawServer server([&](int fd, int) {
        nettest::SendAll(fd, std::string(40, 'a'));
        return true;
    });
    ZTCPClient client;
    client.Connect(server.Port(), ZString("127.0.0.1"));
    char buffer[100];
    EXPECT_EQ(40, client.Read(buffer, 100));
    EXPECT_TRUE(client.IsDisconnected());
    EXPECT_EQ(-1, client.Read(buffer, 100));
    EXPECT_EQ(0, client.Read(buffer, 0));
}

TEST(NetSocket, PeerResetBeforeAndDuringAWrite) {
    // The peer resets at once: the client sees the end, then the write finds nothing sent.
    {
        nettest::RawServer server([&](int fd, int) {
            nettest::Reset(fd);
            return false;
        });
        ZTCPClient client;
        client.Connect(server.Port(), ZString("127.0.0.1"));
        char buffer[8];
        EXPECT_EQ(-1, client.Read(buffer, 8));
        EXPECT_EQ("All data were not sent before target disconnected.",
                  ThrownMessage([&] { client.Write("hello", 5); }));
        EXPECT_TRUE(client.IsDisconnected());
    }
    // The peer takes some bytes of a large write, then resets: no SIGPIPE, an exception. The
    // buffer is filled before the connection, and the peer waits a generous minute for its bytes: a
    // loaded machine under the thread sanitizer once took longer than three seconds to fill it.
    {
        std::vector<char> large(64 * 1024 * 1024, 'b');
        nettest::RawServer server([&](int fd, int) {
            char chunk[4096];
            size_t taken = 0;
            while (taken < 65536 && nettest::WaitReadable(fd, 60000)) {
                ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
                if (n <= 0) break;
                taken += size_t(n);
            }
            nettest::Reset(fd);
            return false;
        });
        ZTCPClient client;
        client.Connect(server.Port(), ZString("127.0.0.1"));
        EXPECT_EQ("Not all data have been sent.",
                  ThrownMessage([&] { client.Write(large.data(), int32_t(large.size())); }));
    }
}

TEST(NetSocket, StalledServerEndsInTimeOut) {
    nettest::RawServer server([&](int fd, int) {
        nettest::WaitReadable(fd, 3000); // until the client gives up and closes
        return true;
    });
    ZTCPClient client;
    client.SetTimeout(200);
    client.Connect(server.Port(), ZString("127.0.0.1"));
    char buffer[8];
    int32_t code = 0;
    EXPECT_EQ("The network connection timed out.", ThrownMessage([&] { client.Read(buffer, 8); }, &code));
    EXPECT_EQ(512, code);
    client.CloseSocket();
}

TEST(NetSocket, ServerThatNeverReadsEndsAWriteInTimeOut) {
    std::atomic<bool> done{false};
    nettest::RawServer server([&](int, int) {
        // Holds the connection open without reading until the client has given up.
        for (int i = 0; i < 500 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    });
    ZTCPClient client;
    client.SetTimeout(200);
    client.Connect(server.Port(), ZString("127.0.0.1"));
    std::vector<char> large(64 * 1024 * 1024, 'c');
    int32_t code = 0;
    EXPECT_EQ("The network connection timed out.",
              ThrownMessage([&] { client.Write(large.data(), int32_t(large.size())); }, &code));
    EXPECT_EQ(512, code);
    done = true;
    client.CloseSocket();
}

TEST(NetSocket, ConnectTimesOutWhenTheServerTakesNoMoreConnections) {
    // A listener that never accepts, its queue filled by one pending connection.
    nettest::FullListener full;
    ASSERT_TRUE(full.Open());
    const uint16_t port = full.Port();

    ZTCPClient client;
    client.SetTimeout(200);
    int32_t code = 0;
    EXPECT_EQ("Could not connect to a TCP server (host 127.0.0.1, port " + std::to_string(port) + ", code " +
                  std::to_string(ETIMEDOUT) + ").",
              ThrownMessage([&] { client.Connect(port, ZString("127.0.0.1")); }, &code));
    EXPECT_EQ(512, code);
}

TEST(NetSocket, DefaultTimeoutIsASetting) {
    EXPECT_EQ(30000, ZSocketStream::GetDefaultTimeout());
    ZSocketStream::SetDefaultTimeout(1234);
    EXPECT_EQ(1234, ZSocketStream().GetTimeout());
    ZSocketStream::SetDefaultTimeout(ZSocketStream::DefaultTimeoutMS);
}

} // namespace
