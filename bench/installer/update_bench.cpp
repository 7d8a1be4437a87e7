// An update download of 50 MB from a loopback server: the update server's DownloadFile into
// memory with the SHA-256 check after it, against a plain recv loop reading the same reply in
// the same run. Peak RSS is reported with each.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <memory>
#include <string>

#include "installer/update/ZUpdateServer.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "io/sha256/ZSHA256Stream.h"
#include "tests/io/net_test_server.h"

namespace {

constexpr size_t Size = 50u << 20;

const std::string& Reply() {
    static const std::string reply = nettest::Reply(200, std::string(Size, 'u'));
    return reply;
}

std::unique_ptr<nettest::RawServer> Server(int connections) {
    Reply();
    return std::make_unique<nettest::RawServer>(
        [](int fd, int) {
            nettest::ReadRequest(fd);
            nettest::SendAll(fd, Reply());
            return true;
        },
        connections, 2000);
}

double PeakRssMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_DownloadFile(benchmark::State& state) {
    auto server = Server(int(state.max_iterations) + 2);
    ZXmlItem log;
    log.SetAttribute(ZString("updateaddress"),
                     ZString::Copy8Bit(("127.0.0.1:" + std::to_string(server->Port())).c_str()));
    ZUpdateServer update;
    update.SetAddress(log);
    for (auto _ : state) {
        ZMemoryStream data;
        update.DownloadFile(ZString("op=getupdate&updatename=big"), data, nullptr, int64_t(Size) + 1);
        uint8_t digest[32];
        ZSHA256Stream::Digest(data.GetData(), data.GetSize(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Size));
    state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_DownloadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainRecvLoop(benchmark::State& state) {
    auto server = Server(int(state.max_iterations) + 2);
    for (auto _ : state) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        where.sin_port = htons(server->Port());
        ::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof(where));
        nettest::SendAll(fd, "GET /?op=getupdate&updatename=big HTTP/1.0\n\n");
        std::string body;
        body.reserve(Size + 4096);
        char block[1024];
        for (;;) {
            const ssize_t n = ::recv(fd, block, sizeof(block), 0);
            if (n <= 0) break;
            body.append(block, size_t(n));
        }
        ::close(fd);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Size));
    state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_PlainRecvLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
