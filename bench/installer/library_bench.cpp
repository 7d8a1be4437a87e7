// Opening a library whose index is at its limit of 2 MiB, stored plain and bzip2-compressed;
// and copying a tree of 2,000 small files with ZFile::CopyTree beside std::filesystem::copy.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

#include "bench/installer/BenchData.h"
#include "core/ZFile.h"
#include "installer/ZBZIPStream.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZLittleEndian.h"
#include "io/ZMD5Stream.h"
#include "io/ZMemoryStream.h"

namespace {

// A library without contents whose index is a definition of just under 2 MiB.
std::string MakeLibrary(bool compressed) {
    std::string xml = "<install name=\"Bench\"><files enabled=\"1\" currentpath=\"/x\">";
    // Stops once the text reaches 2,096,952 bytes. An entry with a five-digit number takes 67
    // bytes and the closing tags 18, so the result is at most 2,097,036, still below 2,097,152.
    for (int i = 0; xml.size() < 2097152 - 200; ++i)
        xml +=
            "<file name=\"file" + std::to_string(i) + ".dat\" op=\"create\" filestart=\"0\" filesize=\"0\"/>";
    xml += "</files></install>";
    // The digest covers the plain XML, also when the stored index is compressed.
    ZMD5Stream md5(0);
    md5.Write(xml.data(), int32_t(xml.size()));
    md5.Finish();
    ZMemoryStream digest;
    md5.WriteDigest(digest);
    std::string stored = xml;
    if (compressed) {
        ZMemoryStream out;
        ZBZIPStream packer(&out, true, 100);
        packer.Write(xml.data(), int32_t(xml.size()));
        // The packer is finished and closed before its output is read, so that the stored index
        // includes the end of the bzip2 stream.
        packer.Finish();
        packer.Close();
        stored.assign(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
    }
    uint8_t tail[12];
    // The length is that of the index as stored, so the compressed size when packed. With the
    // flags after it, the tail is 8 + 4 bytes; behind the 16-byte digest, that puts 28 bytes after
    // the index.
    ZWriteInt64LE(tail, int64_t(stored.size()));
    ZWriteUInt32LE(tail + 8, compressed ? 7 : 0);
    return stored + std::string(reinterpret_cast<const char*>(digest.GetData()), 16) +
           std::string(reinterpret_cast<char*>(tail), 12);
}

void BM_LibraryOpen(benchmark::State& state) {
    // Built before the timed loop, which then covers attaching, opening and destroying the
    // library.
    const std::string bytes = MakeLibrary(state.range(0) != 0);
    for (auto _ : state) {
        ZMemoryStream source;
        source.Attach(const_cast<char*>(bytes.data()), int32_t(bytes.size()));
        ZLargeResourceLibrary library;
        library.Open(&source);
        benchmark::DoNotOptimize(library.GetSubItemCount());
    }
    state.SetLabel(state.range(0) ? "index bzip2-compressed (flags 7)" : "index plain (flags 0), 2 MiB");
}
BENCHMARK(BM_LibraryOpen)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_CopyTree(benchmark::State& state) {
    namespace fs = std::filesystem;
    benchdata::TempDir dir;
    const fs::path from = dir.Path() / "from";
    // Gives 20 folders of 100 files, file 1999 landing in folder19. Sizes grow from 1000 to 2999
    // bytes, about 4 MB in all.
    for (int i = 0; i < 2000; ++i) {
        fs::path file = from / ("folder" + std::to_string(i / 100)) / ("file" + std::to_string(i) + ".cfg");
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so each file is written out
        // before the next one starts.
        std::ofstream(file, std::ios::binary) << benchdata::Mixed(1000 + i % 3000, uint32_t(i));
    }
    double ours = 0, reference = 0;
    int round = 0;
    for (auto _ : state) {
        const fs::path a = dir.Path() / ("ours" + std::to_string(round));
        // The increment comes with the second name, so both copies of a round share its number.
        const fs::path b = dir.Path() / ("std" + std::to_string(round++));
        auto t0 = std::chrono::steady_clock::now();
        ZFile::CopyTree(ZString::Copy8Bit(from.c_str()), ZString::Copy8Bit(a.c_str()));
        auto t1 = std::chrono::steady_clock::now();
        fs::copy(from, b, fs::copy_options::recursive);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
        // Deleting the copies is kept out of the benchmark's own time; the two sums above exclude
        // it already.
        state.PauseTiming();
        fs::remove_all(a);
        fs::remove_all(b);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["std_ms"] = reference / n * 1e3;
    state.counters["ratio"] = reference / ours;
}
BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
