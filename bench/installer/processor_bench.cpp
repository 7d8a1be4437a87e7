// The file processor extracting a 200 MB library (flags 7 and 0) beside a plain read/write copy
// of the same bytes, with the process's peak resident size before and after.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/installer/BenchData.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZSetupFileProcessor.h"

// Times the unpacking of a library file against a plain copy of the source files it was packed
// from. A fixture built on first use writes ten files and runs the packer once per flag value,
// which leaves lib0 and lib7; the benchmark's argument picks one of them. A round extracts to dst,
// copies to plain, then deletes both with the clock paused. The two spans are summed by hand,
// because the framework's own time covers both together.
extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int Files = 10;
constexpr size_t FileSize = 20 * 1000 * 1000;

// On Linux ru_maxrss is a high-water mark in KiB that does not fall when memory is freed.
// RUSAGE_SELF leaves out child processes, so the packer's memory does not count.
long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Fixture {
    benchdata::TempDir dir;
    Fixture() {
        fs::create_directories(dir.Path() / "src");
        for (int i = 0; i < Files; ++i) {
            // Written in pieces, so that the benchmark's own peak stays small.
            std::ofstream out(dir.Path() / "src" / ("file" + std::to_string(i)), std::ios::binary);
            // Seeds differ for all pieces: file 3 uses 3000 to 3019, one for each of its 20
            // pieces.
            for (size_t done = 0; done < FileSize; done += 1000000)
                out << benchdata::Mixed(1000000, uint32_t(i * 1000 + done / 1000000));
        }
        // The temporary stream closes at the end of this statement, so the template is complete
        // before the packer starts.
        std::ofstream(dir.Path() / "template.xml")
            << "<install><files enabled=\"1\" source=\"src\" currentpath=\"" << (dir.Path() / "dst").string()
            << "\"/></install>";
        for (int flags : {0, 7}) {
            std::vector<std::string> args{
                VANDREL_PACK,          "library",
                std::to_string(flags), (dir.Path() / "template.xml").string(),
                dir.Path().string(),   (dir.Path() / ("lib" + std::to_string(flags))).string()};
            // These pointers lead into the strings of args, so args must stay unchanged until the
            // spawn has returned.
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            pid_t pid;
            int status = 0;
            // Waiting here lets one packer finish before the next starts and before the benchmark
            // opens the library.
            if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
                waitpid(pid, &status, 0);
        }
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// A plain copy of the same bytes, 1 MiB at a time.
double PlainCopy(const fs::path& from, const fs::path& to) {
    auto t0 = std::chrono::steady_clock::now();
    fs::create_directories(to);
    std::vector<char> buffer(1 << 20);
    for (int i = 0; i < Files; ++i) {
        std::string name = "file" + std::to_string(i);
        FILE* in = fopen((from / name).c_str(), "rb");
        FILE* out = fopen((to / name).c_str(), "wb");
        // The last block is short: 20,000,000 bytes are 19 full blocks of 1,048,576 and one of
        // 77,056, so the write must take got and not the buffer size.
        for (size_t got; (got = fread(buffer.data(), 1, buffer.size(), in)) > 0;)
            fwrite(buffer.data(), 1, got, out);
        fclose(in);
        // The flush hands stdio's buffer to the kernel and fsync then pushes it to the disk. In
        // the other order the tail of the file would miss the sync.
        fflush(out);
        fsync(fileno(out));
        fclose(out);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Extract(benchmark::State& state) {
    Fixture& f = TheFixture();
    const fs::path lib = f.dir.Path() / ("lib" + std::to_string(state.range(0)));
    // Read after the fixture is built, so the cost of writing the files is already in this figure.
    const long before = PeakKiB();
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        {
            // The inner block destroys the processor and then the library before t1 is taken, so
            // their clean-up is part of the extraction time.
            ZLargeResourceLibrary library;
            library.GetFileStream().Open(ZString::Copy8Bit(lib.c_str()), ZStdFileStream::OpenRead);
            library.Open(&library.GetFileStream());
            ZSetupFileProcessor processor;
            processor.Process(library, &library, nullptr, nullptr, nullptr, nullptr, false);
        }
        auto t1 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        reference += PlainCopy(f.dir.Path() / "src", f.dir.Path() / "plain");
        state.PauseTiming();
        fs::remove_all(f.dir.Path() / "dst");
        fs::remove_all(f.dir.Path() / "plain");
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    const double mb = double(Files) * FileSize / 1e6;
    // With 200 MB, two rounds and 1 s in total, a round takes 0.5 s and the rate is 400 MB/s. In
    // the ratio the rounds cancel out, and a value above 1 means extraction beat the copy.
    state.counters["ours_MBps"] = mb / (ours / n);
    state.counters["plain_MBps"] = mb / (reference / n);
    state.counters["ratio"] = reference / ours;
    state.counters["peak_before_KiB"] = double(before);
    state.counters["peak_after_KiB"] = double(PeakKiB());
    state.SetLabel(state.range(0) ? "flags 7 (bzip2)" : "flags 0 (raw)");
}
// Raw first, so that its peak is not hidden by the decompressor's.
BENCHMARK(BM_Extract)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
