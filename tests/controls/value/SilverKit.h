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
    const std::string golden = std::string(VANDREL_SOURCE_DIR) + "/tests/controls/" + folder + "/" + name;
    if (const char* update = std::getenv("VANDREL_UPDATE_GOLDEN"); update && *update == '1') {
        sheet.SavePNGFile(ZString::Copy8Bit(golden.c_str()));
        GTEST_SKIP() << "golden image written to " << golden;
    }
    const std::string saved = ::testing::TempDir() + name;
    sheet.SavePNGFile(ZString::Copy8Bit(saved.c_str()));
    ZBitmap mine, expected;
    mine.LoadPNGFile(ZString::Copy8Bit(saved.c_str()));
    expected.LoadPNGFile(ZString::Copy8Bit(golden.c_str()));
    ASSERT_EQ(expected.GetWidth(), sheet.GetWidth());
    ASSERT_EQ(expected.GetHeight(), sheet.GetHeight());
    int32_t differing = 0;
    for (int32_t y = 0; y < sheet.GetHeight(); ++y)
        for (int32_t x = 0; x < sheet.GetWidth(); ++x)
            differing += !(expected.GetRow(y)[x] == mine.GetRow(y)[x]);
    EXPECT_EQ(differing, 0) << "pixels differ from " << golden << " (this run's sheet: " << saved << ")";
}
