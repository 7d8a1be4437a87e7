// Numbered value arrays in stored settings: saving, loading, the older sub-item form.

#include <string>

#include <gtest/gtest.h>

#include "io/ZStoreArchive.h"
#include "tests/io/xml_test_util.h"

namespace {

using xmltest::Dump;
using xmltest::LoadText;

TEST(StoreArrays, BytesWriteOnlyWhatDiffersFromTheDefault) {
    // An element's attribute is the prefix plus its index from 0, so {0, 2, 0} with default 0
    // leaves just Types1.
    ZXmlItem item;
    item.SetName("Step");
    // Element 2 is now at its default, so the save must remove this attribute; otherwise a load
    // would bring the 7 back.
    item.SetAttribute("Types2", "7"); // left from an earlier save
    unsigned char bytes[3] = {0, 2, 0};
    ZStoreArchive(ZStoreArchive::Save, &item).StoreByteArray(bytes, 3, "Types", 0, 0);
    EXPECT_EQ(Dump(item), "Step[] Types1=2\n");
    // The nines show whether the load sets the absent elements too.
    unsigned char back[3] = {9, 9, 9};
    ZStoreArchive(ZStoreArchive::Load, &item).StoreByteArray(back, 3, "Types", 0, 0);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[1], 2);
    EXPECT_EQ(back[2], 0);
    // A non-zero default skips the non-zero bytes and reads absent ones as the default.
    ZXmlItem other;
    other.SetName("Step");
    // With default 1 only the 0 is written. The 5 is not stored, so the load below turns it into
    // 1.
    unsigned char mixed[3] = {0, 5, 1};
    ZStoreArchive(ZStoreArchive::Save, &other).StoreByteArray(mixed, 3, "B", 1, 1);
    EXPECT_EQ(Dump(other), "Step[] B1=0\n");
    ZStoreArchive(ZStoreArchive::Load, &other).StoreByteArray(mixed, 3, "B", 1, 1);
    EXPECT_EQ(mixed[0], 0);
    EXPECT_EQ(mixed[1], 1);
    // Stored bytes beyond a byte are limited.
    ZXmlItem big;
    // 300 becomes 255 and -4 becomes 0, where a plain cast would wrap them to 44 and 252.
    LoadText(big, "<Step Types0=\"300\" Types1=\"-4\"/>");
    ZStoreArchive(ZStoreArchive::Load, &big).StoreByteArray(bytes, 2, "Types", 0, 0);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
}

TEST(StoreArrays, FloatsSixDigitsAndAbsentAsZero) {
    ZXmlItem item;
    item.SetName("Step");
    // The third value has seven decimals and is rounded to 0.123457.
    float values[3] = {0.5f, -1, 0.1234567f};
    ZStoreArchive(ZStoreArchive::Save, &item).StoreFloatArray(values, 3, "Item");
    EXPECT_EQ(Dump(item), "Step[] Item0=0.500000 Item1=-1.000000 Item2=0.123457\n");
    ZXmlItem empty;
    empty.SetName("Step");
    // The call below takes no count, so the array must hold all 32 floats.
    float back[32];
    std::fill(back, back + 32, 7.0f);
    ZStoreArchive(ZStoreArchive::Load, &empty).StoreFloatArray32(back, "Item");
    for (float v : back)
        EXPECT_EQ(v, 0.0f);
}

TEST(StoreArrays, OlderSubItems) {
    ZXmlItem item;
    // Item1 is an attribute and Item3 the older sub-item with a value attribute; one load must
    // accept both. Items 0 and 2 are absent.
    LoadText(item, "<Step Item1=\"0.25\"><Item3 value=\"0.5\"/></Step>");
    float values[4] = {9, 9, 9, 9};
    ZStoreArchive(ZStoreArchive::Load, &item).StoreFloatArray(values, 4, "Item");
    EXPECT_EQ(values[1], 0.25f);
    EXPECT_EQ(values[3], 0.5f);
    EXPECT_EQ(values[0], 0.0f);
    ZXmlItem bad;
    // A sub-item that exists without its value attribute is an error, unlike a missing element,
    // which reads as zero.
    LoadText(bad, "<Step><Item3 other=\"1\"/><Types0/></Step>");
    EXPECT_EQ(xmltest::ThrownMessage(
                  [&] { ZStoreArchive(ZStoreArchive::Load, &bad).StoreFloatArray(values, 4, "Item"); }),
              "Could not find required attribute (value).");
    unsigned char bytes[1] = {0};
    EXPECT_EQ(xmltest::ThrownMessage(
                  [&] { ZStoreArchive(ZStoreArchive::Load, &bad).StoreByteArray(bytes, 1, "Types", 0, 0); }),
              "Could not find required attribute (value).");
}

} // namespace
