/*
 * Rewrites help markup as HTML in two stages that work on the same string. Plain text replacement
 * first turns the known tags into spans, headings and line breaks; a scan from left to right then
 * rebuilds the text, keeping, dropping or escaping what it meets. The order matters, because the
 * scan recognises only the HTML spellings and would drop a help tag that had not been replaced
 * yet. The scan's tag helpers return the length of what they recognise, with 0 meaning no match.
 */
#include "gui/stml/ZSTMLToHTML.h"

#include <cstdint>

#include "gui/stml/ZSTMLNames.h"

namespace {

// Read by both stages: a name added here is converted, and its span is then kept.
const char* const SpanClasses[] = {"name",      "shortcut", "shortcutnop", "control", "value", "range",
                                   "reference", "symbol",   "example",     "cred",    "cblue", "cgreen"};

// The tags kept as they stand (compared without regard to case).
const char* const KeptTags[] = {"</span>", "<br />", "<h1>", "</h1>", "<h2>", "</h2>",
                                "<b>",     "</b>",   "<i>",  "</i>",  "<s>",  "</s>"};

// The length test comes first, so a prefix that would run past the end of the text does not match.
bool StartsWithNoCase(const ZString& text, int32_t at, const ZString& prefix) {
    return at + prefix.GetLength() <= text.GetLength() &&
           ZString::CompareNoCase(text, at, prefix, 0, prefix.GetLength()) == 0;
}

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The length of a kept tag at position at, or 0.
int32_t KeptTagLength(const ZString& text, int32_t at) {
    for (const char* tag : KeptTags) {
        ZString kept(tag);
        if (StartsWithNoCase(text, at, kept)) return kept.GetLength();
    }
    for (const char* name : SpanClasses) {
        ZString span = ZString("<span class=\"") + ZString(name) + ZString("\">");
        if (StartsWithNoCase(text, at, span)) return span.GetLength();
    }
    // "<img icon=NAME>" or "<img icon="NAME">", NAME a standard icon.
    ZString img("<img icon=");
    if (!StartsWithNoCase(text, at, img)) return 0;
    int32_t i = at + img.GetLength();
    bool quoted = i < text.GetLength() && text.GetChar(i) == u'"';
    if (quoted) ++i;
    int32_t start = i;
    while (i < text.GetLength() && (IsAsciiLetter(text.GetChar(i)) || IsAsciiDigit(text.GetChar(i))))
        ++i;
    ZString name = text.Mid(start, i - start);
    if (name.IsEmpty()) return 0;
    int32_t icon = ZSTMLNames::FindStdIcon(name);
    // An unknown name gives 0, which is also the first icon's value, so the name is read back and
    // compared: "foo" gives 0, reads back as "left" and is refused.
    if (ZString::CompareNoCase(ZSTMLNames::GetStdIconName(icon), name) != 0) return 0;
    if (quoted) {
        if (i >= text.GetLength() || text.GetChar(i) != u'"') return 0;
        ++i;
    }
    if (i >= text.GetLength() || text.GetChar(i) != u'>') return 0;
    // For "<img icon=left>" the prefix takes 10 characters and the name 4, so i stands 14 past at
    // and the result is 15.
    return i + 1 - at;
}

// The length of any other markup construct at position at (a tag with its attributes, quoted
// values included, or a comment), or 0 when the "<" opens none.
int32_t OtherTagLength(const ZString& text, int32_t at) {
    int32_t n = text.GetLength();
    if (at + 1 >= n) return 0;
    if (StartsWithNoCase(text, at, ZString("<!--"))) {
        // The search starts after the four opening characters, so the dashes of "<!-->" cannot
        // also close the comment.
        int32_t end = text.Find(ZString("-->"), at + 4);
        return end < 0 ? 0 : end + 3 - at;
    }
    char16_t c = text.GetChar(at + 1);
    int32_t i = at + 1;
    if (c == u'/' || c == u'!' || c == u'?') {
        ++i;
        if (i >= n) return 0;
        c = text.GetChar(i);
    }
    if (!IsAsciiLetter(c)) return 0;
    char16_t quote = 0;
    for (; i < n; ++i) {
        char16_t d = text.GetChar(i);
        // Inside quotes only the same quote character counts, so the ">" in <a title="x>y"> does
        // not end the tag.
        if (quote) {
            if (d == quote) quote = 0;
        } else if (d == u'"' || d == u'\'') {
            quote = d;
        } else if (d == u'>') {
            return i + 1 - at;
        } else if (d == u'<') {
            // A new "<" means the earlier one opened no tag; the caller escapes that one and
            // judges this one afresh.
            return 0;
        }
    }
    return 0;
}

bool IsHexLetter(char16_t c) {
    return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// True when an "&" at position at starts an entity: a name or a decimal or hexadecimal
// character number, then ";".
bool StartsEntity(const ZString& text, int32_t at) {
    int32_t n = text.GetLength();
    int32_t i = at + 1;
    if (i < n && text.GetChar(i) == u'#') {
        ++i;
        bool hex = i < n && (text.GetChar(i) == u'x' || text.GetChar(i) == u'X');
        if (hex) ++i;
        int32_t start = i;
        while (i < n && (IsAsciiDigit(text.GetChar(i)) || (hex && IsHexLetter(text.GetChar(i)))))
            ++i;
        return i > start && i < n && text.GetChar(i) == u';';
    }
    int32_t start = i;
    // A digit is accepted only after a letter: "&frac12;" is an entity, "&1a;" is not.
    while (i < n && (IsAsciiLetter(text.GetChar(i)) || (i > start && IsAsciiDigit(text.GetChar(i)))))
        ++i;
    return i > start && i < n && text.GetChar(i) == u';';
}

void KeepOnlySafeMarkup(ZString& text) {
    ZString out;
    int32_t n = text.GetLength();
    int32_t i = 0;
    while (i < n) {
        char16_t c = text.GetChar(i);
        if (c == u'<') {
            // Tested before OtherTagLength, which would match the kept tags too and so drop them.
            int32_t kept = KeptTagLength(text, i);
            if (kept > 0) {
                out += text.Mid(i, kept);
                i += kept;
                continue;
            }
            int32_t other = OtherTagLength(text, i);
            if (other > 0) {
                i += other;
                continue;
            }
            out += ZString("&lt;");
            ++i;
        } else if (c == u'&') {
            // Only the "&" is consumed here; the rest of an entity is copied as ordinary
            // characters.
            out += StartsEntity(text, i) ? ZString("&") : ZString("&amp;");
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    text = out;
}

} // namespace

void ZConvertSTMLToHTML(ZString& text) {
    for (const char* name : SpanClasses) {
        ZString tag(name);
        // The closing ">" is part of the search, so "<shortcut>" does not match the start of
        // "<shortcutnop>".
        text.ReplaceNoCase(ZString("<") + tag + ZString(">"),
                           ZString("<span class=\"") + tag + ZString("\">"));
        text.ReplaceNoCase(ZString("</") + tag + ZString(">"), ZString("</span>"));
    }
    text.ReplaceNoCase(ZString("<p>"), ZString("<br />"));
    text.ReplaceNoCase(ZString("</p>"), ZString());
    text.ReplaceNoCase(ZString("<l1>"), ZString("<h2>"));
    text.ReplaceNoCase(ZString("</l1>"), ZString("</h2>"));
    text.ReplaceNoCase(ZString("<l2>"), ZString("<h1>"));
    text.ReplaceNoCase(ZString("</l2>"), ZString("</h1>"));
    text.ReplaceNoCase(ZString("<l3>"), ZString("<h1>"));
    text.ReplaceNoCase(ZString("</l3>"), ZString("</h1>"));
    KeepOnlySafeMarkup(text);
}
