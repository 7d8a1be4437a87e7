// The installer's system services: SHA-256 against MD5 and the sha256sum command over the same
// data, one signature check of a 10 MB file, one registry value opened, set and closed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sodium.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/system/ZCodeSignature.h"
#include "installer/system/ZRegistryKey.h"
#include "io/ZMD5Stream.h"
#include "io/sha256/ZSHA256Stream.h"

// Times hashing, signature checking and a registry write, with preparation done ahead of each
// timed loop. One pseudo-random 64 MiB buffer, filled on first use, feeds both hash streams and
// the file given to sha256sum, and its first 10 MiB become the signed file. Files go into a
// temporary folder that is created on first use and removed by an exit handler. The signature
// check needs its public key set before the first verification, and the registry loop needs the
// key created beforehand.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Must stay a multiple of 1 MiB, since HashBuffer writes whole 1 MiB blocks and would read past
// the end otherwise.
constexpr size_t DataSize = 64 << 20;

const std::vector<uint8_t>& Data() {
    // A linear congruential generator modulo 2^32 with a fixed start, so each run hashes the same
    // bytes. The top eight bits are taken because the low bits of such a generator repeat after
    // short periods. The first step gives x = 87,628,868, and shifted right by 24 that is the byte
    // 5.
    static std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(DataSize);
        uint32_t x = 12345;
        for (auto& b : d) {
            x = x * 1664525 + 1013904223;
            b = uint8_t(x >> 24);
        }
        return d;
    }();
    return data;
}

// A folder of the benchmark's own, removed at exit.
const fs::path& Folder() {
    static char name[4096] = {};
    static fs::path folder = [] {
        // mkdtemp writes the final name over the X characters, so it needs a writable string and
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "vandrel-bench-installer-XXXXXX").string();
        fs::path made = mkdtemp(pattern.data());
        // The handler runs after the static path is gone: it keeps the name in a plain buffer.
        std::snprintf(name, sizeof name, "%s", made.c_str());
        // The lambda captures nothing, so it converts to the plain function pointer atexit takes.
        // The error_code overload reports failure without throwing, as an exception leaving an
        // exit handler would end the process.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::path(name), ignored);
        });
        return made;
    }();
    return folder;
}

// Works for a class with Reset, Write, Finish and GetDigestAsHex. One object serves all rounds, so
// Reset must come first in each, and the digest is read after Finish. The hex conversion is timed
// too.
template <class Hash>
void HashBuffer(benchmark::State& state) {
    const std::vector<uint8_t>& data = Data();
    Hash hash;
    for (auto _ : state) {
        hash.Reset();
        for (size_t at = 0; at < data.size(); at += 1 << 20)
            hash.Write(data.data() + at, 1 << 20);
        hash.Finish();
        benchmark::DoNotOptimize(hash.GetDigestAsHex());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_SHA256Stream64MB(benchmark::State& state) {
    HashBuffer<ZSHA256Stream>(state);
}
void BM_MD5Stream64MB(benchmark::State& state) {
    HashBuffer<ZMD5Stream>(state);
}

// The sha256sum command over the same bytes in a file (its start-up included, a few ms).
void BM_Sha256sumCommand64MB(benchmark::State& state) {
    fs::path file = Folder() / "data";
    // The framework may call this function several times while it looks for a round count; the
    // file is written on the first call and reused. The inner block closes the stream before the
    // command reads the file.
    if (!fs::exists(file)) {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(Data().data()), std::streamsize(DataSize));
    }
    std::string path = file.string();
    char* argv[] = {const_cast<char*>("sha256sum"), path.data(), nullptr};
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 1 of the child goes to /dev/null, which keeps the digest line out of the
        // benchmark's report.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        int rc = posix_spawnp(&pid, "sha256sum", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // The order matters: if the spawn failed, pid holds no child and waitpid must not run. A
        // command that could not be executed may also show up as a non-zero exit status.
        if (rc != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sha256sum did not run");
            // SkipWithError marks the run but does not leave the loop.
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DataSize));
}

void BM_SignatureCheck10MB(benchmark::State& state) {
    sodium_init();
    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    size_t size = 10 << 20;
    fs::path file = Folder() / "signed";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(Data().data()), std::streamsize(size));
    uint8_t signature[crypto_sign_BYTES];
    // The null pointer declines the length output; a detached signature has the fixed size
    // crypto_sign_BYTES, 64 bytes.
    crypto_sign_detached(signature, nullptr, Data().data(), size, secretKey);
    std::ofstream(file.string() + ".sig", std::ios::binary)
        .write(reinterpret_cast<const char*>(signature), 64);
    // Set before the loop and replaced by null after it, so this stack array is not the last key
    // passed in once the function returns.
    ZSetTrustedPublicKey(publicKey);
    ZString path = ZString::Copy8Bit(file.c_str());
    ZString sig = ZString::Copy8Bit((file.string() + ".sig").c_str());
    for (auto _ : state)
        if (!ZCodeSignature::VerifyFile(path, sig)) state.SkipWithError("refused");
    ZSetTrustedPublicKey(nullptr);
}

void BM_RegistryOpenSetClose(benchmark::State& state) {
    // Set ahead of the first registry call; the final 1 overwrites a value inherited from the
    // user's environment.
    setenv("XDG_CONFIG_HOME", (Folder() / "config").c_str(), 1);
    {
        ZRegistryKey key;
        key.Create(HKEY_LOCAL_MACHINE, "software\\microsoft\\windows\\currentversion\\uninstall\\Bench");
        for (int i = 0; i < 20; i++) // a hive of a few entries, as on a real machine
            key.SetStringValue(ZString("Value") + ZString::FromInt64(i), "some text of a usual length");
    }
    uint32_t n = 0;
    for (auto _ : state) {
        ZRegistryKey key;
        key.Open(HKEY_LOCAL_MACHINE, "software\\microsoft\\windows\\currentversion\\uninstall\\Bench");
        // The number grows each round, so the value written always differs from the one stored the
        // round before.
        key.SetDWordValue("NoModify", n++);
        key.Close();
    }
}

} // namespace

BENCHMARK(BM_SHA256Stream64MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MD5Stream64MB)->Unit(benchmark::kMillisecond);
// Wall time is needed here: the hashing runs in a child process, whose CPU time is not the
// benchmark thread's.
BENCHMARK(BM_Sha256sumCommand64MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SignatureCheck10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryOpenSetClose)->Unit(benchmark::kMicrosecond)->UseRealTime();
