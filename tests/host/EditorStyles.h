#pragma once
// The style files an installed editor finds: the built-in definition in the current folder, the
// textured styles in the data folder's "Orvanel/ZTexturedStyles".

#include <unistd.h>

#include <filesystem>
#include <string>

inline bool InstallEditorStyles(const std::string& dataFolder) {
    namespace fs = std::filesystem;
    const fs::path files(VANDREL_STYLE_FILES_DIR);
    const fs::path styles = fs::path(dataFolder) / "Orvanel" / "ZTexturedStyles";
    std::error_code error;
    fs::create_directories(styles, error);
    for (const char* name : {"Default.zrf", "Silver.zrf"})
        fs::copy_file(files / name, styles / name, fs::copy_options::overwrite_existing, error);
    return !error && chdir(VANDREL_STYLE_FILES_DIR) == 0;
}
