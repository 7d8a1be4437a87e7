// The plug-in's built-in resource block, as drawn by the generator.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/plugin/ZBuiltinResources.h"
#include "core/module/ZStyleResources.h"
#include "io/ZMemoryStream.h"

namespace {

// Builds the word from single bytes, lowest first, so neither the machine's byte order nor the
// pointer's alignment matters: C8 06 00 00 gives 1736.
uint32_t Word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string Utf8(const ZString& text) {
    // The buffer is held in a local because the returned string is copied from its memory, up to
    // the first zero byte.
    ZBuffer bytes = text.ToUTF8(true);
    return reinterpret_cast<const char*>(bytes.GetData());
}

struct Expected {
    const char* element;
    std::string id;
    // Offsets count from the start of the image data, not of the block.
    int32_t offset, size, width, height;
    bool footer;
};

// Lists the images in block order; each offset is the sum of the sizes before it, so a changed
// size moves all that follow.
std::vector<Expected> ExpectedIndex() {
    std::vector<Expected> list;
    list.push_back({"resource", "logo", 0, 4140, 32, 32, true});
    int32_t offset = 4140;
    for (const char* id : {"MultiBandMute0", "MultiBandMute1", "MultiBandSolo0", "MultiBandSolo1",
                           "MultiBandBypass0", "MultiBandBypass1"}) {
        list.push_back({"resourceMultiBand", id, offset, 528, 11, 11, true});
        offset += 528;
    }
    for (const char* id : {"Eqbandpass", "Eqhighpass", "Eqhighshelf", "Eqlowpass", "Eqlowshelf",
                           "Eqhighslope", "Eqlowslope", "Eqnotch", "Eqallpass", "Eqpeak"}) {
        list.push_back({"resourceEq", id, offset, 1682, 26, 16, false});
        offset += 1682;
    }
    for (int n = 0; n <= 10; ++n) {
        // The first of the eleven has no number in its id; the others run from 1 to 10.
        list.push_back({"resourceEq", n ? "Eqeqpoint" + std::to_string(n) : std::string("Eqeqpoint"), offset,
                        1462, 19, 19, false});
        offset += 1462;
    }
    return list;
}

TEST(BuiltinBlock, HeaderAndPlainIndex) {
    // The size is the 12 header bytes, the index of 1736 and the data of 40210.
    ASSERT_EQ(ZBuiltinResourceBlockSize, 41958);
    const uint8_t* block = ZBuiltinResourceBlock;
    EXPECT_EQ(Word(block), 0u);
    EXPECT_EQ(Word(block + 4), 1736u);
    EXPECT_EQ(Word(block + 8), 40210u);
    std::string index(reinterpret_cast<const char*>(block + 12), 1736);
    // Searching backwards from position 0 can match only there, so this tests for a prefix.
    EXPECT_EQ(index.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    // "<resources>" has 11 characters, so the element must follow it directly. If neither text is
    // found the sides still differ, since npos + 11 wraps to 10.
    EXPECT_EQ(index.find("<xresource id=\"zstyle\" filename=\"zstyle.zrf\"/>"),
              index.find("<resources>") + 11);
}

TEST(BuiltinBlock, ResourcesInOrderAreUncompressedTrueColourImages) {
    ZMemoryStream stream;
    // Attach takes a mutable pointer, hence the cast; the block is constant, so nothing may write
    // through this stream.
    stream.Attach(const_cast<uint8_t*>(ZBuiltinResourceBlock), ZBuiltinResourceBlockSize);
    ZStyleResources resources;
    resources.LoadFromMemoryStream(stream);

    std::vector<Expected> expected = ExpectedIndex();
    // An ASSERT, because the loop below indexes the resources by the expected count.
    ASSERT_EQ(resources.GetResourceCount(), int32_t(expected.size()));
    EXPECT_EQ(expected.back().offset + expected.back().size, 40210);
    const uint8_t* data = resources.GetData();
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        ZResource* resource = resources.GetResourceAt(int32_t(i));
        EXPECT_EQ(Utf8(resource->GetId()), e.id);
        EXPECT_EQ(Utf8(resource->GetElement()->Name()), e.element) << e.id;
        EXPECT_EQ(Utf8(resource->GetElement()->GetRequiredAttribute("offset")), std::to_string(e.offset))
            << e.id;
        EXPECT_EQ(resource->GetSize(), e.size) << e.id;
        EXPECT_FALSE(resource->IsCompressed()) << e.id;

        const uint8_t* tga = data + e.offset;
        EXPECT_EQ(tga[0], 0) << e.id; // no image id
        EXPECT_EQ(tga[1], 0) << e.id; // no colour map
        EXPECT_EQ(tga[2], 2) << e.id; // uncompressed true colour
        // Width and height are two bytes each, low byte first.
        EXPECT_EQ(tga[12] | tga[13] << 8, e.width) << e.id;
        EXPECT_EQ(tga[14] | tga[15] << 8, e.height) << e.id;
        EXPECT_EQ(tga[16], 32) << e.id;
        EXPECT_EQ(tga[17] & 0x0F, 8) << e.id; // eight alpha bits
        // 18 header bytes, four per pixel and an optional footer of 26: the logo has 18 + 32 * 32
        // * 4 + 26 = 4140.
        EXPECT_EQ(18 + e.width * e.height * 4 + (e.footer ? 26 : 0), e.size) << e.id;
        const uint8_t* end = tga + e.size;
        // The signature ends in a zero byte that belongs to its 18, so it is compared by length
        // and not as a string.
        bool hasFooter = std::memcmp(end - 18, "TRUEVISION-XFILE.\0", 18) == 0;
        EXPECT_EQ(hasFooter, e.footer) << e.id;
        if (e.footer) {
            EXPECT_EQ(Word(end - 26), 0u) << e.id; // no extension area
            EXPECT_EQ(Word(end - 22), 0u) << e.id; // no developer area
        }
        // Every image draws something.
        bool visible = false;
        // The fourth byte of a pixel is its alpha; one that is not zero is enough.
        for (int32_t p = 0; p < e.width * e.height; ++p)
            visible |= tga[18 + p * 4 + 3] != 0;
        EXPECT_TRUE(visible) << e.id;
    }
}

} // namespace
