#pragma once
// The definition the wizard's pictures are taken of (golden pages, the X11 run): the project's own
// top and left pictures, a licence and every optional page, packed into a library with the packer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "installer/ZLargeResourceLibrary.h"
#include "io/ZStdFileStream.h"

namespace wizardpictures {

namespace fs = std::filesystem;

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Packs the definition (single quotes stand for double ones) with the source files (names below
// the source folder, contents) into folder/lib.dat and opens the library on its own file stream.
inline void Pack(std::string xml, const std::vector<std::pair<std::string, std::string>>& files,
                 const fs::path& folder, ZLargeResourceLibrary& library) {
    for (char& c : xml)
        if (c == '\'') c = '"';
    const fs::path src = folder / "src";
    fs::create_directories(src);
    for (const auto& [name, content] : files)
        std::ofstream(src / name, std::ios::binary) << content;
    std::ofstream(folder / "template.xml") << xml;
    const fs::path out = folder / "lib.dat";
    const std::string command = std::string("'") + VANDREL_PACK + "' library 7 '" +
                                (folder / "template.xml").string() + "' '" + src.string() + "' '" +
                                out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    library.GetFileStream().Open(ZString::Copy8Bit(out.string().c_str()), ZStdFileStream::OpenRead);
    library.Open(&library.GetFileStream());
}

#ifdef VANDREL_INSTALLER_IMAGES_DIR
// The pictures and the licence, with the children of "install" given.
inline void PackWithPictures(const std::string& body, const fs::path& folder,
                             ZLargeResourceLibrary& library) {
    const std::string images = VANDREL_INSTALLER_IMAGES_DIR;
    Pack("<install name='Vandrel' updateaddress='http://127.0.0.1/'><topimage source='top.tga'/>"
         "<leftimage source='left.tga'/>" +
             body + "</install>",
         {{"top.tga", ReadFile(images + "/top.tga")},
          {"left.tga", ReadFile(images + "/left.tga")},
          {"licence.txt", "Licence agreement\n\n1. You may use this software on any number of "
                          "computers you own.\n2. You may not sell it on.\n"}},
         folder, library);
}
#endif

// Every optional page; the folders are not there, so the directory page proposes the defaults as
// they stand.
inline std::string EveryPage() {
    const std::string directory = "/opt/Orvanel/Vandrel";
    return "<onstart><info type='introduction'/><execute destination='/nowhere'>Show the &lt;b&gt;release "
           "notes&lt;/b&gt;</execute></onstart><licence source='licence.txt'/>"
           "<configuration id='full' name='Complete'>Every component, with the presets and the "
           "manual.</configuration>"
           "<configuration id='lean' name='Plug-in only'>Only the plug-in files.</configuration>"
           "<files name='Plug-in' destination='{app}/vst'>The effect for hosts that load VST 2.4 "
           "plug-ins.</files>"
           "<files name='Presets' configurations='full' destination='{data}/presets'>Ready-made "
           "settings.</files>"
           "<files name='Manual' configurations='full' destination='{data}/manual'>The manual in "
           "HTML.</files>"
           "<directory id='app' name='Plug-in folder' default='" +
           directory +
           "/vst'>Where hosts look for plug-ins.</directory><directory id='data' name='Data folder' "
           "default='" +
           directory +
           "/data'>Presets, styles and the manual.</directory>"
           "<onsuccess><info type='success'/></onsuccess><onabort><info type='abort'/></onabort>"
           "<onerror><info type='error'/></onerror>";
}

} // namespace wizardpictures
