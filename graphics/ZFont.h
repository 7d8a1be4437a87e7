#pragma once
// A font: one FreeType face at one pixel size with a cache of its rendered glyphs.
//
// Order of use: load (by name, from a file or from memory), optionally SynthesizeStyle, then
// SetSize, then the space between characters; only then measure or draw. Fonts, their caches
// and the process-wide list of installed fonts belong to the GUI thread and take no locks.

#include <cstdint>

#include "core/ZArray.h"
#include "graphics/ZFontDescriptor.h"
#include "graphics/ZGlyph.h"

class ZString;
class ZStringList;

class ZFont : public ZFontDescriptor {
public:
    // Empty texts, no face, no glyphs, every metric 0.
    ZFont();
    ~ZFont() override;
    ZFont(const ZFont&) = delete;
    ZFont& operator=(const ZFont&) = delete;

    // Deletes every cached glyph.
    virtual void ClearGlyphCache();
    // Clears the cache and closes the face.
    virtual void Close();
    // FindSystemFont, LoadFromFile with what it found, then SynthesizeStyle (bold, italic). A
    // failed lookup leaves the font as it was.
    virtual void LoadSystemFont(const ZString& name, bool bold, bool italic, bool anyStyle);
    // Opens face 0 of the descriptor's file and takes its path; ascent, descent and line height
    // become 0. Throws "Invalid file contents. Unknown font file format." or "... Invalid font
    // file format." (category 256) with the font closed.
    virtual void LoadFromFile(const ZFontDescriptor& descriptor);
    // The same from font-file bytes that stay the caller's while the face is open; the file
    // path is left as it was.
    virtual void LoadFromMemory(const void* data, int32_t size);
    // Slants (italic) and widens (bold) the glyphs for a requested style the face lacks.
    virtual void SynthesizeStyle(bool bold, bool italic);
    // Both values >= 0: points at 72 dpi (a width of 0 follows the height); otherwise pixels
    // (-height, -width). Throws "Unable to accept required font size." and keeps the metrics.
    virtual void SetSize(double height, double width);
    // Renders one character into the glyph; a character FreeType cannot load gets advance 0
    // and no mask.
    virtual void RenderGlyph(char16_t code, ZGlyph& glyph);
    // The cached glyph of the code, rendered on first use; never null.
    virtual ZGlyph* GetGlyph(char16_t code);

    // The installed fonts: every font file under the fonts folders, added to the list and
    // sorted by name. Runs by itself on the first lookup.
    static void ReScanSystemFonts();
    // The descriptor of the installed face with the name and styles (the first of that name
    // with anyStyle when none has them); a pointer into the list, which callers keep.
    // Throws "Font {0} was not found in the system." or "... with correct styles.".
    static const ZFontDescriptor* FindSystemFont(const ZString& name, bool bold, bool italic, bool anyStyle);
    // Test hooks: folders scanned in place of the system's (null restores them), and an empty
    // list that is not yet scanned.
    static void SetSystemFontFoldersForTesting(const ZStringList* folders);
    static void ResetSystemFontListForTesting();
    // The list itself, sorted by CompareByName.
    static int32_t GetSystemFontCount();
    static const ZFontDescriptor* GetSystemFont(int32_t index);

    // Measures of plain texts; a character's width is its advance plus the space between
    // characters. GetTextWidth: every character of the text. GetTextWrapFit: the characters of
    // the first line that fit the width breaking after spaces (a line feed included), the
    // width before the break. GetTextLineWidths: the characters of the first line that fit,
    // breaking anywhere. The widths go to width when it is given.
    int32_t GetTextWidth(const ZString& text);
    int32_t GetTextWrapFit(const ZString& text, int32_t maximumWidth, int32_t* width);
    int32_t GetTextLineWidths(const ZString& text, int32_t maximumWidth, int32_t* width);

    FT_FaceRec_* GetFace() const { return face_; }
    bool IsOpen() const { return face_ != nullptr; }
    double GetRequestedHeight() const { return requestedHeight_; }
    double GetRequestedWidth() const { return requestedWidth_; }
    int32_t GetAscent() const { return ascent_; }
    int32_t GetDescent() const { return descent_; }
    int32_t GetLineHeight() const { return lineHeight_; }
    int32_t GetCharSpacing() const { return charSpacing_; }
    void SetCharSpacing(int32_t spacing) { charSpacing_ = spacing; }
    int32_t GetGlyphCount() const { return glyphCount_; }

    // The glyph table: a code c lies in bucket c & 63, each bucket in ascending code order.
    static constexpr int32_t BucketCount = 64;
    struct GlyphEntry {
        uint16_t code;
        ZGlyph* glyph;
    };
    const ZArray<GlyphEntry>& GetBucket(int32_t index) const { return buckets_[index]; }

private:
    // Face opening shared by the two loaders: closes, opens, names.
    void OpenFace(const void* data, int32_t size, const ZString* path);

    FT_FaceRec_* face_ = nullptr;
    double requestedHeight_ = 0;
    double requestedWidth_ = 0;
    ZArray<GlyphEntry> buckets_[BucketCount];
    int32_t glyphCount_ = 0;
    int32_t ascent_ = 0;
    int32_t descent_ = 0;
    int32_t lineHeight_ = 0;
    int32_t charSpacing_ = 0;
};
