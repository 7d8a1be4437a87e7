#pragma once
// The style files zstylegen drew in this build ("Default.zrf", "Silver.zrf"), in
// VANDREL_STYLE_FILES_DIR.

#include <string>

#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"

// Loads a style file of VANDREL_STYLE_FILES_DIR by its name.
inline void LoadStyleFile(ZTexturedStyle& style, const char* file) {
    ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/" + file).c_str()),
                      ZStdFileStream::OpenRead);
    style.LoadResources(in);
}
