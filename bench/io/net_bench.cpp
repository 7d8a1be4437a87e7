// A 10 MB GET from a server on 127.0.0.1, read through the HTTP client.

#include <benchmark/benchmark.h>

#include <string>

#include "io/ZHTTPStream.h"
#include "tests/io/net_test_server.h"

namespace {

// Times a 10 MB download through the HTTP client from a server in the same process. The reply is
// built once, and each round opens a new client, sends the request and reads until the stream
// ends, then checks the byte count.
constexpr int kBodyBytes = 10 * 1000 * 1000;

void HttpGet10MB(benchmark::State& state) {
    const std::string body(kBodyBytes, 'x');
    const std::string reply =
        "HTTP/1.0 200 OK\nContent-Length: " + std::to_string(kBodyBytes) + "\n\n" + body;
    int rounds = int(state.max_iterations);
    nettest::RawServer server(
        [&](int fd, int) {
            nettest::ReadRequest(fd);
            nettest::SendAll(fd, reply);
            return true;
        },
        rounds > 1000 ? 1000 : rounds);
    static char buffer[64 * 1024];
    for (auto _ : state) {
        ZHTTPStream http;
        http.Get(ZString("127.0.0.1"), ZString("/big"), {}, server.Port());
        if (!http.SendRequest(0)) state.SkipWithError("request failed");
        int64_t total = 0;
        // The body needs at least 153 reads of 65,536 bytes; the bound stops a stream that never
        // reports its end.
        for (int i = 0; i < 100000; ++i) {
            int32_t n = http.Read(buffer, sizeof(buffer));
            if (n <= 0) break;
            total += n;
        }
        if (total != kBodyBytes) state.SkipWithError("short body");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBodyBytes);
    // The handler uses reply by reference, so the server is stopped while that string still
    // exists.
    server.Stop();
}
BENCHMARK(HttpGet10MB)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
