/*
 * Gives the stream tests a private folder on disk and helpers to turn files, strings and command
 * output into comparable bytes. Including the header is enough to register the environment, which
 * creates the folder before the first test and removes it after the last. Folder() holds the path
 * in between, and TestFolder() carves one subfolder per test out of it. Folder() is empty until
 * the environment is set up, so paths must not be taken from it in static initialisers.
 */
#pragma once
// Shared pieces of the stream tests: a private temporary folder that HOME, the XDG
// folders and TMPDIR point at for the whole program, and small byte helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"

namespace streamtest {

using Bytes = std::vector<uint8_t>;

// A static inside an inline function is one object for the whole program, shared by the sources
// that include this header, and it is built on first use, whatever the order of static
// initialisation.
inline std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

class TemporaryHome : public ::testing::Environment {
public:
    void SetUp() override {
        // The system's temporary folder is read before TMPDIR is changed below; afterwards the
        // same call yields the private folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-io-XXXXXX").string();
        // mkdtemp writes the real name over the six X characters in place, so pattern holds the
        // finished path afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Folder() = pattern;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "XDG_DATA_DIRS", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR", "TMPDIR"})
            ::setenv(name, pattern.c_str(), 1);
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so leftovers cannot
        // break the end of the run.
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
};

// An inline variable is initialised once however many sources include the header, so one
// environment is registered. GoogleTest takes ownership of the pointer; the comma expression just
// supplies a value for the variable.
inline const bool kHomeRegistered = (::testing::AddGlobalTestEnvironment(new TemporaryHome), true);

// A fresh, empty folder inside the temporary home, one per test.
inline std::filesystem::path TestFolder() {
    // There is a current test only while one is being run, so this must not be called from static
    // initialisers. A second call in the same test empties the folder again, including files the
    // first caller put there.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised tests have slashes in their names, which would otherwise create nested
    // folders.
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::path folder = Folder() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline std::string Utf8(const ZString& text) {
    ZBuffer bytes = text.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// Decodes UTF-8 into UTF-16 units. The input must be complete, well-formed UTF-8, since
// continuation bytes are read without a length check. The result is passed on as a null-terminated
// string, so text after a zero character is lost.
inline ZString Text(const std::string& utf8) {
    std::u16string units;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t c = uint8_t(utf8[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // Keeps the payload bits of the lead byte. For C3 A9, extra is 1, C3 & 1F is 3, and (3 <<
        // 6) | 29 gives E9.
        c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (uint8_t(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        if (c >= 0x10000) {
            // Characters above FFFF become a surrogate pair. For 1F600 the remainder is F600; its
            // upper ten bits, 3D, give D83D and its lower ten, 200, give DE00.
            c -= 0x10000;
            units.push_back(char16_t(0xD800 + (c >> 10)));
            units.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(char16_t(c));
        }
    }
    return ZString(units.c_str());
}

// Deterministic bytes that compress like real documents (words and numbers).
inline Bytes SampleText(size_t size, uint32_t seed = 1) {
    static const char* kWords[] = {"<band ", "gain=\"", "freq=\"", "\" q=\"", "/>\n",  "settings", "preset ",
                                   "Low ",   "High ",   "shelf",   "peak",    "notch", "\t",       " "};
    Bytes out;
    uint32_t state = seed;
    while (out.size() < size) {
        // Unsigned overflow wraps, so the same size and seed give the same bytes on every
        // platform.
        state = state * 1664525u + 1013904223u;
        // The top four bits range from 0 to 15, so 5 of their 16 values choose a number from 0 to
        // 19999 and the other 11 choose a word.
        if ((state >> 28) < 5) {
            std::string number = std::to_string((state >> 8) % 20000);
            out.insert(out.end(), number.begin(), number.end());
        } else {
            const char* word = kWords[(state >> 16) % (sizeof(kWords) / sizeof(kWords[0]))];
            out.insert(out.end(), word, word + std::char_traits<char>::length(word));
        }
    }
    // The last piece may run past the requested size; cutting it off can leave half a word.
    out.resize(size);
    return out;
}

// Runs a command and returns its standard output.
inline std::string Run(const std::string& command) {
    // An empty result can mean that the command printed nothing or could not be started; the exit
    // status is not reported.
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, got);
    ::pclose(pipe);
    return output;
}

} // namespace streamtest

// Expects statement to throw a ZException with this message (UTF-8) and code.
#define EXPECT_ZTHROW(statement, message, code)                                                              \
    do {                                                                                                     \
        try {                                                                                                \
            statement;                                                                                       \
            ADD_FAILURE() << "no exception from " #statement;                                                \
        } catch (const ZException& e) {                                                                      \
            EXPECT_EQ(streamtest::Utf8(e.GetMessage()), std::string(message));                               \
            EXPECT_EQ(e.GetCode(), (code));                                                                  \
        }                                                                                                    \
    } while (0)
