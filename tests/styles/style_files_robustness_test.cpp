// Damaged style files: truncations, flipped index bytes, a damaged picture and a font FreeType
// cannot open each end in the reader's ZException, and the style keeps what it had.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/module/ZStyleResources.h"
#include "io/ZXmlItem.h"
#include "tests/styles/StyleFilesKit.h"
#include "tests/styles/StyleKit.h"

namespace {

using namespace stylekit;
using namespace stylefiles;

// What the style had before: its resources' block and the faces of its fonts.
struct Before {
    explicit Before(ZTexturedStyle& style) : style(&style) {
        resources = &style.GetResources();
        for (int32_t i = 0; i < ZStdFontCount; ++i)
            lineHeights.push_back(style.GetFont(i, nullptr, 0)->GetLineHeight());
    }
    void ExpectKept(const std::string& what) {
        EXPECT_EQ(&style->GetResources(), resources) << what;
        for (int32_t i = 0; i < ZStdFontCount; ++i) {
            ASSERT_TRUE(style->GetFont(i, nullptr, 0)->IsOpen()) << what << " font " << i;
            EXPECT_EQ(style->GetFont(i, nullptr, 0)->GetLineHeight(), lineHeights[size_t(i)]) << what << " font " << i;
        }
    }
    ZTexturedStyle* style;
    ZStyleResources* resources;
    std::vector<int32_t> lineHeights;
};

// Loads the resources from bytes that stay the caller's; the reader's text, or "" on success.
std::string TryLoad(ZTexturedStyle& style, std::string& bytes, size_t length) {
    ZMemoryStream in;
    in.Attach(bytes.data(), int32_t(length));
    std::string message = Message([&] { style.LoadResources(in); });
    in.Clear();
    return message;
}

std::string Saved(ZTexturedStyle& style) {
    ZMemoryStream out;
    style.SaveResources(out);
    return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
}

uint32_t Word(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

TEST(StyleFilesRobustness, TruncationsAndFlippedIndexBytes) {
    for (const char* name : {"Default.zrf", "Silver.zrf"}) {
        SCOPED_TRACE(name);
        std::string bytes = FileBytes(Path(name).c_str());
        const size_t indexEnd = 12 + Word(bytes, 4);
        ASSERT_EQ(bytes.size(), indexEnd + Word(bytes, 8));
        ZTexturedStyle style;
        LoadResources(style, bytes);
        style.LoadStyle(nullptr);
        Before before(style);

        // Every length through the header, the index and the first KiB of data, then every
        // 16001st, and the last byte: a length the stream cannot hold is refused.
        std::vector<size_t> lengths;
        for (size_t n = 0; n < std::min(bytes.size(), indexEnd + 1024); ++n)
            lengths.push_back(n);
        for (size_t n = indexEnd + 1024; n < bytes.size(); n += 16001)
            lengths.push_back(n);
        lengths.push_back(bytes.size() - 1);
        int32_t refused = 0;
        for (size_t n : lengths) {
            const std::string message = TryLoad(style, bytes, n);
            refused += !message.empty();
            if (message.empty()) ADD_FAILURE() << "a file cut at " << n << " loaded";
        }
        EXPECT_EQ(refused, int32_t(lengths.size()));
        before.ExpectKept("truncations");

        // Every byte of the compressed index flipped in turn: refused, or (where the flip leaves
        // a stream that inflates to the same index, as zlib's own inflate agrees) the same index.
        const std::string saved = Saved(style);
        for (size_t at = 12; at < indexEnd; ++at) {
            bytes[at] = char(~bytes[at]);
            const std::string message = TryLoad(style, bytes, bytes.size());
            bytes[at] = char(~bytes[at]);
            if (!message.empty()) continue;
            EXPECT_EQ(Saved(style), saved) << "a flipped index byte at " << at << " loaded another index";
            before = Before(style);
        }
        before.ExpectKept("flipped index bytes");
        EXPECT_EQ(Message([&] { style.LoadStyle(nullptr); }), "");
    }
}

// The file with the bytes of one resource changed.
std::string Damaged(const std::string& file, const std::string& id, size_t at, const std::string& with) {
    ZStyleResources resources;
    ZMemoryStream in;
    std::string bytes = file;
    in.Attach(bytes.data(), int32_t(bytes.size()));
    resources.ReadResourceBlock(in);
    in.Clear();
    ZXmlItem* entry = resources.GetIndex()
                          .FindSubItem("resources")
                          ->FindSubItemByAttribute("resource", "id", ZString::Copy8Bit(id.c_str()));
    if (!entry) throw std::runtime_error("no resource " + id);
    const size_t offset = 12 + Word(file, 4) + size_t(ZString::ToInt64(entry->GetAttribute("offset", "")));
    bytes.replace(offset + at, with.size(), with);
    return bytes;
}

TEST(StyleFilesRobustness, DamagedPicturesAndFonts) {
    const std::string file = FileBytes(Path("Silver.zrf").c_str());
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a picture of a depth no reader knows", Damaged(file, "button_hl", 16, std::string(1, char(7))),
         "Invalid file contents. Invalid TGA header."},
        {"a picture larger than its data",
         Damaged(file, "tracker_image_normal", 12, std::string{char(0xFF), char(0x7F)}),
         "Could not read required data from stream."},
        // The knob never stops the loading.
        {"a knob picture larger than its data",
         Damaged(file, "knob_image_normal", 12, std::string{char(0xFF), char(0x7F)}), ""},
        {"a mapped picture with a bad map",
         Damaged(file, "iconleft", 1, std::string{char(1), char(1), 0, 0, char(0xFF), char(0x7F), 24}),
         "Invalid file contents. Invalid TGA header."},
        {"a cursor larger than its data",
         Damaged(file, "cursorwait", 14, std::string{char(0xFF), char(0x7F)}),
         "Could not read required data from stream."},
        {"an embedded font FreeType cannot open", Damaged(file, "fontbold", 0, std::string(64, 'x')),
         "Invalid file contents. Unknown font file format."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZTexturedStyle style;
        LoadResources(style, file);
        style.LoadStyle(nullptr);
        Before before(style);
        LoadResources(style, c.bytes);
        EXPECT_EQ(Message([&] { style.LoadStyle(nullptr); }), c.message);
        // The fonts keep their faces, and the good file loads over what was read.
        for (int32_t i = 0; i < ZStdFontCount; ++i)
            EXPECT_TRUE(style.GetFont(i, nullptr, 0)->IsOpen()) << i;
        LoadResources(style, file);
        EXPECT_EQ(Message([&] { style.LoadStyle(nullptr); }), "");
    }
}

} // namespace
