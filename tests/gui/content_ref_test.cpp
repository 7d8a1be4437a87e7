// Content blocks: copies share one block, which goes with its last handle.

#include <utility>

#include <gtest/gtest.h>

#include "gui/ZContentRef.h"

namespace {

TEST(ContentRef, CopiesShareOneBlock) {
    ZContentRef a(ZString("C5"), 24);
    EXPECT_EQ(a.GetUseCount(), 1);
    {
        ZContentRef b = a;
        EXPECT_EQ(a.GetUseCount(), 2);
        ZContentRef c;
        c = b;
        EXPECT_EQ(a.GetUseCount(), 3);
        c = c; // self-assignment keeps the block
        EXPECT_EQ(c.GetUseCount(), 3);
        ZContentRef d = std::move(c);
        EXPECT_TRUE(c.IsEmpty());
        EXPECT_EQ(a.GetUseCount(), 3);
    }
    EXPECT_EQ(a.GetUseCount(), 1);
    EXPECT_EQ(a.GetTextFlags(), 24);
    EXPECT_EQ(a.GetFont(), -1);
    ZBuffer text = a.GetText().ToUTF8();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.GetData()), text.GetSize()), "C5");

    ZContentRef empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.GetText().IsEmpty());
    EXPECT_EQ(empty.GetFont(), -1);
    a = empty;
    EXPECT_TRUE(a.IsEmpty());
}

} // namespace
