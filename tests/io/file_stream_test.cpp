/*
 * Runs the file and console streams against the real file system and the real process descriptors.
 * Tests that touch the disk write through a stream and then read the result with separate helpers,
 * so the stream does not vouch for itself. The main contract is that a stream opened with
 * OpenWrite and OpenCreate leaves the old file alone until a close succeeds, and that no extra
 * file stays in the folder. Disk-full failures are provoked in a forked child, which reports
 * through its exit code. The console tests redirect stdin and stdout and have to undo that before
 * they end.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "io/ZConsoleStream.h"
#include "io/ZStdFileStream.h"
#include "tests/io/StreamTestSupport.h"

using streamtest::Bytes;
namespace fs = std::filesystem;

namespace {

ZString PathText(const fs::path& path) {
    return streamtest::Text(path.string());
}

// Sorted, because directory_iterator gives entries in no fixed order. Comparing the whole list
// also exposes any temporary file left behind by a save.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Put(ZStream& stream, const std::string& text) {
    stream.Write(text.data(), int32_t(text.size()));
}

// Returns just the bytes that were read: asking for 10 when 3 remain gives a string of 3. The max
// with 0 matters because a negative result cast to size_t would ask resize for a huge string.
std::string Take(ZStream& stream, int32_t count) {
    std::string out(size_t(count), '\0');
    out.resize(size_t(std::max(stream.Read(out.data(), count), 0)));
    return out;
}

} // namespace

TEST(StdFileStream, ModesAndTheirMessages) {
    fs::path folder = streamtest::TestFolder();
    fs::path missing = folder / "missing.xml";
    std::string openText = "File \"" + missing.string() + "\" could not be open. Make sure it exists.";
    std::string createText =
        "File \"" + missing.string() +
        "\" could not be created. Make sure there is no write-protected file already existing.";
    // OpenCreate alone selects the message, and it also takes OpenWrite to make a file: OpenRead
    // with OpenCreate, or OpenCreate by itself, still fails on a missing path. Flags of 0 fail
    // like a plain open.
    struct Case {
        uint8_t flags;
        const std::string* message;
    } cases[] = {{ZStdFileStream::OpenRead, &openText},
                 {ZStdFileStream::OpenWrite, &openText},
                 {0, &openText},
                 {ZStdFileStream::OpenRead | ZStdFileStream::OpenCreate, &createText},
                 {ZStdFileStream::OpenCreate, &createText}};
    for (const Case& c : cases) {
        ZStdFileStream stream;
        EXPECT_ZTHROW(stream.Open(PathText(missing), c.flags), *c.message, 257);
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(streamtest::Utf8(stream.GetPath()), missing.string()); // kept after the failure
    }
    // None of the refused opens may leave an empty file behind.
    EXPECT_TRUE(Names(folder).empty());

    // A folder is no file, and a missing folder holds none.
    ZStdFileStream stream;
    EXPECT_ZTHROW(stream.Open(PathText(folder), ZStdFileStream::OpenRead),
                  "File \"" + folder.string() + "\" could not be open. Make sure it exists.", 257);
    EXPECT_ZTHROW(stream.Open(PathText(folder), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate),
                  "File \"" + folder.string() +
                      "\" could not be created. Make sure there is no write-protected file already existing.",
                  257);
    // Open does not make missing parent folders, so this fails as a create, not as an open.
    fs::path nowhere = folder / "no" / "file";
    EXPECT_ZTHROW(stream.Open(PathText(nowhere), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate),
                  "File \"" + nowhere.string() +
                      "\" could not be created. Make sure there is no write-protected file already existing.",
                  257);

    // Create, then read and write an existing file from its start.
    {
        ZStdFileStream created(PathText(missing), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        Put(created, "hello world");
        created.Close();
    }
    {
        ZStdFileStream existing(PathText(missing), ZStdFileStream::OpenWrite);
        // OpenWrite without OpenCreate keeps the content: the size is 11 at once, and two bytes
        // written at position 0 turn "hello world" into "HEllo world".
        EXPECT_EQ(existing.GetSize(), 11);
        Put(existing, "HE");
    }
    // There was no explicit Close; the end of the scope above has already written the change out.
    EXPECT_EQ(streamtest::ReadFile(missing), streamtest::ToBytes("HEllo world"));
    ZStdFileStream reader(PathText(missing), ZStdFileStream::OpenRead);
    EXPECT_THROW(Put(reader, "x"), ZException);
}

TEST(StdFileStream, ReplacesAReadOnlyFileWithPlainPermissions) {
    fs::path folder = streamtest::TestFolder();
    fs::path file = folder / "state.xml";
    streamtest::WriteFile(file, streamtest::ToBytes("old content"));
    ::chmod(file.c_str(), 0444);
    // The mode of a new file depends on the umask, so it is pinned here: 0666 without 022 gives
    // the 0644 expected below. The umask belongs to the whole process and is restored after the
    // block.
    mode_t mask = ::umask(022);
    {
        ZStdFileStream stream(PathText(file), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        // The stream starts empty even though the file of that name still holds 11 bytes.
        EXPECT_EQ(stream.GetSize(), 0);
        Put(stream, "new");
        // Until the close the old file is untouched.
        EXPECT_EQ(streamtest::ReadFile(file), streamtest::ToBytes("old content"));
        // Writing left the position at 3, so without this seek the read would find nothing. It
        // also shows that a stream opened for writing can read back its own bytes.
        stream.Seek(0, ZStream::FromStart);
        EXPECT_EQ(Take(stream, 10), "new");
        stream.Close();
    }
    ::umask(mask);
    EXPECT_EQ(streamtest::ReadFile(file), streamtest::ToBytes("new"));
    struct stat info;
    // An ASSERT, since info would be uninitialized if stat failed.
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The old 0444 is not carried over to the replacement.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"state.xml"});
}

TEST(StdFileStream, ReopenWithAnEmptyPathKeepsThePath) {
    fs::path folder = streamtest::TestFolder();
    fs::path file = folder / "Grüße €.txt"; // reaches the system as UTF-8
    ZStdFileStream stream(PathText(file), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
    Put(stream, "0123456789");
    // An empty path means the stored one. The pending write has to be committed before the reopen,
    // or the reader would not see the ten bytes.
    stream.Open(ZString(), ZStdFileStream::OpenRead);
    EXPECT_EQ(streamtest::Utf8(stream.GetPath()), file.string());
    EXPECT_EQ(stream.GetSize(), 10);
    EXPECT_FALSE(stream.IsEndOfStream());
    EXPECT_EQ(Take(stream, 10), "0123456789");
    // The end is reported as soon as the last byte is consumed; no failed read is needed first.
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(Take(stream, 5), "");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"Grüße €.txt"});
}

TEST(StdFileStream, EveryDataOperationNeedsAnOpenStream) {
    ZStdFileStream stream;
    char byte = 0;
    char line[8];
    // Wrapped as callables so that one loop can demand the same message and code 258 from each of
    // them, including the queries that change nothing.
    std::function<void()> operations[] = {
        [&] { stream.Write(&byte, 1); },   [&] { stream.Read(&byte, 1); },   [&] { stream.Seek(0, 0); },
        [&] { stream.GetPosition(); },     [&] { stream.Flush(); },          [&] { stream.IsEndOfStream(); },
        [&] { stream.Truncate(); },        [&] { stream.GetSize(); },        [&] { stream.WriteZeros(3); },
        [&] { stream.ReadLine(line, 8); }, [&] { stream.WriteString("x"); },
    };
    for (auto& operation : operations)
        EXPECT_ZTHROW(operation(), "File stream is not initialized.", 258);
    EXPECT_FALSE(stream.IsOpen());
    // Close is the exception: it does nothing on a stream that was never opened, and may be
    // repeated.
    stream.Close();
    stream.Close();
}

TEST(StdFileStream, SeekTruncateAndSwitchingBetweenReadAndWrite) {
    fs::path file = streamtest::TestFolder() / "data.bin";
    ZStdFileStream stream(PathText(file), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
    Put(stream, "abcdef");
    // Six bytes minus 2 is position 4, so the next byte read is "e" and the position becomes 5,
    // where "F" then replaces "f".
    stream.Seek(-2, ZStream::FromEnd);
    EXPECT_EQ(Take(stream, 1), "e");
    Put(stream, "F"); // right after a read on the same handle
    stream.Seek(1, ZStream::FromStart);
    Put(stream, "B");
    // "B" went to position 1, so reading goes on at 2 and ends at 4. C streams require a
    // repositioning call between reading and writing; the caller makes none here, so the stream
    // has to cope.
    EXPECT_EQ(Take(stream, 2), "cd"); // right after a write
    EXPECT_EQ(stream.GetPosition(), 4);
    // Cuts at the current position, 4, which drops "eF" and leaves "aBcd".
    stream.Truncate();
    EXPECT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(stream.GetPosition(), 4);
    // Both an unknown origin and a target before the start are refused with the same error.
    EXPECT_ZTHROW(stream.Seek(0, 3), "Could not perform file seek.", 256);
    EXPECT_ZTHROW(stream.Seek(-10, ZStream::FromStart), "Could not perform file seek.", 256);
    stream.Close();
    EXPECT_EQ(streamtest::ReadFile(file), streamtest::ToBytes("aBcd"));
}

TEST(StdFileStream, ExceptionWhileWritingKeepsTheOldFile) {
    fs::path folder = streamtest::TestFolder();
    fs::path file = folder / "presets.xml";
    Bytes old = streamtest::SampleText(5000);
    streamtest::WriteFile(file, old);
    try {
        // Declared inside the try block, so its destructor runs while the exception unwinds the
        // stack. In that situation it must throw away the partial content instead of committing
        // it.
        ZStdFileStream stream(PathText(file), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        Bytes half = streamtest::SampleText(100000, 2);
        stream.Write(half.data(), int32_t(half.size()));
        throw std::runtime_error("writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(streamtest::ReadFile(file), old);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"presets.xml"});

    // Without an exception, leaving the scope commits.
    {
        ZStdFileStream stream(PathText(file), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        Put(stream, "done");
    }
    EXPECT_EQ(streamtest::ReadFile(file), streamtest::ToBytes("done"));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"presets.xml"});
}

// In a child process whose files may not grow past 1 KiB, replaces the file with count
// bytes; exits 10 when Write threw the disk-full error (and, with close, Close reported it
// again instead of passing for a save), 11 when only Close did, 12 when the destructor
// ended the stream silently, 13 when Close passed after a failed write, 0 when nothing
// failed, 1 for anything else.
// With seekFirst, a seek between the write and the close flushes the buffered bytes, fails,
// and the caller swallows that error.
int SaveUnderFileSizeLimit(const fs::path& file, size_t count, bool close, bool seekFirst = false) {
    // The size limit and the ignored signal apply to a whole process, so they are set in a child
    // and leave the test runner alone. The child ends with _exit, which skips the exit handlers
    // and the flushing of output buffers copied from the parent.
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of killing us
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 1 doubles as "Write has not thrown": while it stays 1 the later steps still run, and it
        // is also the final answer for an error with the wrong text or code.
        int status = 1;
        try {
            ZStdFileStream stream(PathText(file), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
            Bytes bytes = streamtest::SampleText(count, 9);
            std::string expected = "Error writing to file \"" + file.string() + "\". Probably disk full.";
            try {
                stream.Write(bytes.data(), int32_t(bytes.size()));
            } catch (const ZException& e) {
                status = streamtest::Utf8(e.GetMessage()) == expected && e.GetCode() == 256 ? 10 : 1;
            }
            // Only reached when Write accepted everything into its buffer. The swallowed error
            // must not be forgotten, so a following Close still has to end in 11.
            if (status == 1 && seekFirst) {
                try {
                    stream.Seek(0, ZStream::FromStart);
                } catch (const ZException&) {
                }
            }
            // After a failed Write, Close has to throw the same error once more; passing quietly
            // or reporting something else becomes 13.
            if (status == 10 && close) {
                try {
                    stream.Close();
                    status = 13; // reported a save that did not happen
                } catch (const ZException& e) {
                    if (streamtest::Utf8(e.GetMessage()) != expected || e.GetCode() != 256) status = 13;
                }
            }
            // Set before the scope ends, because the destructor runs right after. An exception
            // escaping from it would show up as 1 or as an abnormal end, not as 12.
            if (status == 1 && !close) status = 12;
            if (status == 1) {
                try {
                    stream.Close();
                    status = 0;
                } catch (const ZException& e) {
                    status = streamtest::Utf8(e.GetMessage()) == expected && e.GetCode() == 256 ? 11 : 1;
                }
            }
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and yields -1, which matches no expected value.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StdFileStream, FailedSaveLeavesTheOldFileByteForByte) {
    // 100000 bytes hit the 1024-byte limit inside Write. 3000 bytes are over the limit too, but
    // they stay buffered, so the failure appears only at the flush: in Close, in the seek, or
    // unseen in the destructor.
    struct Case {
        size_t count;
        bool close;
        int expected; // where the failure shows: 10 in Write, 11 in Close, 12 nowhere (destructor)
        bool seekFirst = false;
    } cases[] = {{100000, true, 10}, {100000, false, 10},    {3000, true, 11},
                 {3000, false, 12},  {3000, true, 11, true}, {3000, false, 12, true}};
    for (const Case& c : cases) {
        fs::path folder = streamtest::TestFolder();
        fs::path file = folder / "settings.xml";
        Bytes old = streamtest::SampleText(700, 4);
        streamtest::WriteFile(file, old);
        EXPECT_EQ(SaveUnderFileSizeLimit(file, c.count, c.close, c.seekFirst), c.expected) << c.count;
        EXPECT_EQ(streamtest::ReadFile(file), old) << c.count;
        // The abandoned replacement must be gone as well, not merely unused.
        EXPECT_EQ(Names(folder), std::vector<std::string>{"settings.xml"}) << c.count;
    }
}

TEST(ConsoleStream, ReadsLinesAndKeepsCarriageReturnsInside) {
    fs::path input = streamtest::TestFolder() / "stdin.txt";
    std::string longLine(300, 'x');
    // A carriage return is dropped only directly before the line feed. The last line has no line
    // feed and must still be delivered.
    streamtest::WriteFile(input, streamtest::ToBytes("ab\rcd\r\nplain\n\n" + longLine + "\nlast"));
    ASSERT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
    ZConsoleStream console;
    // A result of 0 means text was delivered, even an empty line; 2 means the input is exhausted,
    // and the buffer is then an empty string.
    struct Line {
        std::string text;
        int32_t result;
    } lines[] = {{"ab\rcd", 0}, {"plain", 0}, {"", 0}, {std::string(255, 'x'), 0}, {std::string(45, 'x'), 0},
                 {"last", 0},   {"", 2}};
    for (const Line& line : lines) {
        // Room for 255 characters and the terminator, so the line of 300 arrives as 255 and then
        // 45, with nothing lost between the two calls.
        char buffer[256];
        EXPECT_EQ(console.ReadLine(buffer, sizeof buffer), line.result) << line.text;
        EXPECT_EQ(std::string(buffer), line.text);
    }
    // stdin is shared by the whole process; later code should not go on reading from the test
    // file.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
}

TEST(ConsoleStream, WritesUtf8ToStandardOutput) {
    fs::path output = streamtest::TestFolder() / "stdout.txt";
    // Output still pending in stdout would otherwise be flushed into the capture file.
    std::fflush(stdout);
    int saved = ::dup(1);
    FILE* capture = std::fopen(output.c_str(), "wb");
    ASSERT_NE(capture, nullptr);
    ::dup2(fileno(capture), 1);
    {
        ZConsoleStream console;
        console.WriteString(streamtest::Text("Grüße "));
        console.WriteLine(streamtest::Text("€"));
        console.Write("ok", 2);
        // Has to happen before descriptor 1 is switched back, or the buffered text would go to the
        // original output.
        std::fflush(stdout);
    } // destroying the console leaves standard output open
    ::dup2(saved, 1);
    ::close(saved);
    std::fclose(capture);
    EXPECT_EQ(streamtest::ReadFile(output), streamtest::ToBytes("Grüße €\nok"));
    EXPECT_NE(std::fputs("", stdout), EOF);
}
