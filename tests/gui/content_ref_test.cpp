// Content blocks: copies share one block, which goes with its last handle.

#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "graphics/ZBitmap.h"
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

// A key of the on-screen keyboard (text with a tinted image) and a context-menu entry (text with
// the bitmap as it is) keep both parts, and the bitmap stays the caller's.
TEST(ContentRef, TextBesideABitmap) {
    ZBitmap bitmap;
    ZBitmap* picture = &bitmap;
    ZContentRef key(ZString("Del"), picture, 3, 9);
    ZContentRef entry(ZString("Copy"), picture, 2);
    ZContentRef unnamed(ZString(), picture, 2);
    for (const ZContentRef* c : {&key, &entry}) {
        const ZContentData& d = *c->Get();
        EXPECT_EQ(d.flags, ZContentData::HasText | ZContentData::HasImage);
        EXPECT_EQ(d.image, intptr_t(picture));
    }
    EXPECT_EQ(key.Get()->imageKind, ZContentData::TintedBitmap);
    EXPECT_EQ(key.Get()->tintColorIndex, 3);
    EXPECT_EQ(key.Get()->imageOption, 9);
    EXPECT_EQ(entry.Get()->imageKind, ZContentData::Bitmap);
    EXPECT_EQ(entry.Get()->imageOption, 2);
    ZBuffer text = key.GetText().ToUTF8();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.GetData()), text.GetSize()), "Del");
    EXPECT_TRUE(unnamed.GetText().IsEmpty());
}

} // namespace
