#pragma once
// Compares a drawn picture with a reviewed golden PNG, pixel for pixel, after a round trip through
// PNG (so both sides hold what a PNG can); with VANDREL_UPDATE_GOLDEN=1 writes the picture as the
// new golden and skips instead, so that it is opened and judged before it is committed. The texts
// drawn for the picture are checked to fit their controls' rectangles (TextFit.h).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "tests/gui/support/TextFit.h"

// golden: the PNG's full path; name: the file this run's picture is saved as in the test's
// temporary folder (behind the process id, since test programs run side by side and two goldens
// of one name, such as two editors' "editor_window.png", must not read back each other's picture),
// for a look when the comparison fails. tolerated: how many pixels may differ; 0 but where the
// test says why its picture's purpose allows a few.
inline void ExpectGoldenPicture(ZBitmap& picture, const std::string& golden, const std::string& name,
                                int32_t tolerated = 0) {
    // Every text drawn for the picture fits the room its control gives it.
    textfit::ExpectFits(name);
    if (const char* update = std::getenv("VANDREL_UPDATE_GOLDEN"); update && *update == '1') {
        picture.SavePNGFile(ZString::Copy8Bit(golden.c_str()));
        GTEST_SKIP() << "golden image written to " << golden;
    }
    const std::string saved = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
    picture.SavePNGFile(ZString::Copy8Bit(saved.c_str()));
    ZBitmap mine, expected;
    mine.LoadPNGFile(ZString::Copy8Bit(saved.c_str()));
    expected.LoadPNGFile(ZString::Copy8Bit(golden.c_str()));
    ASSERT_EQ(expected.GetWidth(), picture.GetWidth());
    ASSERT_EQ(expected.GetHeight(), picture.GetHeight());
    int32_t differing = 0;
    for (int32_t y = 0; y < picture.GetHeight(); ++y)
        for (int32_t x = 0; x < picture.GetWidth(); ++x)
            differing += !(expected.GetRow(y)[x] == mine.GetRow(y)[x]);
    EXPECT_LE(differing, tolerated) << "pixels differ from " << golden << " (this run's picture: " << saved
                                    << ")";
    if (differing == 0) std::remove(saved.c_str());
}
