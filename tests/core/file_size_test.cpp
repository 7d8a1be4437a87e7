// Byte counts as people read them, at each unit's limits.

#include <string>

#include <gtest/gtest.h>

#include "core/ZFileSize.h"

namespace {

// Checks ZFormatFileSize where the unit changes: a count moves up once it reaches 10240 of its
// unit, and the remainder is dropped, so 10485759 bytes are 10239 kB and one byte more is 10 MB.
std::string S(const ZString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += char(text.GetChar(i));
    return out;
}

TEST(ZFormatFileSize, EachUnitRunsToTenThousandOfTheNext) {
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {10239, "10239 B"},
        {10240, "10 kB"},
        {10485759, "10239 kB"},
        {10485760, "10 MB"},
        {10737418239LL, "10239 MB"},
        {10737418240LL, "10 GB"},
        {-5, "-5 B"},
        {INT64_MAX, "8589934591 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(ZFormatFileSize(c.bytes)), c.text) << c.bytes;
}

} // namespace
