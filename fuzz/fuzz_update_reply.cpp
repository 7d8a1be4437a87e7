// Update-server replies: the input is what a server on this machine answers to every request
// (status line, headers, body). The update check downloads through it within the index's limit
// and a package's, follows its redirects, and reads the body as the index it offers updates from;
// the downloader's index form (one zlib stream or plain XML) is read from the same bytes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ZDateTime.h"
#include "fuzz/FuzzInput.h"
#include "installer/update/ZUpdateServer.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

namespace {

std::mutex ReplyLock;
std::string Reply;

// Answers one connection with the current reply once the request's header has arrived, then
// waits for the client to close it (a redirect opens the next connection before that). Nothing
// here is on the heap: the thread may still run when an input ends, and what it held would pass
// for a leak of the input.
void Answer(int peer) {
    char block[4096];
    char last[4] = {0, 0, 0, 0}; // the last four bytes of the request read so far
    auto ended = [&] {
        return (last[2] == '\n' && last[3] == '\n') ||
               (last[0] == '\r' && last[1] == '\n' && last[2] == '\r' && last[3] == '\n');
    };
    while (!ended()) {
        const ssize_t n = recv(peer, block, sizeof block, 0);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            last[0] = last[1];
            last[1] = last[2];
            last[2] = last[3];
            last[3] = block[i];
        }
    }
    // A copy on the stack (the runs' inputs are at most 64 KiB), so that a client that stops
    // reading holds up no other connection.
    char reply[262144];
    size_t size = 0;
    {
        std::lock_guard<std::mutex> lock(ReplyLock);
        size = std::min(Reply.size(), sizeof reply);
        std::memcpy(reply, Reply.data(), size);
    }
    for (size_t sent = 0; sent < size;) {
        const ssize_t n = send(peer, reply + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
    shutdown(peer, SHUT_WR);
    while (recv(peer, block, sizeof block, 0) > 0) {
    }
    close(peer);
}

void Serve(int listener) {
    for (;;) {
        const int peer = accept(listener, nullptr, nullptr);
        if (peer >= 0) std::thread(Answer, peer).detach();
    }
}

// The server's "host:port".
const std::string& Address() {
    static const std::string address = [] {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof where;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&where), length) != 0 ||
            listen(listener, 16) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length) != 0)
            std::abort();
        std::thread(Serve, listener).detach();
        return "127.0.0.1:" + std::to_string(ntohs(where.sin_port));
    }();
    return address;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& address = Address();
    {
        std::lock_guard<std::mutex> lock(ReplyLock);
        Reply.assign(reinterpret_cast<const char*>(data), size);
    }
    ZXmlItem state;
    state.SetName("setup");
    state.SetAttribute("updateaddress", ZString(address.c_str()) + ZString("/update/"));
    state.AddSubItem(ZString("package"))->SetAttribute("time", "2024-01-02 03:04:05");
    ZUpdateServer server;
    server.SetAddress(state);
    ZMemoryStream body;
    fuzz::Quietly(
        [&] { server.DownloadFile(ZString("op=getindex"), body, nullptr, ZUpdateServer::MaxIndexSize); });
    fuzz::Quietly([&] {
        ZMemoryStream package;
        server.DownloadFile(ZString("name=x.bin"), package, nullptr, 1 << 20);
    });
    fuzz::Quietly([&] {
        body.Seek(0, 0);
        ZXmlItem index;
        if (!index.LoadFromStream(body)) return;
        std::vector<ZXmlItem*> updates, packages;
        ZDateTime installed;
        installed.date.year = 2020;
        ZUpdateServer::CollectOffers(state, installed, index, updates, packages);
        for (ZXmlItem* item : updates)
            ZUpdateServer::UpdateQuery(*item);
    });
    fuzz::Input input(data, size);
    fuzz::Quietly([&] {
        ZXmlItem index;
        index.LoadFromCompressedStream(*input);
    });
    return 0;
}
