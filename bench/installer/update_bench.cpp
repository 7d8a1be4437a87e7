// An update download of 50 MB from a loopback server: the update server's DownloadFile into
// memory with the SHA-256 check after it, against a plain recv loop reading the same reply in
// the same run. Peak RSS is reported with each. Then the web downloader through 200 parts of
// 256 KiB (parts per second), against plain GETs of the same parts.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <sodium.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/system/ZCodeSignature.h"
#include "installer/update/ZUpdateRoads.h"
#include "installer/update/ZUpdateServer.h"
#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "io/sha256/ZSHA256Stream.h"
#include "tests/installer/update/UpdateKit.h"
#include "tests/io/net_test_server.h"

namespace {

// Serves ready-made HTTP replies from a test server on the loopback address and times two clients
// against plain socket reads of the same replies. The first pair fetches one 50 MiB body; the
// second fetches 200 parts through a signed index, or the bare parts alone. Replies are built
// once, before their server is created, and live in statics that the handlers send from. Building
// the mirror's replies also creates the signing key and sets its public half as trusted, so that
// must happen before the downloader runs.
constexpr size_t Size = 50u << 20;

// Kept for the life of the process, so once built its 50 MiB count in the peak memory figures.
const std::string& Reply() {
    static const std::string reply = nettest::Reply(200, std::string(Size, 'u'));
    return reply;
}

std::unique_ptr<nettest::RawServer> Server(int connections) {
    // Called for its side effect: it builds the large reply now, so the first timed request does
    // not pay for it.
    Reply();
    return std::make_unique<nettest::RawServer>(
        [](int fd, int) {
            nettest::ReadRequest(fd);
            nettest::SendAll(fd, Reply());
            return true;
        },
        connections, 2000);
}

// Converts KiB to MiB, so 153,600 becomes 150. The mark covers the whole process, including the
// replies held here and benchmarks that ran earlier, so the order of benchmarks affects it.
double PeakRssMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One GET on 127.0.0.1 read with recv in blocks of the size, the whole reply appended to body.
void PlainGet(uint16_t port, const std::string& path, size_t blockSize, std::string& body) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    where.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof(where));
    // An HTTP/1.0 request without keep-alive: the end of the reply is the server closing the
    // connection, so no length has to be parsed.
    nettest::SendAll(fd, "GET " + path + " HTTP/1.0\n\n");
    std::vector<char> block(blockSize);
    for (;;) {
        const ssize_t n = ::recv(fd, block.data(), block.size(), 0);
        // Zero means the peer has closed and a negative value is an error; both end the read. What
        // was received so far stays in body, headers included.
        if (n <= 0) break;
        body.append(block.data(), size_t(n));
    }
    ::close(fd);
}

void BM_DownloadFile(benchmark::State& state) {
    // One connection per round and two to spare.
    auto server = Server(int(state.max_iterations) + 2);
    ZXmlItem log;
    log.SetAttribute(ZString("updateaddress"),
                     ZString::Copy8Bit(("127.0.0.1:" + std::to_string(server->Port())).c_str()));
    ZUpdateServer update;
    update.SetAddress(log);
    for (auto _ : state) {
        // A new stream each round, so the cost of growing the memory from empty is in the time.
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
        std::string body;
        // Room for the body and its headers up front, so that growing the string does not add
        // copies to the reference time.
        body.reserve(Size + 4096);
        // With 1,024-byte blocks the 50 MiB body takes at least 51,200 recv calls.
        PlainGet(server->Port(), "/?op=getupdate&updatename=big", 1024, body);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Size));
    state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_PlainRecvLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int Parts = 200;
// 200 parts of 262,144 bytes make 52,428,800, the same amount as the single large download.
constexpr size_t PartSize = 256u << 10;

// The mirror's replies: a signed index of one file in 200 parts, and the parts.
const std::map<std::string, std::string>& MirrorReplies() {
    static const std::map<std::string, std::string> replies = [] {
        uint8_t publicKey[crypto_sign_PUBLICKEYBYTES], secretKey[crypto_sign_SECRETKEYBYTES];
        // sodium_init returns 1 when the library is already initialised, so a negative result
        // alone is a failure.
        if (sodium_init() < 0) std::abort();
        crypto_sign_keypair(publicKey, secretKey);
        // Static, because the key must still be there after this lambda returns, while publicKey
        // is on its stack.
        static uint8_t trusted[crypto_sign_PUBLICKEYBYTES];
        std::memcpy(trusted, publicKey, sizeof(trusted));
        ZSetTrustedPublicKey(trusted);
        std::map<std::string, std::string> out;
        std::string whole, parts;
        for (int i = 0; i < Parts; ++i) {
            std::string part(PartSize, char('a' + i % 26));
            // The fill letter repeats every 26 parts, so parts 0 and 26 would be equal. The number
            // in the first byte makes all 200 differ, as each fits in one byte.
            part[0] = char(i);
            whole += part;
            parts += "<Part md5=\"" + updatekit::Md5(part) + "\">" + std::to_string(i) + "</Part>";
            // The number in this path is the one written as the Part element's text. The body is
            // the raw part, not an archive, despite the .zip name.
            out["/tool/f." + std::to_string(i) + ".zip"] = nettest::Reply(200, part);
        }
        const std::string index = "<INDEX Size=\"" + std::to_string(whole.size()) +
                                  "\"><File ID=\"f\" md5=\"" + updatekit::Md5(whole) + "\" sha256=\"" +
                                  updatekit::Sha256(whole) + "\">data.bin" + parts + "</File></INDEX>";
        std::string signature(crypto_sign_BYTES, '\0');
        // The signature covers the exact bytes of index, so the text must not change between here
        // and the reply that serves it.
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(index.data()), index.size(), secretKey);
        out["/tool/INDEX.ZIP"] = nettest::Reply(200, index);
        out["/tool/INDEX.ZIP.sig"] = nettest::Reply(200, signature);
        return out;
    }();
    return replies;
}

std::unique_ptr<nettest::RawServer> Mirror(int connections) {
    const auto& replies = MirrorReplies();
    return std::make_unique<nettest::RawServer>(
        [&replies](int fd, int) {
            // A path outside the map gets a 404 with an empty body.
            auto found = replies.find(nettest::RequestPath(nettest::ReadRequest(fd)));
            nettest::SendAll(fd, found != replies.end() ? found->second : nettest::Reply(404, ""));
            return true;
        },
        connections, 2000);
}

void BM_WebDownloader(benchmark::State& state) {
    // A round needs 202 requests: the index, its signature and 200 parts. Three rounds therefore
    // allow 3 * 202 + 2 = 608 connections.
    auto server = Mirror(int(state.max_iterations) * (Parts + 2) + 2);
    const std::string definition =
        "<download ID=\"tool\"><Mirror>127.0.0.1:" + std::to_string(server->Port()) + "</Mirror></download>";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vandrel-downloader-bench";
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the previous round's files with the clock paused, so each round starts without
        // the folder.
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
        ZMemoryStream source;
        source.Write(definition.data(), int32_t(definition.size()));
        ZWebDownloader::Run(source, ZString::Copy8Bit(folder.string().c_str()));
    }
    // Checks the last round's result, the one still on disk: 52,428,800 bytes are expected.
    if (std::filesystem::file_size(folder / "data.bin") != Parts * PartSize)
        state.SkipWithError("incomplete");
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(int64_t(state.iterations()) * Parts);
    state.counters["peak_rss_MB"] = PeakRssMB();
}
BENCHMARK(BM_WebDownloader)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 200 parts as plain GETs read with recv, nothing checked or written.
void BM_PlainPartGets(benchmark::State& state) {
    auto server = Mirror(int(state.max_iterations) * Parts + 2);
    std::string body;
    body.reserve(PartSize + 4096);
    for (auto _ : state) {
        for (int i = 0; i < Parts; ++i) {
            // clear keeps the reserved capacity, so one buffer serves all parts without a new
            // allocation.
            body.clear();
            PlainGet(server->Port(), "/tool/f." + std::to_string(i) + ".zip", 16384, body);
            benchmark::DoNotOptimize(body.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Parts);
}
BENCHMARK(BM_PlainPartGets)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
