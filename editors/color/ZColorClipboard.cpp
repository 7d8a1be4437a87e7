/*
 * Carries a colour through the clipboard as a short XML text. Copy writes that text under the
 * registered format; Paste fetches the block and hands it to ParseData, which cuts, parses and
 * checks it before the caller's colour is written. A ZException on either path ends as false.
 */
#include "editors/color/ZColorClipboard.h"

#include <string>

#include "controls/ZColorButton.h"
#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"

int32_t ZColorClipboard::GetFormat() {
    static const int32_t format = ZClipboard::RegisterFormat(ZString("OrvanelColor"));
    return format;
}

ZString ZColorClipboard::ToText(ZColor color) {
    return ZString("<ZColor>") + color.ToHexText() + ZString("</ZColor>");
}

bool ZColorClipboard::IsHexColor(const ZString& text) {
    ZColor color;
    return ZColorButton::ParseHexColor(text, color);
}

bool ZColorClipboard::ParseHexColor(const ZString& text, ZColor& color) {
    if (!IsHexColor(text)) return false;
    // Written only after the check has passed, so callers can hand in a colour they want kept on
    // failure.
    color = ZColor::ParseHex(text);
    return true;
}

bool ZColorClipboard::ParseData(const uint8_t* data, int32_t count, ZColor& color) {
    if (!data || count <= 0) return false;
    // Bounds the parse: of a 200-byte block the first 64 are read, and an item with eight digits
    // takes 25.
    std::string bytes(reinterpret_cast<const char*>(data), size_t(count < MaxBytes ? count : MaxBytes));
    // A block of the clipboard may carry its terminating NUL.
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    try {
        ZMemoryStream stream;
        stream.Attach(bytes.data(), int32_t(bytes.size()));
        ZXmlItem item;
        if (!item.LoadFromStream(stream)) return false;
        if (ZString::Compare(item.GetName(), ZString("ZColor")) != 0) return false;
        ZString text = item.GetText();
        // Blanks around the digits, as in an indented item, would otherwise fail the exact digit
        // count.
        text.Trim();
        return ParseHexColor(text, color);
    } catch (const ZException&) {
        return false;
    }
}

bool ZColorClipboard::Copy(ZColor color) {
    try {
        ZClipboard::SetData(GetFormat(), ToText(color).ToUTF8());
        return true;
    } catch (const ZException&) {
        return false;
    }
}

bool ZColorClipboard::Paste(ZColor& color) {
    try {
        ZBuffer data;
        ZClipboard::GetData(GetFormat(), data);
        return ParseData(data.GetData(), data.GetSize(), color);
    } catch (const ZException&) {
        return false;
    }
}
