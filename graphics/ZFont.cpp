/*
 * Opens a font face through FreeType, sizes and styles it, and turns characters into coverage
 * masks that are cached glyph by glyph. A load opens the face and zeroes the line measures, so
 * SetSize has to follow before glyphs are asked for. GetGlyph looks in the cache first and has
 * RenderGlyph fill a new entry on a miss. Cached glyphs depend on the face, the size and the
 * transform, so Close, SetSize and SynthesizeStyle empty the cache, which ends the life of the
 * pointers GetGlyph gave out.
 */
#include "graphics/ZFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ZException.h"
#include "core/ZFileSystem.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "core/module/ZFreeTypeHandle.h"

namespace {

constexpr FT_Int32 RenderFlags = FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT; // 0x24

[[noreturn]] void ThrowSizeRefused() {
    ZThrow(ZTranslate("Unable to accept required font size."), ZException::General);
}

// A requested size in 26.6 points, truncated toward zero; false when it does not fit.
bool ToPoints(double value, FT_F26Dot6& out) {
    const double scaled = value * 64.0;
    // Written as a negated less-than so that NaN is refused too.
    if (!(scaled < 2147483647.0)) return false;
    out = FT_F26Dot6(scaled);
    return true;
}

// A requested size in pixels from a value of the negative form; a non-negative value asks for
// nothing (FreeType then follows the other dimension).
bool ToPixels(double value, FT_UInt& out) {
    const double pixels = -value;
    if (!(pixels < 2147483647.0)) return false;
    out = pixels > 0 ? FT_UInt(pixels) : 0;
    return true;
}

// One coverage value per pixel of a rendered bitmap, by its pixel mode; only rows x |pitch|
// bytes are read.
void CopyBitmap(const FT_Bitmap& bitmap, ZAlphaMask& mask) {
    const int32_t width = int32_t(bitmap.width);
    const int32_t rows = int32_t(bitmap.rows);
    const int32_t pitch = bitmap.pitch;
    const size_t stride = size_t(std::abs(pitch));
    for (int32_t y = 0; y < rows; ++y) {
        // A negative pitch stores the rows from the bottom up.
        const uint8_t* row = bitmap.buffer + (pitch >= 0 ? size_t(y) : size_t(rows - 1 - y)) * stride;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t v = 0;
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_GRAY:
                v = row[x];
                break;
            case FT_PIXEL_MODE_MONO:
                // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
                v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
                break;
            case FT_PIXEL_MODE_GRAY2:
                // Four pixels share a byte, and 85 spreads 0..3 over 0..255, so 2 becomes 170.
                v = uint8_t(((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85);
                break;
            case FT_PIXEL_MODE_GRAY4:
                v = uint8_t(((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17);
                break;
            case FT_PIXEL_MODE_BGRA:
                // Only the alpha byte counts as coverage; the colour is dropped.
                v = row[4 * size_t(x) + 3];
                break;
            default:
                break;
            }
            // Zeros are not written, so the mask must already be zero after SetSize.
            if (v) mask.SetValue(x, y, v);
        }
    }
}

} // namespace

ZFont::ZFont() = default;

ZFont::~ZFont() {
    Close();
}

void ZFont::ClearGlyphCache() {
    for (ZArray<GlyphEntry>& bucket : buckets_) {
        for (GlyphEntry& entry : bucket)
            delete entry.glyph;
        bucket.Clear();
    }
    glyphCount_ = 0;
}

void ZFont::Close() {
    ClearGlyphCache();
    if (face_) FT_Done_Face(face_);
    face_ = nullptr;
}

void ZFont::LoadSystemFont(const ZString& name, bool bold, bool italic, bool anyStyle) {
    const ZFontDescriptor* descriptor = FindSystemFont(name, bold, italic, anyStyle);
    // The face must be open before styling, which compares the wanted style with the face's own
    // flags.
    LoadFromFile(*descriptor);
    SynthesizeStyle(bold, italic);
}

void ZFont::OpenFace(const void* data, int32_t size, const ZString* path) {
    // The old face goes first, so a failed load leaves the font with no face.
    Close();
    FT_Library library = ZRequireFreeTypeLibrary();
    FT_Face face = nullptr;
    FT_Error error;
    if (!library) {
        error = FT_Err_Invalid_Library_Handle;
    } else if (path) {
        // File names reach FreeType in the system's encoding (UTF-8), so no path is lost.
        error = FT_New_Face(library, ZFileSystemText(*path).c_str(), 0, &face);
    } else {
        error = size < 0
                    ? FT_Err_Invalid_Argument
                    : FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), FT_Long(size), 0, &face);
    }
    if (error == FT_Err_Unknown_File_Format) ZThrowInvalidFileContents("Unknown font file format.");
    if (error || !face) ZThrowInvalidFileContents("Invalid font file format.");
    face_ = face;
    SetFromFace(face);
    ascent_ = 0;
    descent_ = 0;
    lineHeight_ = 0;
}

void ZFont::LoadFromFile(const ZFontDescriptor& descriptor) {
    const ZString path = descriptor.GetFilePath(); // the descriptor may be this font
    OpenFace(nullptr, 0, &path);
    // Reached only when the face opened, so a failed load keeps the earlier path.
    filePath_ = path;
}

void ZFont::LoadFromMemory(const void* data, int32_t size) {
    // FreeType reads from this memory without copying it, so the caller must keep it alive until
    // the face is closed.
    OpenFace(data, size, nullptr);
}

void ZFont::SynthesizeStyle(bool bold, bool italic) {
    ClearGlyphCache();
    if (!face_) return;
    const bool faceItalic = (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    const bool faceBold = (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    FT_Matrix matrix;
    if (italic && !faceItalic) {
        styleFlags_ |= StyleItalic;
        if (bold && !faceBold) {
            styleFlags_ |= StyleBold;
            // The values are 16.16 fixed point: 0x14000 stretches x by 1.25 for bold, and 0x4000
            // slants by a quarter, moving a point 8 units up 2 units to the right.
            matrix = FT_Matrix{0x14000, 0x4000, 0, 0x10000};
        } else {
            matrix = FT_Matrix{0x10000, 0x4000, 0, 0x10000};
        }
    } else if (bold && !faceBold) {
        styleFlags_ |= StyleBold;
        matrix = FT_Matrix{0x14000, 0, 0, 0x10000};
    } else {
        return;
    }
    FT_Set_Transform(face_, &matrix, nullptr);
}

void ZFont::SetSize(double height, double width) {
    ClearGlyphCache();
    FT_Error error = FT_Err_Invalid_Argument;
    // Two non-negative values are points; one negative value makes both pixels. Height -16 with
    // width 0 asks for 16 pixels high and a width that follows.
    if (height >= 0 && width >= 0) {
        FT_F26Dot6 h = 0;
        FT_F26Dot6 w = 0;
        if (ToPoints(height, h) && ToPoints(width, w)) error = FT_Set_Char_Size(face_, w, h, 0, 0);
    } else {
        FT_UInt h = 0;
        FT_UInt w = 0;
        if (ToPixels(height, h) && ToPixels(width, w)) error = FT_Set_Pixel_Sizes(face_, w, h);
    }
    if (error || !face_ || !face_->size || face_->size->metrics.height <= 0) ThrowSizeRefused();
    const FT_Size_Metrics& metrics = face_->size->metrics;
    ascent_ = int32_t(metrics.ascender / 64);
    // FreeType's descender is negative below the baseline, so the sign is turned: -256 in 1/64
    // pixels gives 4.
    descent_ = -int32_t(metrics.descender / 64);
    // A line is never lower than ascent plus descent, even if the face reports less.
    lineHeight_ = std::max(int32_t(metrics.height / 64), ascent_ + descent_);
    requestedHeight_ = height;
    requestedWidth_ = width;
}

void ZFont::RenderGlyph(char16_t code, ZGlyph& glyph) {
    delete glyph.mask;
    glyph.mask = nullptr;
    glyph.advanceX = glyph.advanceY = glyph.left = glyph.top = 0;
    if (!face_) return;
    FT_ULong character = code;
    // A tab the face does not map would show its missing-glyph box: it takes the space's glyph.
    if (code == 9 && FT_Get_Char_Index(face_, 9) == 0) character = 32;
    // On failure the glyph stays blank with zero advance, and GetGlyph caches it like any other.
    if (FT_Load_Char(face_, character, RenderFlags) != 0) return;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A character without pixels, such as a space, keeps a null mask but still gets its advance
    // below.
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.buffer) {
        ZAlphaMask* mask = new ZAlphaMask;
        try {
            mask->SetSize(int32_t(bitmap.width), int32_t(bitmap.rows));
            CopyBitmap(bitmap, *mask);
            mask->BuildSpanList();
        } catch (...) {
            delete mask;
            throw;
        }
        glyph.mask = mask;
    }
    glyph.advanceX = int32_t(slot->advance.x / 64);
    glyph.advanceY = int32_t(slot->advance.y / 64);
    glyph.left = slot->bitmap_left;
    // Turns a height above the baseline into a distance from the top of the line: ascent 12 and
    // bitmap top 9 give 3.
    glyph.top = ascent_ - slot->bitmap_top;
}

ZGlyph* ZFont::GetGlyph(char16_t code) {
    // The low six bits pick the bucket, so 65 and 129 share bucket 1; each bucket stays sorted by
    // code for the binary search.
    ZArray<GlyphEntry>& bucket = buckets_[code & 63];
    const GlyphEntry* at = std::lower_bound(bucket.begin(), bucket.end(), code,
                                            [](const GlyphEntry& e, char16_t c) { return e.code < c; });
    if (at != bucket.end() && at->code == code && at->glyph) return at->glyph;
    const int32_t index = int32_t(at - bucket.begin());
    ZGlyph* glyph = new ZGlyph;
    try {
        RenderGlyph(code, *glyph);
        // Inserting at the lower bound keeps the order. The cache owns the glyph from here; if
        // rendering or inserting throws, it is deleted below.
        bucket.Insert(index, GlyphEntry{uint16_t(code), glyph});
    } catch (...) {
        delete glyph;
        throw;
    }
    ++glyphCount_;
    return glyph;
}
