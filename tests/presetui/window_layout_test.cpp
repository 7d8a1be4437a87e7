// The preset window as it is built: its controls, texts and icons, what opening does to the
// presets file, how the list follows the selected folder and how the current preset is shown.

#include <functional>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZControlContent.h"
#include "tests/presetui/PresetWindowSupport.h"

namespace presetuitest {
namespace {

// Names, captions (or a content's text), enabled and visible of the control and its children.
void Dump(ZControl* control, int32_t depth, std::string& out) {
    std::string line(size_t(depth) * 2, ' ');
    line += Str(control->GetName());
    std::string caption = Str(control->caption);
    if (auto* content = dynamic_cast<ZControlContent*>(control))
        caption = Str(content->GetContent().GetText());
    if (!caption.empty()) line += " \"" + caption + "\"";
    if (!control->enabled) line += " disabled";
    if (!control->visible) line += " hidden";
    out += line + "\n";
    for (ZControl* child : control->GetChildren())
        Dump(child, depth + 1, out);
}

const char* Nested =
    "<Vandrelpresets>"
    "<preset name=\"T1\"/><preset name=\"T2\"/>"
    "<Directory Name=\"A\"><preset name=\"A1\"/><preset name=\"A2\"/><preset name=\"A3\"/>"
    "<preset name=\"A4\"/><preset name=\"A5\"/>"
    "<Directory Name=\"Deep\"><preset name=\"D1\"/><preset name=\"D2\"/></Directory></Directory>"
    "<Directory Name=\"B\"><preset name=\"B1\"/><preset/><preset name=\"\"/>"
    "<preset name=\"B4\"/></Directory>"
    "<Directory Name=\"Empty\"/>"
    "</Vandrelpresets>";

TEST_F(PresetWindowTest, TheWindowsControlsTextsIconsAndHelpAsBuilt) {
    Window& w = Open(Nested);
    EXPECT_EQ(Str(w.GetName()), "Vandrelpresets");
    EXPECT_EQ(Str(w.caption), "Presets");
    EXPECT_TRUE(w.isWindow);
    EXPECT_EQ(Str(w.GetHelp()),
              "<name>Preset management window</name> provides management for your presets.");
    ASSERT_NE(w.splitter, nullptr);
    EXPECT_EQ(w.GetOverlayControl(), w.splitter);
    EXPECT_EQ(w.folders->GetParent(), w.splitter);
    EXPECT_EQ(w.list->GetParent(), w.splitter);
    EXPECT_EQ(w.folders->captionType, 1);
    EXPECT_EQ(w.list->captionType, 1);
    EXPECT_TRUE(w.folders->HasOption(ZTreeControlT<PresetTree>::ShowRoot));
    EXPECT_EQ(Str(w.folders->GetHelp()),
              "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the "
              "buttons in the bottom to create, rename or delete subfolders.");
    EXPECT_EQ(Str(w.list->GetHelp()),
              "<name>Presets list</name> contains all presets available in selected folder. "
              "<control>Double-click</control> or a preset or use <control>Load</control> button to load a "
              "preset. Use buttons in the bottom of the list to perform additional changes.");
    EXPECT_EQ(w.list->itemHeight, 0);
    EXPECT_EQ(w.list->minClientSizeX, 150);
    EXPECT_EQ(w.list->minClientSizeY, 300);
    EXPECT_EQ(w.GetFocus(), w.list);

    // The nine buttons in their order, each text beside its icon, none a tab stop.
    struct Expected {
        ZControl* parent;
        const char *name, *text;
        int32_t icon;
    };
    const Expected buttons[] = {
        {w.folders, "add", "Add", 4},        {w.folders, "rename", "Rename", 38},
        {w.folders, "delete", "Delete", 5},  {w.folders, "export", "Export", 23},
        {w.folders, "import", "Import", 22}, {w.list, "load", "Load", 22},
        {w.list, "add", "Add", 4},           {w.list, "replace", "Replace", 38},
        {w.list, "delete", "Delete", 5},
    };
    std::vector<ZButton*> made;
    for (ZControl* parent : {static_cast<ZControl*>(w.folders), static_cast<ZControl*>(w.list)})
        for (ZControl* child : parent->GetChildren())
            if (auto* button = dynamic_cast<ZButton*>(child)) made.push_back(button);
    ASSERT_EQ(made.size(), std::size(buttons));
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(buttons[i].name);
        EXPECT_EQ(made[i]->GetParent(), buttons[i].parent);
        EXPECT_EQ(Str(made[i]->GetName()), buttons[i].name);
        const ZContentRef content = made[i]->GetContent();
        EXPECT_EQ(Str(content.GetText()), buttons[i].text);
        EXPECT_EQ(content.Get()->imageKind, ZContentData::StdIcon);
        EXPECT_EQ(content.Get()->image, buttons[i].icon);
        EXPECT_EQ(content.Get()->space, 1);
        EXPECT_FALSE(made[i]->tabStop);
    }
    EXPECT_EQ(made[5], w.loadButton);
    EXPECT_EQ(made[8], w.deletePresetButton);
    ASSERT_NE(w.closeBar.close, nullptr);
    EXPECT_EQ(Str(w.closeBar.close->GetName()), "closebutton");
    EXPECT_TRUE(w.closeBar.close->defaultButton);
    // Tab from the list passes over the nine buttons to the close button.
    w.BuildTabOrder();
    EXPECT_EQ(w.list->FindNextFocusable(), w.closeBar.close);

    std::string tree;
    Dump(&w, 0, tree);
    EXPECT_EQ(tree, "Vandrelpresets \"Presets\" hidden\n"
                    "  splitter\n"
                    "    tree \"Folders\"\n"
                    "      VScrollBar\n"
                    "      add \"Add\"\n"
                    "      rename \"Rename\" disabled\n"
                    "      delete \"Delete\" disabled\n"
                    "      export \"Export\"\n"
                    "      import \"Import\"\n"
                    "    listbox \"Presets\"\n"
                    "      VScrollBar disabled\n"
                    "      load \"Load\"\n"
                    "      add \"Add\"\n"
                    "      replace \"Replace\"\n"
                    "      delete \"Delete\"\n"
                    "  closebutton \"Close\"\n");
}

TEST_F(PresetWindowTest, OpeningCompressesPlainPresetsOnceAndWritesNothingElse) {
    // Plain presets: compressed and written at opening.
    Open("<Vandrelpresets><preset name=\"T1\" v=\"1\"/><Directory Name=\"A\"><preset name=\"A1\"/>"
         "</Directory></Vandrelpresets>");
    const std::string compressed = FileBytes();
    EXPECT_NE(compressed.find("compressed=\"1\""), std::string::npos);
    EXPECT_EQ(compressed.find("name=\"T1\"/>"), std::string::npos);
    // Compressed already (and laid out as another writer left it): not written.
    window.reset();
    const std::string foreign = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" +
                                compressed.substr(compressed.find("<Vandrelpresets")) + "\n\n";
    WriteFile(PresetsPath(), foreign);
    window = std::make_unique<Window>(managed.presets, nullptr);
    EXPECT_EQ(FileBytes(), foreign);
    // No file: the root alone, an empty list, and still no file.
    window.reset();
    fs::remove(PresetsPath());
    window = std::make_unique<Window>(managed.presets, nullptr);
    EXPECT_EQ(window->folders->root->GetChildCount(), 0);
    EXPECT_EQ(window->folders->selected, window->folders->root);
    EXPECT_EQ(window->list->GetItemCount(), 0);
    EXPECT_FALSE(fs::exists(PresetsPath()));
    EXPECT_FALSE(window->loadButton->enabled);
    EXPECT_FALSE(window->replaceButton->enabled);
    EXPECT_FALSE(window->deletePresetButton->enabled);
    EXPECT_FALSE(window->renameFolderButton->enabled);
    EXPECT_FALSE(window->deleteFolderButton->enabled);
    EXPECT_TRUE(window->addPresetButton->enabled);
    EXPECT_TRUE(window->exportButton->enabled);
}

TEST_F(PresetWindowTest, TheListShowsTheFoldersOwnPresetsInOrderAndFollowsTheRowPosition) {
    Window& w = Open(Nested);
    struct Case {
        std::initializer_list<const char*> folder;
        std::vector<std::string> rows;
        bool folderButtons, presetButtons;
    };
    const Case cases[] = {
        {{}, {"T1", "T2"}, false, true},
        {{"A"}, {"A1", "A2", "A3", "A4", "A5"}, true, true},
        {{"A", "Deep"}, {"D1", "D2"}, true, true},
        {{"B"}, {"B1", "Unnamed preset", "B4"}, true, true}, // the nameless one is left out
        {{"Empty"}, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.empty() ? "empty" : c.rows[0]);
        Select(Folder(c.folder));
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(w.renameFolderButton->enabled, c.folderButtons);
        EXPECT_EQ(w.deleteFolderButton->enabled, c.folderButtons);
        EXPECT_EQ(w.loadButton->enabled, c.presetButtons);
        EXPECT_EQ(w.replaceButton->enabled, c.presetButtons);
        EXPECT_EQ(w.deletePresetButton->enabled, c.presetButtons);
        EXPECT_TRUE(w.addPresetButton->enabled);
        // Each row: enabled with the list's bit, a name in font 24 with 16 added, the preset
        // itself as borrowed data; the columns as wide as the widest row + 10.
        int32_t widest = 0;
        ZBorrowedDrawer drawer(&w);
        for (int32_t i = 0; i < w.list->GetItemCount(); ++i) {
            ZListBoxItem* row = w.list->GetItem(i);
            EXPECT_EQ(row->flags, 0x24);
            EXPECT_EQ(row->content.GetTextFlags(), 24 | 16);
            EXPECT_EQ(row->userData.kind, ZItemUserData::Borrowed);
            EXPECT_EQ(static_cast<ZXmlItem*>(row->userData.data)->GetParent(), Folder(c.folder)->item);
            widest = std::max(widest, row->content.Get()->Measure(row->content, drawer.Get()).x);
        }
        EXPECT_EQ(w.list->columnWidth, widest + 10);
        EXPECT_TRUE(w.list->HasOption(ZListBox::ComputeColumnCount));
    }

    // The row position carries over when the new folder has that row, else the first row.
    Select(Folder({"A"}));
    w.list->SetSelected(4, false);
    Select(Folder({"B"}));
    EXPECT_EQ(w.list->currentItem, 0) << "the fifth row of four";
    w.list->SetSelected(1, false);
    Select(Folder({"A", "Deep"}));
    EXPECT_EQ(w.list->currentItem, 1);
    // A placement refills the list: a preset the document gained shows, the row stays.
    Folder({"A", "Deep"})->item->AddSubItem("preset")->SetAttribute("name", "D3");
    w.Place();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"D1", "D2", "D3"}));
    EXPECT_EQ(w.list->currentItem, 1);
}

TEST_F(PresetWindowTest, TheCurrentPresetIsShownAtOpeningAndAfterTheFirstStateLoadOnly) {
    // A saved state of the window standing on folder B, its last row.
    Window& first = Open(Nested);
    Select(Folder({"B"}));
    first.list->SetSelected(2, false);
    ZXmlItem state;
    state.SetName("ControlState");
    first.SaveState(state);
    window.reset();
    ZGlobalEventProcessor.ExecuteEvents();

    struct Case {
        int32_t index;
        std::initializer_list<const char*> folder; // selected at opening and after the state
        int32_t row;
    };
    // Preset order: T1 T2 | A1..A5 | D1 D2 | B1, nameless, "", B4.
    const Case cases[] = {
        {8, {"A", "Deep"}, 1}, // nested: its folder and row
        {1, {}, 1},            // directly in the root
        {10, {"B"}, -1},       // a preset the list leaves out: its folder, no row of its own
        {11, {"B"}, 1},        // listed as unnamed, after the left-out one
        {12, {"B"}, 2},        // after a left-out preset: its listed row, not its place in the folder
        {-1, {"B"}, 2},        // none: the restored folder and row stay
        {13, {"B"}, 2},        // beyond the presets: the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        managed.presets.currentPresetIndex = c.index;
        window = std::make_unique<Window>(managed.presets, nullptr);
        Window& w = *window;
        const bool preselected = c.index >= 0 && c.index < 13;
        if (preselected) {
            EXPECT_EQ(w.folders->selected, Folder(c.folder));
            if (c.row >= 0) EXPECT_EQ(w.list->currentItem, c.row);
        } else {
            EXPECT_EQ(w.folders->selected, w.folders->root);
            EXPECT_EQ(w.list->currentItem, 0);
        }
        w.LoadState(state);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(w.folders->selected, Folder(c.folder));
        if (c.row >= 0) EXPECT_EQ(w.list->currentItem, c.row);
        // A later state load keeps what it restores.
        if (preselected) {
            w.LoadState(state);
            ZGlobalEventProcessor.ExecuteEvents();
            EXPECT_EQ(w.folders->selected, Folder({"B"}));
            EXPECT_EQ(w.list->currentItem, 2);
        }
        window.reset();
        ZGlobalEventProcessor.ExecuteEvents();
    }
}

TEST_F(PresetWindowTest, TheCurrentIndexIsThePositionInPresetOrderOrNone) {
    Window& w = Open(Nested);
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(*w.GetDocumentRoot(), presets);
    ASSERT_EQ(presets.GetCount(), 13);
    for (int32_t i : {0, 7, 10, 12}) {
        w.UpdateCurrentPresetIndex(presets[i]);
        EXPECT_EQ(managed.presets.currentPresetIndex, i);
    }
    ZXmlItem other;
    other.SetName("preset");
    w.UpdateCurrentPresetIndex(&other);
    EXPECT_EQ(managed.presets.currentPresetIndex, -1);
    w.UpdateCurrentPresetIndex(Folder({"A"})->item);
    EXPECT_EQ(managed.presets.currentPresetIndex, -1) << "a folder is no preset";
}

TEST_F(PresetWindowTest, LoadRunsFromItsButtonADoubleClickAndEnterAndKeepsTheWindow) {
    Window& w = Open(Nested);
    const std::string before = FileBytes();
    auto post = [&](int32_t how) {
        ZOnClickParams click;
        click.sender = how == 1 ? static_cast<ZControl*>(w.list) : w.loadButton;
        ZOnNotifyParams enter;
        enter.sender = w.list;
        if (how == 0) w.loadButton->onClick.Post(&ZGlobalEventProcessor, click);
        if (how == 1) w.list->onLeftDoubleClick.Post(&ZGlobalEventProcessor, click);
        if (how == 2) w.list->onEnter.Post(&ZGlobalEventProcessor, enter);
        ZGlobalEventProcessor.ExecuteEvents();
    };
    // An empty list: nothing.
    Select(Folder({"Empty"}));
    for (int32_t how : {0, 1, 2})
        post(how);
    EXPECT_TRUE(managed.loaded.empty());
    EXPECT_EQ(managed.presets.currentPresetIndex, 0);

    Select(Folder({"A"}));
    const char* expected[] = {"A2", "A4", "A5"};
    const int32_t rows[] = {1, 3, 4};
    for (int32_t how : {0, 1, 2}) {
        w.list->SetSelected(rows[how], false);
        post(how);
        ASSERT_EQ(managed.loaded.size(), size_t(how + 1));
        EXPECT_NE(managed.loaded.back().find(expected[how]), std::string::npos) << how;
        EXPECT_EQ(managed.presets.currentPresetIndex, 2 + rows[how]);
        EXPECT_EQ(managed.contexts.back(), &w);
        EXPECT_EQ(w.folders->selected, Folder({"A"}));
        EXPECT_EQ(w.list->currentItem, rows[how]);
        EXPECT_EQ(w.GetModalResult(), 0);
    }
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    EXPECT_EQ(FileBytes(), before);

    // A preset the kind cannot read: the error over the window, the index as it was.
    managed.throwOnLoad = true;
    w.list->SetSelected(0, false);
    post(0);
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(Str(shown[0].message), "The preset could not be applied.");
    EXPECT_EQ(managed.presets.currentPresetIndex, 6);
    EXPECT_EQ(w.list->currentItem, 0);
}

// Stored presets are outside input: every cut and every flipped byte of a compressed body either
// loads or is shown as an error over the window; the index and the file stay as they were.
TEST_F(PresetWindowTest, DamagedCompressedPresetsAreReportedAndChangeNothing) {
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset name=\"Steps\" Count=\"40\"";
    for (int32_t i = 0; i < 32; ++i)
        body += " Item" + std::to_string(i) + "=\"0." + std::to_string(i) + "\"";
    body += " Types3=\"7\"/>\n";
    const std::string packed = Deflate(body);
    std::vector<std::string> damaged;
    for (size_t cut = 0; cut < packed.size(); cut += 3)
        damaged.push_back(packed.substr(0, cut));
    for (size_t at = 0; at < packed.size(); ++at) {
        std::string flipped = packed;
        flipped[at] = char(flipped[at] ^ 0x5A);
        damaged.push_back(flipped);
    }
    std::string library = "<Vandrelpresets>";
    for (const std::string& d : damaged)
        library += "<preset name=\"p\" compressed=\"1\">" + Hex(d) + "</preset>";
    library += "</Vandrelpresets>";
    Window& w = Open(library);
    const std::string before = FileBytes();
    ASSERT_EQ(w.list->GetItemCount(), int32_t(damaged.size()));
    int32_t errors = 0, loads = 0;
    for (int32_t row = 0; row < w.list->GetItemCount(); ++row) {
        managed.presets.currentPresetIndex = -7;
        managed.loaded.clear();
        w.list->SetSelected(row, false);
        w.list->currentItem = row;
        w.OnLoadPreset();
        const auto shown = ZDialogScript::TakeShown();
        if (managed.loaded.empty()) {
            ASSERT_EQ(shown.size(), 1u) << row;
            EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
            EXPECT_EQ(managed.presets.currentPresetIndex, -7) << row;
            ++errors;
        } else {
            EXPECT_EQ(managed.presets.currentPresetIndex, row);
            ++loads;
        }
    }
    EXPECT_GT(errors, 0);
    EXPECT_EQ(FileBytes(), before);
}

} // namespace
} // namespace presetuitest
