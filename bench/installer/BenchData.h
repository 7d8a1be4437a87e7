/*
 * Makes repeatable filler data and a scratch directory for benchmarks. The same size and seed give
 * the same bytes in each run, and the directory goes when its owning object is destroyed.
 */
#pragma once
// Data and folders for the installer benchmarks.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace benchdata {

// Bytes that compress somewhat, like program files and presets: words with noise.
inline std::string Mixed(size_t size, uint32_t seed) {
    static const char* words[] = {"filter ", "band ", "gain ", "preset ", "Q ", "\n", "0.5 ", "-12 dB "};
    std::string out;
    out.reserve(size);
    uint32_t x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x = x * 1664525u + 1013904223u;
        // The top four bits pick the branch: 3 of their 16 values add one noise byte, the other 13
        // a word.
        if ((x >> 28) < 3)
            out += char(x >> 8);
        else
            out += words[(x >> 16) % 8];
    }
    // The last word can overshoot: at size 10, nine bytes plus "preset " make 16, cut back here.
    out.resize(size);
    return out;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-bench-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? std::filesystem::path(made) : std::filesystem::path();
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace benchdata
