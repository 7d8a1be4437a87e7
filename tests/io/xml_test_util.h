/*
 * Turns trees, streams and exceptions into std::string values, so a test can compare whole results
 * with literals. LoadText feeds document text to an item through a rewound memory stream;
 * WriteText brings back the written bytes, and Dump gives a layout-independent listing of the
 * tree. ThrownMessage makes an error a comparable value too. TempDir, ReadFile and WriteFile cover
 * tests on disk, and RunPython starts a child process and waits for it.
 */
#pragma once
// Small helpers shared by the XML and Store tests.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZString.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

extern char** environ;

namespace xmltest {

inline std::string Utf8(const ZString& text) {
    ZBuffer bytes = text.ToUTF8();
    // The explicit size keeps zero bytes inside the text, and the copy is made before the buffer
    // goes out of scope.
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

inline ZString FromUtf8(const std::string& text) {
    return ZEncoding::UTF8Codec::Instance.Decode(ZBuffer::Borrowed(text.data(), int32_t(text.size())));
}

inline std::string StreamBytes(ZMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

inline void LoadText(ZXmlItem& item, const std::string& xml) {
    ZMemoryStream stream;
    if (!xml.empty()) stream.Write(xml.data(), int32_t(xml.size()));
    // Writing leaves the position behind the last byte, so without the rewind the load would find
    // nothing.
    stream.Seek(0, ZStream::FromStart);
    item.LoadFromStream(stream);
}

inline std::string WriteText(const ZXmlItem& item, bool compact) {
    ZMemoryStream stream;
    item.WriteToStream(stream, compact, "utf-8");
    return StreamBytes(stream);
}

// One line per item in document order: depth, name, attributes in list order, text.
inline void DumpInto(const ZXmlItem& item, std::string& out) {
    // Depth counts from the top of the tree, so dumping an item of depth 1 starts with two spaces.
    out += std::string(size_t(item.GetDepth()) * 2, ' ') + Utf8(item.Name()) + "[" + Utf8(item.Text()) + "]";
    for (const ZAttribute* attribute : item.GetAttributes())
        out += " " + Utf8(attribute->name) + "=" + Utf8(attribute->value);
    out += "\n";
    for (const ZXmlItem* sub : item.GetSubItems())
        DumpInto(*sub, out);
}

inline std::string Dump(const ZXmlItem& item) {
    std::string out;
    DumpInto(item, out);
    return out;
}

// The message of the ZException that body throws ("" when none), with its code.
template <class F>
std::string ThrownMessage(F body, int32_t* code = nullptr) {
    try {
        body();
    } catch (const ZException& e) {
        // Left untouched when nothing is thrown, so callers preset a value such as -1.
        if (code) *code = e.GetCode();
        return Utf8(e.GetMessage());
    }
    return "";
}

// A temporary folder removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-xml-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp replaces the X characters in place and needs a writable, zero-terminated buffer.
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
        path_ = buffer.data();
    }
    ~TempDir() {
        // The error_code overload reports failures here instead of throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Runs /usr/bin/python3 with the arguments (no shell); the exit status, or -1.
inline int RunPython(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"/usr/bin/python3"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    // The pointers lead into the strings of all, which must not change from here on; posix_spawn
    // needs the closing null.
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit status and gives -1, like a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace xmltest
