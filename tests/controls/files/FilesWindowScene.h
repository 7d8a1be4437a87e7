#pragma once
// A window of the list style holding a directory tree and a file list over a fixed folder made
// in a temporary directory, as a host's editor would show them: the same picture headless and
// through an X server.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "controls/ZDirectoryTreeControl.h"
#include "controls/ZFileListBox.h"
#include "tests/controls/list/ListKit.h"
#include "tests/support/TempPattern.h"

struct FilesWindowScene {
    explicit FilesWindowScene(ZStyle& style) : window(nullptr, ZString("Files"), ZString("Files")) {
        std::string patternPattern = TempPattern("vandrel-fileswindow-XXXXXX");
        char* pattern = patternPattern.data();
        if (mkdtemp(pattern)) base = pattern;
        std::filesystem::create_directories(base + "/Drums/Kicks");
        std::filesystem::create_directories(base + "/Keys");
        for (const char* name : {"Intro.wav", "notes.txt"})
            std::ofstream(base + "/" + name) << "x";
        const ZString path = ZString::Copy8Bit(base.c_str());
        window.SetStyle(&style);
        window.SetCaptionType(0); // the host's window holds the editor without a caption
        tree = new ZDirectoryTreeControl(&window, ZString("tree"), path, false, true);
        tree->SetOption(ZDirectoryTreeControl::ShowRoot, false);
        tree->itemHeight = 18;
        Put(*tree, 4, 4, 100, 72);
        files = new ZFileListBox(&window, ZString("files"), true, true);
        files->itemHeight = 18;
        files->ReadDirectory(path, nullptr);
        Put(*files, 108, 4, 108, 72);
    }
    ~FilesWindowScene() { std::filesystem::remove_all(base); }
    static void Put(ZControl& c, int32_t x, int32_t y, int32_t w, int32_t h) {
        c.posX = x;
        c.posY = y;
        c.sizeX = w;
        c.sizeY = h;
        c.useDefaultSize = false;
    }
    // After showing: "Drums" open with "Kicks" selected, the list's second row current.
    void Choose() {
        ZDirectoryTreeDynamic* kicks = tree->FindItemByPath(ZString("Drums/Kicks"), false);
        tree->SetSelectedItem(kicks, false);
        tree->EnsureVisible(kicks);
        files->SetSelected(1, false);
    }
    std::string base;
    FrameWindow window;
    ZDirectoryTreeControl* tree;
    ZFileListBox* files;
};

inline std::string FilesWindowGolden() {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/controls/files/golden/files_window.png";
}
