// The preset window's folder and preset commands on a real presets file: what each does to the
// document, the tree, the list, the file read back and the manager.

#include <sys/stat.h>

#include "tests/presetui/PresetWindowSupport.h"

namespace presetuitest {
namespace {

// Eight presets in four folders counting the root. Preset indexes take a folder's own presets
// before those of its subfolders: Top 0, Top2 1, A1 2, A2 3, I1 4, B1 to B3 5 to 7. Positions in
// an element count presets and folders together, so B is sub-item 3 of the root but child 1 in the
// tree.
const char* Library =
    "<Vandrelpresets LastOnlineExchange=\"x\">"
    "<preset name=\"Top\"/>"
    "<Directory Name=\"A\"><preset name=\"A1\"/><Directory Name=\"Inner\"><preset name=\"I1\"/>"
    "</Directory><preset name=\"A2\"/></Directory>"
    "<preset name=\"Top2\"/>"
    "<Directory Name=\"B\"><preset name=\"B1\"/><preset name=\"B2\"/><preset name=\"B3\"/></Directory>"
    "</Vandrelpresets>";

// Checks the state right after opening, then how the list and the folder buttons follow the
// selection, and last what opening wrote to the file.
TEST_F(PresetWindowTest, OpeningBuildsTheTreeSelectsTheRootAndListsItsPresets) {
    Window& w = Open(Library);
    EXPECT_EQ(w.folders->selected, w.folders->root);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Top", "Top2"}));
    EXPECT_FALSE(w.renameFolderButton->enabled) << "the root is neither renamed nor deleted";
    EXPECT_FALSE(w.deleteFolderButton->enabled);
    EXPECT_TRUE(w.loadButton->enabled);
    Select(Folder({"A", "Inner"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"I1"}));
    EXPECT_TRUE(w.renameFolderButton->enabled);
    Select(Folder({"A"}));
    // Every preset was compressed and saved when the window opened.
    ZXmlItem file;
    ReadPresets(file);
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(file, presets);
    // 2 in the root, 2 in A, 1 in Inner and 3 in B: presets are collected through the nested
    // folders as well.
    ASSERT_EQ(presets.GetCount(), 8);
    for (ZXmlItem* p : presets)
        EXPECT_TRUE(p->HasAttribute("compressed"));
}

// Adds a folder under the root and another under the new one, checking the tree, the document and
// the file against each other.
TEST_F(PresetWindowTest, AddFolderUnderDefaultAppendsAnOpenSelectedEmptyFolderAfterTheRootsPresets) {
    Window& w = Open(Library);
    // The root already has a folder "B"; the same name is accepted and gives a second element
    // beside the first.
    ZDialogScript::AnswerTextPrompt(Z("B"));
    w.OnAddFolder();
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Str(shown[0].message), "Enter name of the new folder");
    EXPECT_EQ(Str(shown[0].text), "New folder ");
    EXPECT_EQ(
        Children(*w.GetDocumentRoot()),
        (std::vector<std::string>{"preset:Top", "Directory:A", "preset:Top2", "Directory:B", "Directory:B"}));
    // Child 2 in the tree is sub-item 4 in the document, because the tree counts folders only
    // while the element also counts the presets Top and Top2.
    PresetTree* added = w.folders->root->GetChild(2);
    EXPECT_EQ(w.folders->selected, added);
    EXPECT_EQ(added->item, w.GetDocumentRoot()->GetSubItemAt(4));
    EXPECT_TRUE(added->Flags() & PresetTree::Open);
    EXPECT_EQ(added->GetDepth(), 1);
    EXPECT_EQ(added->GetPreviousSibling(), w.folders->root->GetChild(1));
    EXPECT_TRUE(Rows().empty());
    // An empty name is taken as well, under the new folder.
    ZDialogScript::AnswerTextPrompt(ZString());
    w.OnAddFolder();
    // The second folder lands under `added` because adding a folder selects it, and new folders go
    // under the selected one.
    ASSERT_EQ(added->GetChildCount(), 1);
    EXPECT_EQ(added->GetChild(0)->GetDepth(), 2);
    ZXmlItem file;
    ReadPresets(file);
    EXPECT_EQ(Children(file), Children(*w.GetDocumentRoot()));
    EXPECT_EQ(Children(*file.GetSubItemAt(4)), (std::vector<std::string>{"Directory:"}));
}

// Renames A, deletes its subfolder and then A itself, checking after each step where the selection
// goes and what the list shows.
TEST_F(PresetWindowTest, RenameKeepsTheSelectionAndDeleteTakesTheWholeFolderAndSelectsItsParent) {
    Window& w = Open(Library);
    // The node is kept by pointer across the rename and the first deletion, which works only as
    // long as the tree changes nodes in place and does not rebuild them.
    PresetTree* a = Folder({"A"});
    Select(a);
    ZDialogScript::AnswerTextPrompt(Z("Renamed"));
    w.OnRenameFolder();
    EXPECT_EQ(Str(ZDialogScript::TakeShown().at(0).text), "A") << "the current name is offered";
    EXPECT_EQ(w.folders->selected, a);
    EXPECT_EQ(Str(a->name), "Renamed");
    EXPECT_EQ(Str(a->GetText()), "Renamed");

    // The path has to use the new name, since folders are looked up by name.
    Select(Folder({"Renamed", "Inner"}));
    ZDialogScript::AnswerQuestion(true);
    w.OnDeleteFolder();
    EXPECT_EQ(w.folders->selected, a);
    EXPECT_EQ(a->GetChildCount(), 0);
    // The list must already show the parent's presets, without a further Select.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A1", "A2"}));

    Select(a);
    ZDialogScript::AnswerQuestion(true);
    // `a` is not used after this, because its folder has been deleted.
    w.OnDeleteFolder();
    EXPECT_EQ(w.folders->selected, w.folders->root);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Top", "Top2"}));
    ZXmlItem file;
    ReadPresets(file);
    EXPECT_EQ(Children(file), (std::vector<std::string>{"preset:Top", "preset:Top2", "Directory:B"}));
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(file, presets);
    // Of the eight presets, A1, A2 and I1 went with the folder.
    EXPECT_EQ(presets.GetCount(), 5);
}

// Runs each command that asks something, with the refusing answer queued beforehand, and compares
// the file, the folder, the list and the window's result with the state before.
TEST_F(PresetWindowTest, CancelledPromptsAndNoAnswersLeaveTheFileByteForByte) {
    struct Case {
        const char* what;
        std::function<void(Window&)> run;
    };
    // The comma puts queuing the answer and running the command into one expression. The order
    // counts: the answer has to be waiting when the command asks.
    const std::vector<Case> cases = {
        {"add folder", [](Window& w) { ZDialogScript::CancelTextPrompt(), w.OnAddFolder(); }},
        {"rename", [](Window& w) { ZDialogScript::CancelTextPrompt(), w.OnRenameFolder(); }},
        {"delete folder", [](Window& w) { ZDialogScript::AnswerQuestion(false), w.OnDeleteFolder(); }},
        {"delete preset", [](Window& w) { ZDialogScript::AnswerQuestion(false), w.OnDeletePreset(); }},
        {"replace", [](Window& w) { ZDialogScript::AnswerQuestion(false), w.OnReplacePreset(); }},
        {"add preset", [](Window& w) { ZDialogScript::CancelTextPrompt(), w.OnAddPreset(); }},
        {"import dialog", [](Window& w) { ZDialogScript::CancelFileDialog(), w.OnImportFolder(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closes the previous case's window before Open writes the file anew, so no case sees what
        // another one left.
        window.reset();
        Window& w = Open(Library);
        Select(Folder({"B"}));
        // Gives the preset commands a target, B2, so that it is the refusal that stops them and
        // not the lack of a current row.
        w.list->currentItem = 1;
        // Read after Open, because opening compresses the presets and rewrites the file.
        const std::string before = FileBytes();
        // A copy of the names and not of pointers, so it stays valid whatever the command does to
        // the elements.
        const std::vector<std::string> children = Children(*Folder({"B"})->item);
        c.run(w);
        EXPECT_EQ(FileBytes(), before);
        EXPECT_EQ(Children(*Folder({"B"})->item), children);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"B1", "B2", "B3"}));
        EXPECT_EQ(w.GetModalResult(), 0) << "the window stays";
    }
}

// Adds to a subfolder and follows the new preset through the prompt, the document, the manager's
// index and the file, down to the state it holds.
TEST_F(PresetWindowTest, AddPresetOffersTheNextNumberListsItLastCompressedAndClosesTheWindow) {
    Window& w = Open(Library);
    Select(Folder({"B"}));
    // The save hook writes this state into the preset; 0.5 is looked for in the file at the end.
    managed.state.SetAttribute("level", "0.5");
    ZDialogScript::AnswerTextPrompt(Z("Mine"));
    w.OnAddPreset();
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    // The number comes from the selected folder, which holds three presets, and not from the eight
    // of the whole library.
    EXPECT_EQ(Str(shown[0].text), "Preset 4");
    EXPECT_EQ(w.GetModalResult(), 2);
    ZXmlItem* b = Folder({"B"})->item;
    ASSERT_EQ(b->GetSubItemCount(), 4);
    ZXmlItem* added = b->GetSubItemAt(3);
    EXPECT_TRUE(added->HasAttribute("compressed"));
    EXPECT_EQ(managed.presets.currentPresetIndex, 8) << "after the 5 of the root and A, then B1..B3";
    ZXmlItem file;
    ReadPresets(file);
    // The outer index is folder B in the root, the inner one the preset appended after B1 to B3.
    ZXmlItem* stored = file.GetSubItemAt(3)->GetSubItemAt(3);
    ASSERT_TRUE(stored->HasAttribute("name"));
    // The name can be read from the stored element without expanding it, which lets a list show
    // names of compressed presets.
    EXPECT_EQ(Str(stored->GetAttribute()), "Mine");
    ZXmlItem plain;
    ZPresetManagerBase::GetPresetContent(*stored, plain);
    EXPECT_EQ(Str(plain.GetAttribute(Z("level"), ZString())), "0.5");
}

// With prompting off, the preset is stored without a name and uncompressed, so the file can be
// compared as plain text.
TEST_F(PresetWindowTest, AKindWithoutNamesAddsAPlainPresetWithoutAsking) {
    managed.prompt = false;
    Window& w = Open("<Vandrelpresets/>");
    managed.state.SetAttribute("Color0", "FF0000FF");
    w.OnAddPreset();
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    ZXmlItem file;
    ReadPresets(file);
    EXPECT_EQ(Compact(file), "<Vandrelpresets><preset Color0=\"FF0000FF\"/></Vandrelpresets>");
}

// The hook fails after the name has been given, when the new element may already exist, so the
// command has to take it out again and leave the file alone.
TEST_F(PresetWindowTest, AThrowingSaveHookLeavesNoEmptyPresetBehind) {
    Window& w = Open(Library);
    const std::string before = FileBytes();
    managed.throwOnSave = true;
    ZDialogScript::AnswerTextPrompt(Z("X"));
    w.OnAddPreset();
    auto shown = ZDialogScript::TakeShown();
    // The name prompt comes first and the error box second.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(Str(shown[1].message), "The state could not be written.");
    EXPECT_EQ(Str(shown[1].caption), "Error");
    // The root's original four children: Top, A, Top2 and B.
    EXPECT_EQ(Children(*w.GetDocumentRoot()).size(), 4u);
    EXPECT_EQ(FileBytes(), before);
}

// First replaces B2 and reads it back, then loads I1 through the same window and checks that this
// leaves the window open and the file as it was.
TEST_F(PresetWindowTest, ReplaceKeepsNameAndPlaceAndLoadNeitherClosesNorWrites) {
    Window& w = Open(Library);
    Select(Folder({"B"}));
    w.list->currentItem = 1;
    managed.state.SetAttribute("level", "0.25");
    ZDialogScript::AnswerQuestion(true);
    w.OnReplacePreset();
    EXPECT_EQ(w.GetModalResult(), 2);
    // B's presets start at index 5, so row 1 is 6.
    EXPECT_EQ(managed.presets.currentPresetIndex, 6);
    ZXmlItem file;
    ReadPresets(file);
    ZXmlItem* b = file.GetSubItemAt(3);
    EXPECT_EQ(Children(*b), (std::vector<std::string>{"preset:B1", "preset:B2", "preset:B3"}));
    ZXmlItem plain;
    ZPresetManagerBase::GetPresetContent(*b->GetSubItemAt(1), plain);
    EXPECT_EQ(Str(plain.GetAttribute(Z("level"), ZString())), "0.25");

    // Clears the 2 left by "Replace"; otherwise the later check for 0 could not tell what loading
    // did.
    w.SetModalResult(0);
    const std::string before = FileBytes();
    Select(Folder({"A", "Inner"}));
    // No row is set here: selecting the folder is enough to give the command its preset, the only
    // one in Inner.
    w.OnLoadPreset();
    ASSERT_EQ(managed.loaded.size(), 1u);
    // The hook gets the expanded preset, without the "compressed" attribute that the stored
    // element carries.
    EXPECT_EQ(managed.loaded[0], "<preset name=\"I1\"/>");
    EXPECT_EQ(managed.presets.currentPresetIndex, 4) << "Top, Top2, A1, A2, then I1";
    EXPECT_EQ(w.GetModalResult(), 0);
    EXPECT_EQ(FileBytes(), before);
}

// Adds through the manager and not through the window's command; the open window has to pick up
// the change and keep its selection.
TEST_F(PresetWindowTest, APresetAddedThroughTheMenuWhileTheWindowIsOpenIsListed) {
    Window& w = Open(Library);
    ZDialogScript::AnswerTextPrompt(Z("From menu"));
    ASSERT_TRUE(managed.presets.AddNewPreset());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Top", "Top2", "From menu"}));
    EXPECT_EQ(w.folders->selected, w.folders->root);
}

// When saving fails, the deletion stays in the document in memory. The tree and the list must
// therefore already have let go of the deleted elements when the error appears, or they would read
// freed memory.
TEST_F(PresetWindowTest, AFailedSaveShowsTheErrorWithTreeAndListOffTheDeletedElements) {
    Window& w = Open(Library);
    // The file's place taken by a folder: the save cannot rename its new file over it.
    fs::remove(PresetsPath());
    // Done after Open, which needs the real file. The inner "blocker" keeps the folder from being
    // empty, so a plain remove could not clear it away either.
    fs::create_directories(PresetsPath() / "blocker");
    Select(Folder({"A", "Inner"}));
    ZDialogScript::AnswerQuestion(true);
    w.OnDeleteFolder();
    auto shown = ZDialogScript::TakeShown();
    // The question comes first, then the error from the save.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(w.folders->selected, Folder({"A"}));
    EXPECT_EQ(Folder({"A"})->GetChildCount(), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A1", "A2"}));
    // Every row's element is still the document's (ASan reads them).
    for (int32_t i = 0; i < w.list->GetItemCount(); ++i)
        EXPECT_EQ(static_cast<ZXmlItem*>(w.list->GetItem(i)->userData.data)->GetParent(),
                  Folder({"A"})->item);

    // Row 1 is A2. The second round repeats the check for a deleted preset in place of a folder.
    w.list->currentItem = 1;
    ZDialogScript::AnswerQuestion(true);
    w.OnDeletePreset();
    EXPECT_EQ(ZDialogScript::TakeShown().back().kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A1"}));
    // Has the tree and the list go over their contents once more, now that elements they showed
    // have been deleted.
    w.folders->Actualise();
    w.Actualise();
}

// Saves the state of a tree whose folders are all open and loads it into a new window on the same
// file, to show how folders are matched by name.
TEST_F(PresetWindowTest, ASavedTreeStateOpensOnlyTheSavedFoldersByTheirFirstNamesake) {
    // "Same" and "same" differ only in case and count as one name; the third folder has none. Each
    // holds a subfolder, so being open or closed means something for it.
    const char* twins = "<Vandrelpresets><Directory Name=\"Same\"><Directory Name=\"x\"/></Directory>"
                        "<Directory Name=\"same\"><Directory Name=\"y\"/></Directory>"
                        "<Directory Name=\"\"><Directory Name=\"z\"/></Directory></Vandrelpresets>";
    Window& w = Open(twins);
    // Without a saved state every folder is open, as built.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(w.folders->root->GetChild(i)->Flags() & PresetTree::Open) << i;
    ZXmlItem state;
    ASSERT_TRUE(w.folders->SaveState(state));
    // The saved state names the open folders; the nameless one is left out.
    int32_t items = 0;
    // Adds 1 for each direct sub-element called "item" and 0 for others.
    for (ZXmlItem* sub : state.GetSubItems())
        items += Str(sub->Name()) == "item";
    // Both namesakes are written, yet on loading both lead to the first folder, which is why the
    // second stays closed below.
    EXPECT_EQ(items, 2);

    window.reset();
    Window& again = Open(twins);
    again.folders->LoadState(state);
    // The flags are checked only after the queued events have run, so work that loading leaves to
    // the event queue is included.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(again.folders->root->Flags() & PresetTree::Open);
    EXPECT_TRUE(again.folders->root->GetChild(0)->Flags() & PresetTree::Open);
    EXPECT_FALSE(again.folders->root->GetChild(1)->Flags() & PresetTree::Open) << "the second namesake";
    EXPECT_FALSE(again.folders->root->GetChild(2)->Flags() & PresetTree::Open) << "no name, not saved";
}

// The constructor has to throw, so that no window object comes into being over a document that
// could not be read.
TEST_F(PresetWindowTest, AnUnreadableFileOpensNoWindow) {
    // The text breaks off inside a tag. The window is then built directly, because Open would
    // write a file of its own first.
    WritePresets("<Vandrelpresets><preset");
    EXPECT_THROW(Window(managed.presets, nullptr), ZException);
}

} // namespace
} // namespace presetuitest
