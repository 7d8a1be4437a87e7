#pragma once
// Small style files for the style tests: a definition with the required keys, the fonts and the
// cursors, TGA pictures made here and DejaVu Sans read from the system as the embedded font.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "io/ZMemoryStream.h"
#include "styles/ZBaseStyle.h"

namespace stylekit {

inline std::string Word(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

inline std::string Text(const ZString& text) {
    ZBuffer bytes = text.ToUTF8(true);
    return reinterpret_cast<const char*>(bytes.GetData());
}

template <class F>
std::string Message(F&& action) {
    try {
        action();
    } catch (const ZException& e) {
        return Text(e.GetMessage());
    }
    return "";
}

// An uncompressed 32-bit TGA, top-left origin, every pixel the same.
inline std::string Tga(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = char(width), t[13] = char(width >> 8), t[14] = char(height), t[15] = char(height >> 8);
    t[16] = 32, t[17] = 0x28;
    for (int32_t i = 0; i < width * height; ++i)
        t += std::string{char(b), char(g), char(r), char(a)};
    return t;
}

inline std::string FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline const char* const DejaVuPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Resource {
    std::string id;
    std::string bytes;
    std::string extra = ""; // more attributes of the index entry
};

const std::string Colors = "<colors text=\"000000\" shape=\"808080\" highlight=\"FFFF00\" light=\"FFFFFF\" "
                           "dark=\"202020\" red=\"FF0000\" green=\"00FF00\" blue=\"0000FF\"/>";
const std::string Sizes = "<defaultcontrolsizes/><minimalcontrolsizes/>";
const std::string Fonts =
    "<fonts><normal id=\"font\"/><bold id=\"font\"/><italic id=\"font\"/><small id=\"font\"/>"
    "<large1 id=\"font\"/><large2 id=\"font\"/><large3 id=\"font\"/></fonts>";

// The font and the 14 cursors every style file needs, less those named in skip.
inline std::vector<Resource> RequiredResources(const std::string& skip = "") {
    std::vector<Resource> list;
    if (skip != "font") list.push_back({"font", FileBytes(DejaVuPath)});
    for (int32_t i = 0; i < ZStdCursorCount; ++i) {
        std::string id = "cursor" + Text(ZStdCursorName(i));
        if (id != skip) list.push_back({id, Tga(2, 2, 0, 0, 0, 255)});
    }
    return list;
}

struct Definition {
    std::string attributes;
    std::string iconColor = "iconcolor=\"102030\"";
    std::string children;
    std::string sizes = Sizes;
    std::string colors = Colors;
    std::string fonts = Fonts;
    std::vector<Resource> resources = RequiredResources();
};

inline std::string StyleFile(const Definition& d) {
    std::string entries, data;
    for (const Resource& r : d.resources) {
        entries += "<resource id=\"" + r.id + "\" offset=\"" + std::to_string(data.size()) + "\" size=\"" +
                   std::to_string(r.bytes.size()) + "\" " + r.extra + "/>";
        data += r.bytes;
    }
    std::string index = "<style " + d.iconColor + " " + d.attributes + ">" + d.sizes + d.colors + d.fonts +
                        d.children + "<resources>" + entries + "</resources></style>";
    return Word(0) + Word(uint32_t(index.size())) + Word(uint32_t(data.size())) + index + data;
}

inline void LoadResources(ZBaseStyle& style, const std::string& bytes) {
    ZMemoryStream stream;
    stream.Write(bytes.data(), int32_t(bytes.size()));
    stream.Seek(0, ZStream::FromStart);
    style.LoadResources(stream);
}

inline void LoadStyle(ZBaseStyle& style, const Definition& d) {
    LoadResources(style, StyleFile(d));
    style.LoadStyle(nullptr);
}

} // namespace stylekit
