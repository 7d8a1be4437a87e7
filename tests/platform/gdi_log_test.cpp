// The drawing stand-in's test instruments: the call log with its arguments, and failures armed
// for the next calls of one function, both on the calling thread only.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/win32/GdiLog.h"
#include "platform/win32/WinGdi.h"
#include "tests/platform/DibCanvas.h"

namespace {

std::vector<std::string> Names(const std::vector<Win32GdiCall>& calls) {
    std::vector<std::string> names;
    for (const Win32GdiCall& c : calls)
        names.push_back(c.name);
    return names;
}

} // namespace

TEST(GdiLogTest, RecordsTheCallsOfTheRecordingThreadWithTheirArguments) {
    DibCanvas canvas(8, 8, 0xFFFFFFFFu);
    Win32GdiLogStart();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    Rectangle(canvas.dc, 1, 2, 5, 6);
    const POINT triangle[3] = {{0, 0}, {4, 0}, {0, 4}};
    Polygon(canvas.dc, triangle, 3);
    std::thread other([] { DeleteObject(CreateSolidBrush(RGB(9, 9, 9))); });
    other.join();
    SelectObject(canvas.dc, old);
    DeleteObject(pen);
    const std::vector<Win32GdiCall> calls = Win32GdiLogStop();
    EXPECT_EQ(Names(calls), (std::vector<std::string>{"CreatePen", "SelectObject", "Rectangle", "Polygon",
                                                      "SelectObject", "DeleteObject"}));
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].args, (std::vector<int64_t>{PS_SOLID, 1, int64_t(RGB(1, 2, 3))}));
    EXPECT_EQ(calls[2].args, (std::vector<int64_t>{1, 2, 5, 6}));
    EXPECT_EQ(calls[3].args, (std::vector<int64_t>{3, 0, 0, 4, 0, 0, 4}));
    // Stopped: nothing more is recorded, and a new start begins empty.
    DeleteObject(CreatePen(PS_SOLID, 1, 0));
    Win32GdiLogStart();
    EXPECT_TRUE(Win32GdiLogCalls().empty());
    EXPECT_TRUE(Win32GdiLogStop().empty());
}

TEST(GdiLogTest, ArmedFailuresHitTheNextCallsOfOneFunctionOnThisThreadOnly) {
    DibCanvas canvas(4, 4, 0xFFFFFFFFu);
    Win32GdiFailNext("CreatePen", 2);
    EXPECT_NE(CreateSolidBrush(0), nullptr); // another function is not touched
    HPEN fromOther = nullptr;
    std::thread other([&] { fromOther = CreatePen(PS_SOLID, 1, 0); });
    other.join();
    EXPECT_NE(fromOther, nullptr);
    DeleteObject(fromOther);
    EXPECT_EQ(CreatePen(PS_SOLID, 1, 0), nullptr);
    EXPECT_EQ(CreatePen(PS_SOLID, 1, 0), nullptr);
    HPEN third = CreatePen(PS_SOLID, 1, 0);
    EXPECT_NE(third, nullptr);
    DeleteObject(third);

    // Each kind of failure the way the platform reports it; a failing call changes nothing.
    Win32GdiFailNext("Rectangle", 1);
    Win32GdiFailNext("AlphaBlend", 1);
    Win32GdiFailNext("SelectClipRgn", 1);
    Win32GdiFailNext("CreateCompatibleDC", 1);
    EXPECT_FALSE(Rectangle(canvas.dc, 0, 0, 4, 4));
    EXPECT_EQ(canvas.At(0, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(AlphaBlend(canvas.dc, 0, 0, 1, 1, canvas.dc, 0, 0, 1, 1, BLENDFUNCTION{}));
    EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), ERROR_REGION);
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
    EXPECT_TRUE(Rectangle(canvas.dc, 0, 0, 4, 4));

    Win32GdiFailNext("Ellipse", 3);
    Win32GdiFailNext("Ellipse", 0); // lifted
    EXPECT_TRUE(Ellipse(canvas.dc, 0, 0, 4, 4));
    Win32GdiFailNext("Polygon", 5);
    Win32GdiFailNone();
    const POINT line[2] = {{0, 0}, {3, 3}};
    EXPECT_TRUE(Polygon(canvas.dc, line, 2));
}
