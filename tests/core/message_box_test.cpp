// The system message box and the last-error text.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "core/ZMessageBox.h"
#include "core/ZSystem.h"
#include "platform/win32/MessageBox.h"

namespace {

std::string Text(const ZString& s) {
    // The string is built from the byte count, so it needs no terminator.
    ZBuffer bytes = s.ToUTF8(false);
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

TEST(MessageBox, WarningWithoutOwnerOrCaptionGoesToStandardError) {
    // The records outlive a single test, so they are emptied first to make the count of 2 below
    // exact.
    Win32ClearMessageBoxRecords();
    testing::internal::CaptureStderr();
    ZMessageBox(ZString(u"Could not load required resources. \u00c9t\u00e9 \U0001F600"));
    ZMessageBox(ZString("second"));
    std::string written = testing::internal::GetCapturedStderr();
    // The text is written as UTF-8: U+00C9 becomes C3 89 and U+1F600 the four bytes F0 9F 98 80. A
    // newline ends each box's text, and without a caption there is no prefix.
    EXPECT_EQ(written, "Could not load required resources. \xC3\x89t\xC3\xA9 \xF0\x9F\x98\x80\nsecond\n");

    std::vector<Win32MessageBoxRecord> records = Win32GetMessageBoxRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Text, u"Could not load required resources. \u00c9t\u00e9 \U0001F600");
    EXPECT_EQ(records[0].Owner, nullptr);
    EXPECT_FALSE(records[0].HasCaption);
    EXPECT_EQ(records[0].Type, MB_ICONWARNING);
    EXPECT_EQ(records[1].Text, u"second");

    Win32ClearMessageBoxRecords();
    EXPECT_TRUE(Win32GetMessageBoxRecords().empty());
}

TEST(MessageBox, CaptionedBoxesShowTheirCaption) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"Error", MB_ICONERROR), IDOK);
    // With a caption, the line starts with the caption, a colon and a space.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: text\n");
}

TEST(SystemErrorText, FromErrno) {
    errno = 0;
    EXPECT_EQ(Text(ZSystem::GetLastErrorText()), "No error description available.");
    errno = ENOENT;
    // Only checked for being non-empty, since the wording for ENOENT depends on the platform.
    EXPECT_FALSE(ZSystem::GetLastErrorText().IsEmpty());
    EXPECT_EQ(errno, ENOENT); // reading the text keeps the error
}

} // namespace
