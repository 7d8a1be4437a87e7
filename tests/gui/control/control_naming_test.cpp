// Unnamed controls are numbered for the life of the process: this program makes no other.

#include <gtest/gtest.h>

#include "gui/ZControl.h"
#include "tests/gui/WindowKit.h"

TEST(ControlNaming, UnnamedControlsCountFromZeroAndGivenNamesStay) {
    ZControl first(nullptr, ZString());
    ZControl named(&first, ZString("knob"));
    ZControl second(&first, ZString());
    EXPECT_EQ(Ascii(first.GetName()), "0");
    EXPECT_EQ(Ascii(named.GetName()), "knob");
    EXPECT_EQ(Ascii(second.GetName()), "1");
}
