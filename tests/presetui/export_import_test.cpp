// Exporting a folder of the preset window to a file of its own and importing such a file (or a
// whole presets file) into a folder.

#include "tests/presetui/PresetWindowSupport.h"

namespace presetuitest {
namespace {

// The tests address these elements by position: below the root, Top is 0, A is 1, B is 2 and Empty
// is 3; inside A, Inner is 1. Inserting an element shifts these indices.
const char* Library =
    "<Vandrelpresets LastOnlineExchange=\"x\" ExchangeIndex=\"3\">"
    "<preset name=\"Top\"/>"
    "<Directory Name=\"A\"><preset name=\"A1\"/><Directory Name=\"Inner\"><preset name=\"I1\"/>"
    "</Directory><preset name=\"A2\"/></Directory>"
    "<Directory Name=\"B\"><preset name=\"B1\"/></Directory>"
    "<Directory Name=\"Empty\"/>"
    "</Vandrelpresets>";

class ExportImportTest : public PresetWindowTest {
protected:
    std::string ExportPath(const char* name) { return (data_ / name).string(); }
    // The export works on the selected folder, so the selection comes first. The file dialog runs
    // inside the call, so its answer must already be queued.
    void Export(PresetTree* folder, const std::string& path) {
        Select(folder);
        ZDialogScript::AnswerFileDialog(Z(path));
        window->OnExportFolder();
    }
    // Queues an answer for the file dialog and one for the question. If the file is refused before
    // the question, the second answer stays queued and the caller has to clear it.
    void Import(PresetTree* folder, const std::string& path, bool yes = true) {
        Select(folder);
        ZDialogScript::AnswerFileDialog(Z(path));
        ZDialogScript::AnswerQuestion(yes);
        window->OnImportFolder();
    }
    // After an import: every folder open, the root selected, each node on an element of the
    // document (ASan reads them).
    void ExpectFreshTree() {
        EXPECT_EQ(window->folders->selected, window->folders->root);
        // The lambda calls itself, so it needs a named std::function captured by reference.
        std::function<void(PresetTree*)> walk = [&](PresetTree* node) {
            EXPECT_TRUE(node->Flags() & PresetTree::Open);
            for (int32_t i = 0; i < node->GetChildCount(); ++i) {
                PresetTree* child = node->GetChild(i);
                // A node left on an element of the replaced content would fail here, since its
                // parent would not be the element of the node above.
                EXPECT_EQ(child->item->GetParent(), node->item);
                EXPECT_EQ(Str(child->item->GetAttribute(Z("Name"), ZString())), Str(child->name));
                walk(child);
            }
        };
        walk(window->folders->root);
    }
};

TEST_F(ExportImportTest, AFolderExportsAsItsOwnElementAndTheRootAsTheWholeDocument) {
    Window& w = Open(Library);
    Export(Folder({"A"}), ExportPath("a.zpresets"));
    const auto dialogs = ZDialogScript::TakeFileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(Str(dialogs[0].name), "ExportPresets");
    EXPECT_EQ(Str(dialogs[0].caption), "Export preset directory");
    EXPECT_TRUE(dialogs[0].save);
    ASSERT_EQ(dialogs[0].filters.size(), 1u);
    EXPECT_EQ(Str(dialogs[0].filters[0].first), "Preset directories");
    EXPECT_EQ(Str(dialogs[0].filters[0].second), "zpresets");
    const std::string a = ReadFile(ExportPath("a.zpresets"));
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // file begins with the declaration.
    EXPECT_EQ(a.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    ZXmlItem exported;
    Parse(exported, a);
    EXPECT_EQ(Compact(exported), Compact(*Folder({"A"})->item));
    EXPECT_EQ(Children(exported), (std::vector<std::string>{"preset:A1", "Directory:Inner", "preset:A2"}));

    // Taken after the first export and compared after the second, to show that exporting the root
    // leaves the presets file as it was.
    const std::string before = FileBytes();
    Export(w.folders->root, ExportPath("all.zpresets"));
    ZXmlItem all;
    Parse(all, ReadFile(ExportPath("all.zpresets")));
    EXPECT_EQ(Compact(all), Compact(*w.GetDocumentRoot()));
    // The root's own attributes go into the export too, not only its children.
    EXPECT_EQ(Str(all.GetAttribute(Z("LastOnlineExchange"), ZString())), "x");
    EXPECT_EQ(FileBytes(), before) << "exporting writes nothing else";
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
}

TEST_F(ExportImportTest, ImportReplacesTheFolderContentKeepsItsNameAndRebuildsTheTree) {
    Open(Library);
    Export(Folder({"A"}), ExportPath("a.zpresets"));
    Import(Folder({"B"}), ExportPath("a.zpresets"));
    const auto dialogs = ZDialogScript::TakeFileDialogs();
    // The record holds the export dialog first and the import dialog second. Both use the same
    // dialog name, though their captions and modes differ.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(Str(dialogs[1].caption), "Import preset directory");
    EXPECT_FALSE(dialogs[1].save);
    EXPECT_EQ(Str(dialogs[1].name), "ExportPresets");
    ExpectFreshTree();
    // The root is selected after the import, so the list shows the one preset directly below it,
    // not the content of B.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Top"}));
    ASSERT_NE(Folder({"B", "Inner"}), nullptr);
    ZXmlItem file;
    ReadPresets(file);
    ZXmlItem* b = file.GetSubItemAt(2);
    EXPECT_EQ(Str(b->GetAttribute(Z("Name"), ZString())), "B");
    EXPECT_EQ(Children(*b), (std::vector<std::string>{"preset:A1", "Directory:Inner", "preset:A2"}));
    // Inner now exists under both A and B with equal content: the import copied it in and A kept
    // its own.
    EXPECT_EQ(Compact(*b->GetSubItemAt(1)), Compact(*file.GetSubItemAt(1)->GetSubItemAt(1)));

    // An empty folder's export empties the target.
    Export(Folder({"Empty"}), ExportPath("empty.zpresets"));
    Import(Folder({"B"}), ExportPath("empty.zpresets"));
    // Checked first in the window's document and then in the file, so an emptied folder must also
    // have been saved.
    EXPECT_EQ(Folder({"B"})->item->GetSubItemCount(), 0);
    ReadPresets(file);
    EXPECT_EQ(file.GetSubItemAt(2)->GetSubItemCount(), 0);
}

// Only the children of the imported root are taken over. Its element name OtherPresets and its
// LastOnlineExchange "y" are dropped, while the library keeps "x" and "3".
TEST_F(ExportImportTest, AWholePresetsFileIntoDefaultReplacesTheLibraryAndKeepsTheRootsAttributes) {
    Window& w = Open(Library);
    // Plain named presets from outside are stored compressed.
    WriteFile(ExportPath("other.xml"),
              "<OtherPresets LastOnlineExchange=\"y\"><preset name=\"New\" level=\"1\"/>"
              "<Directory Name=\"D\"><preset name=\"N2\"><Sub/></preset></Directory>"
              "</OtherPresets>");
    Import(w.folders->root, ExportPath("other.xml"));
    ExpectFreshTree();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"New"}));
    ZXmlItem file;
    ReadPresets(file);
    EXPECT_EQ(Str(file.Name()), "Vandrelpresets");
    EXPECT_EQ(Str(file.GetAttribute(Z("LastOnlineExchange"), ZString())), "x");
    EXPECT_EQ(Str(file.GetAttribute(Z("ExchangeIndex"), ZString())), "3");
    EXPECT_EQ(Children(file), (std::vector<std::string>{"preset:New", "Directory:D"}));
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(file, presets);
    // Two presets are expected because the collection also goes into folders: New at the top and
    // N2 inside D.
    ASSERT_EQ(presets.GetCount(), 2);
    for (ZXmlItem* p : presets)
        EXPECT_TRUE(p->HasAttribute("compressed"));
    ZXmlItem plain;
    // The stored form is compressed, so the level is read from the expanded copy to show that the
    // content survived.
    ZPresetManagerBase::GetPresetContent(*presets[0], plain);
    EXPECT_EQ(Str(plain.GetAttribute(Z("level"), ZString())), "1");
}

TEST_F(ExportImportTest, RefusedOrBadFilesChangeNothing) {
    std::string deep;
    for (int i = 0; i < 65; ++i)
        deep += "<Directory Name=\"d\">";
    for (int i = 0; i < 65; ++i)
        deep += "</Directory>";
    struct Case {
        const char* what;
        std::string content; // empty: no such file
        bool yes;
        const char* error; // null: no error box
    };
    // An empty expected message still demands an error box but leaves its wording open. In the
    // last case the markup around the blanks is 25 characters, so 64 MiB less 24 blanks makes a
    // file exactly one byte over 64 MiB.
    const std::vector<Case> cases = {
        {"answered no", "<R><preset name=\"x\"/></R>", false, nullptr},
        {"not XML", "this is not XML", true, ""},
        {"missing file", "", true, ""},
        {"folder without Name", "<R><Directory Name=\"ok\"/><Directory><preset name=\"x\"/></Directory></R>",
         true, "Could not find required attribute (Name)."},
        {"65 folder levels", "<R>" + deep + "</R>", true,
         "Invalid file contents. XML elements are nested too deeply."},
        {"damaged body", "<R><preset name=\"x\" compressed=\"1\">78ZZ</preset></R>", true,
         "Invalid file contents."},
        {"a byte over 64 MiB", "<R><preset name=\"x\"/>" + std::string((64u << 20) - 24, ' ') + "</R>", true,
         "The preset data is too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Open builds the new window before it replaces the old one, so the old one is released
        // here to keep two windows from existing at once.
        window.reset();
        Window& w = Open(Library);
        const std::string path = ExportPath("in.zpresets");
        // Removes the file of the previous case; otherwise "missing file" would read that one.
        fs::remove(path);
        if (!c.content.empty()) WriteFile(path, c.content);
        const std::string before = FileBytes();
        const std::string document = Compact(*w.GetDocumentRoot());
        PresetTree* b = Folder({"B"});
        Import(b, path, c.yes);
        EXPECT_EQ(FileBytes(), before);
        EXPECT_EQ(Compact(*w.GetDocumentRoot()), document);
        // The pointer itself is compared: a rebuilt tree would have a new node for B even if its
        // content were the same.
        EXPECT_EQ(Folder({"B"}), b) << "the tree was not rebuilt";
        EXPECT_EQ(Rows(), (std::vector<std::string>{"B1"}));
        auto shown = ZDialogScript::TakeShown();
        if (!c.error) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].kind, ZDialogScript::QuestionBox);
            // The question was shown and answered here, so no queued answer is left and the reset
            // below is not needed.
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << "the error comes before the question";
        EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
        if (*c.error) {
            EXPECT_EQ(Str(shown[0].message), c.error);
        }
        // The error came before the question, so the queued "yes" was never used. It is dropped
        // here so that it can't answer a question in a later case.
        ZDialogScript::Reset();
    }
}

TEST_F(ExportImportTest, AFailedSaveAfterAnImportLeavesTheTreeOnTheNewContent) {
    Window& w = Open(Library);
    Export(Folder({"A"}), ExportPath("a.zpresets"));
    fs::remove(PresetsPath());
    // A directory with something in it now stands where the presets file belongs, so the save
    // can't write there.
    fs::create_directories(PresetsPath() / "blocker");
    Import(Folder({"B"}), ExportPath("a.zpresets"));
    // The last box is checked, not the first, because the question of the import was shown before
    // the save failed.
    EXPECT_EQ(ZDialogScript::TakeShown().back().kind, ZDialogScript::ErrorBox);
    ExpectFreshTree();
    // The imported content stays in the window although it never reached the file; selecting the
    // new folder proves that its nodes and the list work on that content.
    ASSERT_NE(Folder({"B", "Inner"}), nullptr);
    Select(Folder({"B", "Inner"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"I1"}));
    (void)w;
}

} // namespace
} // namespace presetuitest
