// zstylegen: writes the project's style files "zstyle.zrf" (the built-in definition),
// "Default.zrf" and "Silver.zrf" into a folder, embedding the three DejaVu Sans files of a font
// folder.
//
//   zstylegen <output folder> <font folder>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "core/ZException.h"
#include "io/ZStdFileStream.h"
#include "styles/generator/ZStyleDefinition.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteStyle(const std::string& path, const ZStyleLook& look, const ZStyleFonts& fonts) {
    ZStyleFileBuilder file;
    ZBuildStyleFile(look, fonts, file);
    // The file stream replaces the target only once it is complete.
    ZStdFileStream out(ZString::Copy8Bit(path.c_str()),
                       ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
    file.Write(out);
    out.Close();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zstylegen <output folder> <font folder>\n");
        return 2;
    }
    const std::string folder = argv[1], fontFolder = argv[2];
    try {
        const ZStyleFonts fonts{ReadFile(fontFolder + "/DejaVuSans.ttf"),
                                ReadFile(fontFolder + "/DejaVuSans-Bold.ttf"),
                                ReadFile(fontFolder + "/DejaVuSans-Oblique.ttf")};
        WriteStyle(folder + "/zstyle.zrf", ZDefaultLook(), fonts);
        WriteStyle(folder + "/Default.zrf", ZDefaultLook(), fonts);
        WriteStyle(folder + "/Silver.zrf", ZSilverLook(), fonts);
    } catch (const ZException& e) {
        const ZString message = e.GetMessage();
        std::string text;
        for (int32_t i = 0; i < message.GetLength(); ++i)
            text += char(message.GetChar(i));
        std::fprintf(stderr, "zstylegen: %s\n", text.c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zstylegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
