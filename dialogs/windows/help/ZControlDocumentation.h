#pragma once
// The parts of the documentation page that each control writes: its section with a picture cut
// from the one capture of its window, the sections of its caption buttons, the entry of its
// control type in the page's closing chapter, and then its children's parts.

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "core/ZStringHashTable.h"

class ZStream;

// The control types met during one generation: the HTML block of each type, written at the end of
// a top-level window's page bucket by bucket (ZString::HashNoCase & 31), in key order inside a
// bucket. The first instance of a type gives its block; later ones add nothing.
class ZDocumentationTypes {
public:
    bool Has(const ZString& typeName) const;
    void Add(const ZString& typeName, const ZString& block);
    // The blocks in the page's order.
    std::vector<ZString> InPageOrder() const;

private:
    ZStringHashTable<32> index_; // type name to its place in blocks_
    std::vector<ZString> blocks_;
};

// Writes the text to the page as 8-bit text: characters up to 255 as their byte, those above as
// a decimal numeric reference; with lineEnd a line feed follows.
void ZWriteDocumentationText(ZStream& page, const ZString& text, bool lineEnd);

// The text between the first "<name>" and the first "</name>" after it (tags in any letter case);
// empty when either is missing.
ZString ZDocumentationTitle(const ZString& help);

// The picture file name a control's path name gives in a folder: "/", NUL and leading dots taken
// out, cut to 250 characters less the folder path's length; without limit when cut is false.
ZString ZDocumentationPictureBase(const ZString& pathName, const ZString& folder, bool cut);
// The first free file of the base in the folder: base.png, else base0.png ... base999.png (the
// last when every one exists); a base too long for one file name is shortened first.
ZString ZDocumentationPictureFile(const ZString& base, const ZString& folder);

// The window captures the generator made since the process started (one per generation).
int64_t ZGetDocumentationCaptureCount();
void ZCountDocumentationCapture();
