// The built-in code pages against the C library's converters, and their reverse lookup.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "core/ZCodePages.h"
#include "core/ZEncoding.h"
#include "tests/core/ByteVectorStream.h"

namespace {

// What the C library decodes a single byte to: U+FFFD when it refuses the byte or gives
// more than one unit.
char16_t SystemDecode(iconv_t cd, uint8_t byte) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {char(byte)};
    char out[8];
    char* pin = in;
    char* pout = out;
    size_t inLeft = 1, outLeft = sizeof(out);
    if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == size_t(-1) || inLeft != 0) return 0xFFFD;
    // Converters that combine letters with following marks hold a letter back until flushed.
    if (iconv(cd, nullptr, nullptr, &pout, &outLeft) == size_t(-1)) return 0xFFFD;
    if (sizeof(out) - outLeft != 2) return 0xFFFD;
    return char16_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
}

// The C library's name for each of our code pages, and where ours departs from it on
// purpose.
struct Reference {
    const char* systemName;
    std::set<int> departures;
};

const std::map<std::string, Reference>& References() {
    static const std::map<std::string, Reference> refs = [] {
        std::map<std::string, Reference> r;
        for (const char* name : {"KOI8-R", "KOI8-U", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5",
                                 "ISO-8859-6", "ISO-8859-9", "ISO-8859-10", "ISO-8859-13", "ISO-8859-14",
                                 "ISO-8859-16", "IBM850", "IBM874", "IBM866"})
            r[name] = {name, {}};
        for (int n = 0; n <= 8; ++n) {
            std::string ours = "windows-125" + std::to_string(n);
            r[ours] = {nullptr, {}};
        }
        r["ISO-8859-7"] = {"ISO-8859-7", {0xA4, 0xA5, 0xAA}};
        r["ISO-8859-8"] = {"ISO-8859-8", {0xAF, 0xFD, 0xFE}};
        r["Apple Roman"] = {"MACINTOSH", {0xC6, 0xF0}};
        std::set<int> roman8;
        for (int b = 0x80; b <= 0x9F; ++b)
            roman8.insert(b); // 0xFF is undefined in the C library's table as in ours
        r["roman8"] = {"HP-ROMAN8", roman8};
        return r;
    }();
    return refs;
}

std::string SystemNameOf(const std::string& ours, const Reference& ref) {
    if (ref.systemName) return ref.systemName;
    return "CP" + ours.substr(8); // windows-125n
}

TEST(CodePages, UpperHalvesMatchTheSystemConverters) {
    ASSERT_EQ(ZEncoding::GetTableCodecCount(), 28);
    for (int32_t i = 0; i < ZEncoding::GetTableCodecCount(); ++i) {
        const ZCodePage& page = ZEncoding::GetTableCodec(i)->GetCodePage();
        std::string name = page.names[0];
        auto found = References().find(name);
        ASSERT_NE(found, References().end()) << name;
        std::string systemName = SystemNameOf(name, found->second);
        iconv_t cd = iconv_open("UTF-16LE", systemName.c_str());
        ASSERT_NE(cd, iconv_t(-1)) << systemName;
        for (int b = 0x80; b <= 0xFF; ++b) {
            char16_t theirs = SystemDecode(cd, uint8_t(b));
            char16_t ours = page.upper[b - 0x80];
            // The tables agree everywhere but at the deliberate departures, and there they
            // really do differ (their values are checked on their own below).
            if (!found->second.departures.count(b)) {
                EXPECT_EQ(ours, theirs) << name << " byte " << std::hex << b;
            } else {
                EXPECT_NE(ours, theirs) << name << " byte " << std::hex << b << " departs no more";
            }
        }
        iconv_close(cd);
    }
}

TEST(CodePages, TheDeliberateDepartures) {
    auto page = [](const char* name) -> const ZCodePage& {
        return static_cast<const ZEncoding::TableCodec*>(ZEncoding::GetCodec(ZString(name)))->GetCodePage();
    };
    for (int b : {0xA4, 0xA5, 0xAA})
        EXPECT_EQ(page("greek").upper[b - 0x80], 0xFFFD) << std::hex << b;
    EXPECT_EQ(page("hebrew").upper[0xAF - 0x80], 0x203E);
    EXPECT_EQ(page("hebrew").upper[0xFD - 0x80], 0xFFFD);
    EXPECT_EQ(page("hebrew").upper[0xFE - 0x80], 0xFFFD);
    EXPECT_EQ(page("Apple Roman").upper[0xDB - 0x80], 0x20AC);
    EXPECT_EQ(page("Apple Roman").upper[0xC6 - 0x80], 0x2206);
    EXPECT_EQ(page("Apple Roman").upper[0xF0 - 0x80], 0xF8FF);
    EXPECT_EQ(page("roman8").upper[0x80 - 0x80], 0xFFFD);
    EXPECT_EQ(page("roman8").upper[0xFF - 0x80], 0xFFFD);
}

TEST(CodePages, EveryDefinedByteEncodesBackToItself) {
    for (int32_t i = 0; i < ZEncoding::GetTableCodecCount(); ++i) {
        const ZEncoding::TableCodec* codec = ZEncoding::GetTableCodec(i);
        const ZCodePage& page = codec->GetCodePage();
        for (int b = 0; b <= 0xFF; ++b) {
            if (b == 0) continue;
            char16_t unit = b < 0x80 ? char16_t(b) : char16_t(page.upper[b - 0x80]);
            if (unit == 0xFFFD) continue;
            ZString text = ZString::FromChar(unit);
            EXPECT_EQ(BytesOf(codec->Encode(text, false)), std::vector<uint8_t>{uint8_t(b)})
                << page.names[0] << " byte " << std::hex << b;
            EXPECT_EQ(UnitsOf(codec->Decode(BlockOf({uint8_t(b)}))), std::u16string(1, unit));
        }
        // A unit that the page cannot hold is dropped.
        EXPECT_EQ(BytesOf(codec->Encode(ZString::FromChar(u'\u4E00'), false)), std::vector<uint8_t>{});
    }
}

} // namespace
