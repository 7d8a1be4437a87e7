#pragma once
// Names one font face: the name it is looked up by, its style and the file it comes from.

#include <cstdint>

#include "core/ZObject.h"
#include "core/ZString.h"

struct FT_FaceRec_;

class ZFontDescriptor : public ZObject {
public:
    enum : uint8_t { StyleItalic = 1, StyleBold = 2 };

    ZFontDescriptor() = default;
    ~ZFontDescriptor() override;

    // Name and style flags from an open face: the family name, followed by a blank and the
    // style name unless that is "Regular", "Italic" or "Bold" (without regard to case or
    // accents). The file path is left as it is.
    virtual void SetFromFace(FT_FaceRec_* face);

    // Names compared without regard to case or accents; one name orders regular first, then
    // bold or italic (equal), then bold italic.
    int32_t CompareByName(const ZFontDescriptor& other) const;

    const ZString& GetFilePath() const { return filePath_; }
    void SetFilePath(const ZString& path) { filePath_ = path; }
    const ZString& GetName() const { return name_; }
    void SetName(const ZString& name) { name_ = name; }
    uint8_t GetStyleFlags() const { return styleFlags_; }
    void SetStyleFlags(uint8_t flags) { styleFlags_ = flags; }
    bool IsBold() const { return (styleFlags_ & StyleBold) != 0; }
    bool IsItalic() const { return (styleFlags_ & StyleItalic) != 0; }

protected:
    ZString filePath_; // empty for a font read from memory
    ZString name_;
    uint8_t styleFlags_ = 0;
};
