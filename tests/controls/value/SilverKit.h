#pragma once
// The "Silver" style as zstylegen drew it in this build, and the comparison of a drawn sheet with
// a reviewed golden PNG of the standard controls' tests (VANDREL_UPDATE_GOLDEN=1 writes the sheet
// as the new golden and skips instead).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/support/GoldenPicture.h"

inline std::unique_ptr<ZTexturedStyle> LoadSilver() {
    auto style = std::make_unique<ZTexturedStyle>();
    ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                      ZStdFileStream::OpenRead);
    style->LoadResources(in);
    style->LoadStyle(nullptr);
    return style;
}

// folder: below tests/controls, e.g. "value/golden".
inline void ExpectControlsGolden(ZBitmap& sheet, const std::string& folder, const std::string& name) {
    ExpectGoldenPicture(sheet, std::string(VANDREL_SOURCE_DIR) + "/tests/controls/" + folder + "/" + name,
                        name);
}
