/*
 * Translates special characters to entities and back, with one table serving both directions. The
 * escaper spreads the table over an array indexed by character code when it is constructed, so
 * escaping costs one lookup per character, while decoding jumps from ampersand to ampersand and
 * tries the table's names.
 */
#include "io/ZXmlEntities.h"

const ZXmlEntity ZXmlEntities[ZXmlEntityCount] = {
    {u'&', "amp"}, {u'<', "lt"}, {u'>', "gt"}, {u'\'', "apos"}, {u'"', "quot"}, {u'\n', "#10"},
};

void ZXmlDecodeEntities(ZString& text) {
    int32_t p = 0;
    for (;;) {
        int32_t i = text.Find(u'&', p);
        if (i < 0) return;
        for (const ZXmlEntity& entity : ZXmlEntities) {
            ZString name(entity.name);
            int32_t length = name.GetLength();
            if (ZString::CompareNoCase(text, i + 1, name, 0, length) != 0) continue;
            // The ampersand, the name and the one character behind it.
            text.Remove(i, length + 2);
            text.InsertChar(i, entity.character);
            break;
        }
        // This steps past the ampersand whether or not it was decoded, which also ends the loop.
        // "&amp;lt;" becomes "&lt;" and the search resumes at the "l".
        p = i + 1;
    }
}

ZXmlEscaper::ZXmlEscaper() {
    for (const ZXmlEntity& entity : ZXmlEntities)
        table_[entity.character] = ZString("&") + entity.name + ";";
}

ZString ZXmlEscaper::Escape(const ZString& text) const {
    int32_t length = text.GetLength();
    int32_t first = 0;
    while (first < length) {
        char16_t ch = text.GetChar(first);
        if (ch < 256 && !table_[ch].IsEmpty()) break;
        ++first;
    }
    if (first == length) return text;

    // The output is collected in pieces so that long texts grow the result rarely.
    ZString result = text.Mid(0, first);
    char16_t piece[1024];
    int32_t used = 0;
    for (int32_t i = first; i < length; ++i) {
        char16_t ch = text.GetChar(i);
        const ZString* replacement = ch < 256 && !table_[ch].IsEmpty() ? &table_[ch] : nullptr;
        int32_t need = replacement ? replacement->GetLength() : 1;
        // The piece is emptied before a replacement that would not fit whole. The longest ones,
        // such as "&quot;", take 6 characters, so any of them fits an empty piece.
        if (used + need > 1024) {
            result.AppendWide(piece, used);
            used = 0;
        }
        if (replacement)
            for (int32_t k = 0; k < need; ++k)
                piece[used++] = replacement->GetChar(k);
        else
            piece[used++] = ch;
    }
    result.AppendWide(piece, used);
    return result;
}
