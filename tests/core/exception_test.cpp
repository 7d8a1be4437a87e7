// Exceptions, the report hook and the system-exception text.
#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "core/ZFormat.h"

namespace {

std::string A(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out += char(s.GetChar(i));
    return out;
}

TEST(Exception, CopyKeepsMessageCodeAndEmptyText) {
    try {
        try {
            ZThrow(ZFormat("Cannot find requested resource ({0}).").Arg("logo").ToString(),
                   ZException::InvalidData);
        } catch (const ZException& e) {
            // Makes a new exception while the first is still being handled. The outer handler gets
            // the copy after the original has been destroyed, so the copy must hold on to its
            // message itself.
            throw ZException(e); // copied while thrown
        }
    } catch (const ZException& copy) {
        EXPECT_EQ(A(copy.GetMessage()), "Cannot find requested resource (logo).");
        EXPECT_EQ(copy.GetCode(), 256);
        EXPECT_TRUE(copy.GetText().IsEmpty());
        const ZException second = copy;
        // Equal pointers show that copying an exception shares the message text and does not
        // duplicate it.
        EXPECT_EQ(second.GetMessage().GetTextPointer(), copy.GetMessage().GetTextPointer()); // shared
        return;
    }
    FAIL() << "nothing caught";
}

TEST(Exception, CodesAndTexts) {
    // The three-part form takes the additional text first and the message second; the shorter form
    // used above leaves that text empty.
    const ZException e(ZString("second"), ZString("message"), ZException::HTTP);
    EXPECT_EQ(A(e.GetText()), "second");
    EXPECT_EQ(e.GetCode(), 513);
    // The numbers are fixed here so that inserting or moving an enum entry is noticed. Groups of
    // codes start at multiples of 256, such as 512 for Socket, with HTTP next at 513.
    EXPECT_EQ(int(ZException::NotImplemented), 1);
    EXPECT_EQ(int(ZException::InvalidArgument), 2);
    EXPECT_EQ(int(ZException::CannotOpen), 257);
    EXPECT_EQ(int(ZException::NotInitialized), 258);
    EXPECT_EQ(int(ZException::Socket), 512);
    EXPECT_EQ(int(ZException::Graphics), 768);
}

TEST(Exception, SystemExceptionReport) {
    EXPECT_EQ(A(ZSystemExceptionText("ZSpecialEventTarget::OnAGCChange")),
              "SYSTEM EXCEPTION! ZSpecialEventTarget::OnAGCChange");
    // The hook takes the text and has no visible effect.
    ZDebugReport("anything");
    ZReportSystemException("ZAudioPlugin::SetParameter");
}

} // namespace
