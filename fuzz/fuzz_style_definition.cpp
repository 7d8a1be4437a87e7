// A textured style's definition: the input is the style's index without its resource list, which
// the target puts before the last closing tag; the resources are the font, the cursors and four
// pictures ("pic", "big", "knob", "on"). The style reads the definition as a style file's load
// does.

#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "styles/ZTexturedStyle.h"
#include "tests/styles/StyleKit.h"

namespace {

struct Block {
    std::string entries;
    std::string data;
};

const Block& Resources() {
    static const Block block = [] {
        std::vector<stylekit::Resource> list = stylekit::RequiredResources();
        list.push_back({"pic", stylekit::Tga(4, 3, 200, 100, 50, 255)});
        list.push_back({"big", stylekit::Tga(40, 30, 1, 2, 3, 255)});
        list.push_back({"knob", stylekit::Tga(30, 40, 1, 2, 3, 255)});
        list.push_back({"on", stylekit::Tga(7, 7, 1, 2, 3, 255)});
        Block b;
        for (const stylekit::Resource& r : list) {
            b.entries += "<resource id=\"" + r.id + "\" offset=\"" + std::to_string(b.data.size()) +
                         "\" size=\"" + std::to_string(r.bytes.size()) + "\"/>";
            b.data += r.bytes;
        }
        b.entries = "<resources>" + b.entries + "</resources>";
        return b;
    }();
    return block;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Block& block = Resources();
    std::string index(reinterpret_cast<const char*>(data), size);
    const size_t close = index.rfind("</");
    index.insert(close == std::string::npos ? index.size() : close, block.entries);
    const std::string file = stylekit::Word(0) + stylekit::Word(uint32_t(index.size())) +
                             stylekit::Word(uint32_t(block.data.size())) + index + block.data;
    ZTexturedStyle style;
    fuzz::Quietly([&] {
        stylekit::LoadResources(style, file);
        style.LoadStyle(nullptr);
    });
    return 0;
}
