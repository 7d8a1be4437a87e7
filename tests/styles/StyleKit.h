/*
 * Builds whole style files in memory from strings, so that a test can change one part and see how
 * loading reacts. A Definition holds the XML fragments and the resources, StyleFile joins them
 * into the bytes of a file, and LoadStyle feeds those through a memory stream into a style.
 * Textured fills a Definition from a map of items that a test may edit first. Message turns the
 * exception of a failed load into text to compare. XML fragments are inserted as they stand,
 * without escaping.
 */
#pragma once
// Small style files for the style tests: a definition with the required keys, the fonts and the
// cursors, TGA pictures made here and DejaVu Sans read from the system as the embedded font.

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "styles/ZBaseStyle.h"

namespace stylekit {

// Lowest byte first, whatever the machine: 300 becomes 2C 01 00 00.
inline std::string Word(uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// The bytes are read as a C string, so the text has to end with a zero byte and is cut at the
// first one.
inline std::string Text(const ZString& text) {
    ZBuffer bytes = text.ToUTF8(true);
    return reinterpret_cast<const char*>(bytes.GetData());
}

// An empty result means that no ZException came, or one without text. Exceptions of other types
// pass through to the caller.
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
    // The header has 18 bytes; fields not set below stay zero, which means no id text and no color
    // map.
    std::string t(18, '\0');
    t[2] = 2;
    // Sizes are stored low byte first: a width of 300 gives 2C 01.
    t[12] = char(width), t[13] = char(width >> 8), t[14] = char(height), t[15] = char(height >> 8);
    // 32 bits per pixel; in the second value the 8 is the number of alpha bits and the 0x20 bit
    // puts the first row at the top.
    t[16] = 32, t[17] = 0x28;
    // TGA keeps a pixel as blue, green, red, alpha, so the parameters are written in another order
    // than they are passed.
    for (int32_t i = 0; i < width * height; ++i)
        t += std::string{char(b), char(g), char(r), char(a)};
    return t;
}

// A file that can't be opened gives an empty string. Where the system font is missing, the font
// resource is therefore empty and the trouble shows up later, at loading.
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
// The seven fonts share the one resource "font", so leaving that resource out breaks all of them
// at once.
const std::string Fonts =
    "<fonts><normal id=\"font\"/><bold id=\"font\"/><italic id=\"font\"/><small id=\"font\"/>"
    "<large1 id=\"font\"/><large2 id=\"font\"/><large3 id=\"font\"/></fonts>";

// The font and the 14 cursors every style file needs, less those named in skip.
inline std::vector<Resource> RequiredResources(const std::string& skip = "") {
    // skip is compared with the full id, for example "cursor" plus the cursor's name; a text that
    // matches no id leaves the list complete.
    std::vector<Resource> list;
    if (skip != "font") list.push_back({"font", FileBytes(DejaVuPath)});
    for (int32_t i = 0; i < ZStdCursorCount; ++i) {
        std::string id = "cursor" + Text(ZStdCursorName(i));
        if (id != skip) list.push_back({id, Tga(2, 2, 0, 0, 0, 255)});
    }
    return list;
}

// The defaults make up the base keys, so a test overrides the one field it is about. Emptying
// iconColor, for example, drops that attribute from the file. Each new Definition reads the font
// file again.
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
        // The offset is the length of the data before this resource is appended, counted from the
        // start of the data block and not of the file. Resources of 10 and 4 bytes get offsets 0
        // and 10.
        entries += "<resource id=\"" + r.id + "\" offset=\"" + std::to_string(data.size()) + "\" size=\"" +
                   std::to_string(r.bytes.size()) + "\" " + r.extra + "/>";
        data += r.bytes;
    }
    std::string index = "<style " + d.iconColor + " " + d.attributes + ">" + d.sizes + d.colors + d.fonts +
                        d.children + "<resources>" + entries + "</resources></style>";
    // Three words come first: zero, the index length and the data length. The index thus starts at
    // byte 12 and the data right behind it, so both lengths must be the exact byte counts.
    return Word(0) + Word(uint32_t(index.size())) + Word(uint32_t(data.size())) + index + data;
}

inline void LoadResources(ZBaseStyle& style, const std::string& bytes) {
    ZMemoryStream stream;
    stream.Write(bytes.data(), int32_t(bytes.size()));
    // Writing leaves the position at the end; without going back the style would find nothing to
    // read.
    stream.Seek(0, ZStream::FromStart);
    style.LoadResources(stream);
}

inline void LoadStyle(ZBaseStyle& style, const Definition& d) {
    // The resources go in first, because the definition that LoadStyle works from arrives with
    // them.
    LoadResources(style, StyleFile(d));
    style.LoadStyle(nullptr);
}

} // namespace stylekit

namespace stylekit {

// An element item: the given attributes and inner items, by default only a "normal" state.
inline std::string El(const std::string& name, const std::string& attributes = "",
                      const std::string& inner = "<normal/>") {
    // Empty attributes leave a space before the bracket, which XML allows. Pass an empty inner
    // text to get an element without a state.
    return "<" + name + " " + attributes + ">" + inner + "</" + name + ">";
}

// The three captions have different heights, 10, 20 and 30, so a result shows which of them was
// used. The inner text follows the captions and serves items that need more, such as the menu's
// selectors.
inline std::string CaptionElement(const std::string& name, const std::string& inner = "") {
    return "<" + name + ">" + El("image") + El("smallcaption", "captionheight=\"10\"") +
           El("normalcaption", "captionheight=\"20\"") + El("largecaption", "captionheight=\"30\"") + inner +
           "</" + name + ">";
}

// Every item of the textured part, each with its least content; a test replaces entries.
inline std::map<std::string, std::string> TexturedItems() {
    // The map is returned by value, so a test edits its own copy. Setting an entry to an empty
    // string removes that item from the file.
    const std::string check = El("image") + El("on") + El("off") + El("grayed");
    const std::string value = El("image") + El("selector");
    std::map<std::string, std::string> items = {
        {"window", CaptionElement("window")},
        {"panel", CaptionElement("panel")},
        {"control", CaptionElement("control")},
        {"edit", CaptionElement("edit")},
        {"menu", CaptionElement("menu", El("selector") + El("selecteditem"))},
        {"button", "<button>" + El("image") + "</button>"},
        {"captionbutton", "<captionbutton>" + El("image") + "</captionbutton>"},
        {"checkbox", "<checkbox>" + check + "</checkbox>"},
        {"tracker", "<tracker>" + value + "</tracker>"},
        {"progressbar", "<progressbar>" + value + "</progressbar>"},
        {"rotator", "<rotator/>"},
        {"knob", "<knob/>"},
        {"hscrollbar", "<hscrollbar arrowsize=\"12\">" + El("image") + El("locator") + "</hscrollbar>"},
        {"vscrollbar", "<vscrollbar arrowsize=\"12\">" + El("image") + El("locator") + "</vscrollbar>"},
        {"tabset", "<tabset>" + El("image") + El("item") + El("selecteditem") + "</tabset>"},
        {"menubar", "<menubar>" + El("image") + El("item") + El("selecteditem") + "</menubar>"},
        {"controlcheckbox", "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"grayed\"/>"},
        {"listcontrol", "<listcontrol>" + El("selector") + El("selecteditem") + "</listcontrol>"},
        {"treecontrol", "<treecontrol/>"},
        {"splitter", "<splitter>" + El("vimage") + El("himage") + "</splitter>"},
    };
    return items;
}

inline std::string Join(const std::map<std::string, std::string>& items) {
    std::string all;
    // A map runs in key order, so the items appear alphabetically, button before captionbutton,
    // and not in the order they are listed above.
    for (const auto& [name, xml] : items)
        all += xml;
    return all;
}

// A textured definition: the base keys plus the items.
inline Definition Textured(const std::map<std::string, std::string>& items = TexturedItems(),
                           const std::string& attributes = "") {
    Definition d;
    d.attributes = attributes;
    d.children = Join(items);
    return d;
}

// An XML item parsed from text.
inline void ParseItem(ZXmlItem& item, const std::string& xml) {
    ZMemoryStream stream;
    stream.Write(xml.data(), int32_t(xml.size()));
    // The stream stands at its end after the write and is rewound so that the parser sees the
    // text.
    stream.Seek(0, ZStream::FromStart);
    item.LoadFromStream(stream);
}

} // namespace stylekit
