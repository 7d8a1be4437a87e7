#pragma once
// A window of the list style holding a list box and a tree, as a host's editor would show them:
// the same picture headless and through an X server.

#include "controls/list/ZListBox.h"
#include "controls/tree/ZTreeControl.h"
#include "tests/controls/list/ListKit.h"

struct ListWindowScene {
    explicit ListWindowScene(ZStyle& style) : window(nullptr, ZString("Lists"), ZString("Lists")) {
        window.SetStyle(&style);
        window.SetCaptionType(0); // the host's window holds the editor without a caption
        list = new ZStringListBox(&window, ZString("list"));
        list->options |= ZStringListBox::ItemChecks;
        for (const char* t : {"Sans", "Serif", "Mono", "Wide"})
            list->AddText(ZString(t));
        list->GetItem(1)->flags |= 1;
        list->GetItem(3)->flags |= 2;
        Put(*list, 4, 4, 80, 64);
        tree = new ZTreeControl(&window, ZString("tree"));
        ZTreeControlItem* root = tree->CreateRootItem();
        root->content.SetText(ZString("Banks"));
        ZTreeControlItem* warm = root->AddChild(ZString("Warm"));
        warm->AddChild(ZString("Pad"));
        root->AddChild(ZString("Cold"))->AddChild(ZString("Ice"));
        root->GetChild(1)->flags &= uint8_t(~0x10);
        Put(*tree, 88, 4, 100, 64);
    }
    static void Put(ZControl& c, int32_t x, int32_t y, int32_t w, int32_t h) {
        c.posX = x;
        c.posY = y;
        c.sizeX = w;
        c.sizeY = h;
        c.useDefaultSize = false;
    }
    // After showing: the second item current, the tree's "Pad" selected.
    void Choose() {
        list->SetSelected(2, false);
        tree->SetSelectedItem(tree->root->GetChild(0)->GetChild(0), false);
    }
    FrameWindow window;
    ZStringListBox* list;
    ZTreeControl* tree;
};

inline std::string ListWindowGolden() {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/controls/list/golden/list_window.png";
}
