// SHA-256 streams: the published examples, split writes at the block limits, a second digest
// with the same object, and files against the sha256sum command.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/ZStdFileStream.h"
#include "io/sha256/ZSHA256Stream.h"
#include "tests/support/TempPattern.h"

// Feeds bytes to the hash stream and compares the digest with references computed elsewhere. An
// object is reused through Reset, Write and then Hex, which reads the digest and lowers its
// letters to match the references. Pattern makes repeatable input, so a fixed digest can stand in
// the code. For files, RunProgram starts the command through posix_spawnp, which needs the
// environment declared here, and the digest is cut from the output file's first line.
extern char** environ;

namespace {

std::string Hex(ZHashStream& hash) {
    ZBuffer bytes = hash.GetDigestAsHex().ToUTF8();
    std::string text(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
    for (char& c : text)
        c = char(tolower(c));
    return text;
}

std::string Digest(ZSHA256Stream& hash, const std::string& input) {
    // Finish is called here, while other tests go straight from Write to Hex; both ways must give
    // the full digest.
    hash.Reset();
    hash.Write(input.data(), int32_t(input.size()));
    hash.Finish();
    return Hex(hash);
}

std::string Pattern(size_t n) {
    std::string out(n, '\0');
    // 131 is odd, so the bytes pass through all 256 values before repeating: 17, 148, 23 and so
    // on.
    for (size_t i = 0; i < n; ++i)
        out[i] = char((i * 131 + 17) & 255);
    return out;
}

// Runs a program (no shell) with its standard output in a file; its exit status.
int RunProgram(const std::vector<std::string>& args, const std::string& output) {
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the spawn.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waiting also means the output file is complete on return. A failed start or a death by
    // signal gives -1.
    if (rc != 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SHA256Stream, PublishedExamples) {
    ZSHA256Stream hash;
    EXPECT_EQ(hash.GetDigestSize(), 32);
    EXPECT_EQ(Digest(hash, ""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Digest(hash, "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room in a 64-byte block for the padding byte and the 8-byte length,
    // so a second block is needed.
    EXPECT_EQ(Digest(hash, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million "a", written in pieces of 1000 (the second use of the object above).
    hash.Reset();
    std::string thousand(1000, 'a');
    for (int i = 0; i < 1000; i++)
        hash.Write(thousand.data(), 1000);
    EXPECT_EQ(Hex(hash), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(SHA256Stream, WritesSplitAtTheBlockLimits) {
    std::string data = Pattern(300);
    // Python's hashlib over the same bytes; the one-call digest agrees.
    const std::string wholeHex = "3364582ca40e1b3cecbf541da948b53fc80c89939ad7baee67dbbc48f9f5346c";
    uint8_t whole[32];
    ZSHA256Stream::Digest(data.data(), int64_t(data.size()), whole);
    EXPECT_EQ(whole[0], 0x33);
    EXPECT_EQ(whole[31], 0x6c);
    ZSHA256Stream hash;
    // 300 bytes are four blocks and 44 bytes. Pieces of 64 meet the block limits exactly, pieces
    // of 63 or 65 drift across them.
    for (int split : {1, 55, 56, 63, 64, 65}) {
        hash.Reset();
        for (size_t at = 0; at < data.size(); at += size_t(split))
            hash.Write(data.data() + at, int32_t(std::min<size_t>(split, data.size() - at)));
        EXPECT_EQ(Hex(hash), wholeHex) << "pieces of " << split;
    }
    // A write after the digest was taken, without Reset, is an error, not a wrong digest.
    EXPECT_ANY_THROW(hash.Write("x", 1));
}

TEST(SHA256Stream, FilesAgreeWithSha256sum) {
    std::string folderPattern = TempPattern("vandrel-sha256-XXXXXX");
    // mkdtemp writes the final name into this buffer, so it must be writable.
    char* folder = folderPattern.data();
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (size_t size : {size_t(0), size_t(64), size_t(1000003)}) {
        std::string path = std::string(folder) + "/data" + std::to_string(size);
        // The temporary stream closes at the end of the statement, so the command sees the whole
        // file.
        std::ofstream(path, std::ios::binary) << Pattern(size);
        std::string sum = path + ".sum";
        ASSERT_EQ(RunProgram({"sha256sum", path}, sum), 0);
        std::string line;
        std::getline(std::ifstream(sum), line);
        ASSERT_GE(line.size(), 64u);

        ZSHA256Stream hash;
        ZStdFileStream file(ZString::Copy8Bit(path.c_str()), ZStdFileStream::OpenRead);
        std::string buffer(65536, '\0');
        // For the empty file the body never runs, and the digest of no input is compared.
        for (int32_t got; (got = file.Read(buffer.data(), int32_t(buffer.size()))) > 0;)
            hash.Write(buffer.data(), got);
        EXPECT_EQ(Hex(hash), line.substr(0, 64)) << size << " bytes";
    }
    std::filesystem::remove_all(folder);
}

} // namespace
