#pragma once
// A mkdtemp pattern in the test program's own temporary folder (TMPDIR, which the test main
// points into the program's home), never in the machine's /tmp.

#include <filesystem>
#include <string>

inline std::string TempPattern(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}
