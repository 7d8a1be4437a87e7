// The presets file: its bytes, the preset order, compression, merging, the incoming file, adding
// and replacing, unreadable files and the documents shared with open windows.

#include <atomic>
#include <thread>

#include "PresetTestSupport.h"
#include "presets/ZPresetDocument.h"

using namespace presettest;

using PresetFile = PresetTest;

namespace {

// D stands after folder F in the document but belongs to the root itself, so a plain walk in
// document order would give A, B, C, D. That makes the tree able to tell the two orders apart.
const char* const Tree = "<Vandrelpresets><preset name=\"A\"/><Directory Name=\"F\"><preset name=\"B\"/>"
                         "<Directory Name=\"G\"><preset name=\"C\"/></Directory></Directory>"
                         "<preset name=\"D\"/></Vandrelpresets>";

// The "-" fallback gives a nameless preset a visible place in the list, so a missing name shifts
// nothing and shows up in a failed comparison.
std::vector<std::string> Names(ZXmlItem& root) {
    ZArray<ZXmlItem*> list;
    ZCollectPresetItems(root, list);
    std::vector<std::string> names;
    for (ZXmlItem* item : list)
        names.push_back(Str(item->GetAttribute("name", "-")));
    return names;
}

} // namespace

TEST_F(PresetFile, AddWritesTheFileByteForByte) {
    Managed m;
    m.state.SetAttribute("Gain", "3");
    m.state.SetAttribute("Alpha", "x");
    m.state.AddSubItem("Band")->SetAttribute("q", "1");
    ZDialogScript::AnswerTextPrompt("Warm");
    ASSERT_TRUE(m.presets.AddNewPreset());

    const std::string file = ReadFile(PresetsPath());
    // The body length depends on the compressor, so the test pins the fixed text before and after
    // it and takes whatever lies between as hex. The tab and line-break layout of the file is part
    // of what is checked.
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Vandrelpresets>\n"
                             "\t<preset compressed=\"1\" name=\"Warm\">\n\t\t";
    const std::string tail = "\n\t</preset>\n</Vandrelpresets>\n";
    ASSERT_EQ(file.compare(0, head.size(), head), 0) << file;
    ASSERT_EQ(file.compare(file.size() - tail.size(), tail.size(), tail), 0) << file;
    const std::string hex = file.substr(head.size(), file.size() - head.size() - tail.size());
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(hex.substr(0, 4), "78DA"); // zlib at level 9
    // The inflated body is a whole XML document with its own declaration, and it repeats the name
    // that also stands on the outer element. Attributes come out sorted: Gain was set before
    // Alpha, yet Alpha is written first.
    EXPECT_EQ(Inflate(Unhex(hex)),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<preset Alpha=\"x\" Gain=\"3\" name=\"Warm\"><Band q=\"1\"/>\n</preset>\n");
}

TEST_F(PresetFile, PresetOrderIsOwnPresetsThenFoldersDepthFirst) {
    ZXmlItem root;
    Parse(root, Tree);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"A", "D", "B", "C"}));
}

TEST_F(PresetFile, CompressionKeepsEveryAttributeAndStopsAtANamelessPreset) {
    ZXmlItem root;
    Parse(root, "<p><preset name=\"A\" ExchangeIndex=\"4\" x=\"1\">t<s/></preset><preset name=\"B\" "
                "compressed=\"1\">00</preset></p>");
    // Only A counts. B already carries compressed="1", so it adds nothing to the result.
    EXPECT_EQ(ZPresetManagerBase::CompressPresetItems(root), 1);
    ZXmlItem* a = root.GetSubItemAt(0);
    // The two attributes left are compressed and name. ExchangeIndex, x, the text and the child
    // element now live in the body, and GetPresetContent below must bring them all back.
    EXPECT_EQ(a->GetAttributeCount(), 2);
    EXPECT_EQ(Str(a->GetAttribute("compressed", "")), "1");
    ZXmlItem plain;
    ZPresetManagerBase::GetPresetContent(*a, plain);
    EXPECT_EQ(Compact(plain), "<preset ExchangeIndex=\"4\" name=\"A\" x=\"1\">t<s/></preset>");

    // The nameless preset comes first on purpose: the pass ends there, so N stays plain although
    // it has a name. With the two swapped, N would be compressed and the count would be 1.
    ZXmlItem nameless;
    Parse(nameless, "<p><preset x=\"1\"/><preset name=\"N\" y=\"2\"/></p>");
    const std::string before = Compact(nameless);
    EXPECT_EQ(ZPresetManagerBase::CompressPresetItems(nameless), 0);
    EXPECT_EQ(Compact(nameless), before);
}

TEST_F(PresetFile, MergeRules) {
    ZXmlItem target, source;
    // The target holds a nameless preset and a nameless folder as well, to show that items without
    // a name never match each other: the source's nameless ones are appended as new items, not
    // merged into these.
    Parse(target,
          "<t><preset name=\"Warm\"/><preset/><Directory Name=\"Known\"><preset name=\"K1\"/></Directory>"
          "<Directory/></t>");
    // Folder names match without regard to case, so "known" merges into "Known" and only K2
    // arrives there. Both Twins are expected in the result, which means a preset added by this
    // merge does not block a later one of the same name.
    Parse(
        source,
        "<s><preset name=\"WARM\"/><preset name=\"Twin\"/><preset name=\"Twin\"/><preset/>"
        "<Directory Name=\"known\"><preset name=\"k1\"/><preset name=\"K2\" ExchangeIndex=\"1\"/></Directory>"
        "<Directory Name=\"New\"><preset name=\"N1\" ExchangeIndex=\"9\"/>"
        "<Directory Name=\"Deep\"><preset name=\"N2\"/></Directory></Directory>"
        "<Directory><preset name=\"Loose\"/></Directory></s>");
    // Skipped: "WARM" (case) and "k1"; added: Twin twice, the nameless preset, K2, N1, N2, Loose.
    EXPECT_EQ(ZMergePresetItems(target, source, 7), 7);
    // The 7 passed in is the ExchangeIndex stamped on each added preset, at any depth, replacing
    // the 1 of K2 and the 9 of N1. The 7 returned is the number of presets added; folders are not
    // counted. Presets that were in the target before get no index.
    EXPECT_EQ(Compact(target),
              "<t><preset name=\"Warm\"/><preset/><Directory Name=\"Known\"><preset name=\"K1\"/>"
              "<preset ExchangeIndex=\"7\" name=\"K2\"/></Directory><Directory/>"
              "<preset ExchangeIndex=\"7\" name=\"Twin\"/><preset ExchangeIndex=\"7\" name=\"Twin\"/>"
              "<preset ExchangeIndex=\"7\"/>"
              "<Directory Name=\"New\"><preset ExchangeIndex=\"7\" name=\"N1\"/>"
              "<Directory Name=\"Deep\"><preset ExchangeIndex=\"7\" name=\"N2\"/></Directory></Directory>"
              "<Directory><preset ExchangeIndex=\"7\" name=\"Loose\"/></Directory></t>");
}

// Once CountPresets has returned, both presets are in the main file and the incoming one is gone.
// The merge leaves Mine as it was, stamps Theirs with index 0 and compresses neither.
TEST_F(PresetFile, IncomingFileIsMergedThenDeleted) {
    WritePresets("<Vandrelpresets><preset name=\"Mine\"/></Vandrelpresets>");
    WriteFile(IncomingPath(), "<Vandrelpresets><preset name=\"Theirs\" x=\"1\"/></Vandrelpresets>");
    Managed m;
    EXPECT_EQ(m.presets.CountPresets(), 2);
    EXPECT_FALSE(fs::exists(IncomingPath()));
    ZXmlItem root;
    ReadPresets(root);
    EXPECT_EQ(Compact(root), "<Vandrelpresets><preset name=\"Mine\"/>"
                             "<preset ExchangeIndex=\"0\" name=\"Theirs\" x=\"1\"/></Vandrelpresets>");
}

// A missing main file counts as an empty one here, unlike an unreadable one: the merge goes ahead
// and writes a new file with the usual root element.
TEST_F(PresetFile, IncomingFileBesideAMissingMainFileCreatesIt) {
    WriteFile(IncomingPath(), "<Vandrelpresets><preset name=\"Theirs\"/></Vandrelpresets>");
    Managed m;
    EXPECT_EQ(m.presets.CountPresets(), 1);
    EXPECT_FALSE(fs::exists(IncomingPath()));
    ZXmlItem root;
    ReadPresets(root);
    EXPECT_EQ(Compact(root),
              "<Vandrelpresets><preset ExchangeIndex=\"0\" name=\"Theirs\"/></Vandrelpresets>");
}

// The main file breaks off inside an attribute. Merging into it would mean overwriting bytes that
// could not be read, and deleting the incoming file without a merge would lose its presets, so
// both must stay as they are.
TEST_F(PresetFile, IncomingFileStaysWhenTheMainFileIsUnreadable) {
    WritePresets("<Vandrelpresets><preset name=");
    const std::string broken = ReadFile(PresetsPath());
    WriteFile(IncomingPath(), "<Vandrelpresets><preset name=\"Theirs\"/></Vandrelpresets>");
    Managed m;
    EXPECT_EQ(m.presets.CountPresets(), 0);
    EXPECT_TRUE(fs::exists(IncomingPath()));
    EXPECT_EQ(ReadFile(PresetsPath()), broken);
}

TEST_F(PresetFile, AddLandsLastAtTheTopLevelAndCancelLeavesTheFile) {
    WritePresets(
        "<Vandrelpresets>\n\t<Directory Name=\"F\"><preset name=\"B\"/></Directory>\n</Vandrelpresets>\n");
    Managed m;
    m.prompt = false; // a nameless kind: no prompt, no compression
    ASSERT_TRUE(m.presets.AddNewPreset());
    ZXmlItem root;
    ReadPresets(root);
    // The compression pass reached "B" before it stopped at the new nameless preset.
    ASSERT_EQ(root.GetSubItemCount(), 2);
    // The new preset sits at the top level and would come before B in the preset order. That B is
    // compressed all the same shows that the compression pass walks in document order, not in the
    // order of ZCollectPresetItems.
    EXPECT_EQ(Str(root.GetSubItemAt(0)->GetSubItemAt(0)->GetAttribute("compressed", "")), "1");
    EXPECT_EQ(Compact(*root.GetSubItemAt(1)), "<preset/>");

    m.prompt = true;
    const std::string before = ReadFile(PresetsPath());
    // The name is asked for before anything is stored, so a cancelled prompt gives false and the
    // file keeps its exact bytes, without even being rewritten in another layout.
    ZDialogScript::CancelTextPrompt();
    EXPECT_FALSE(m.presets.AddNewPreset());
    EXPECT_EQ(ReadFile(PresetsPath()), before);
}

TEST_F(PresetFile, AddWhoseSaveHookThrowsLeavesNoEmptyPreset) {
    WritePresets("<Vandrelpresets><preset name=\"A\"/></Vandrelpresets>");
    const std::string before = ReadFile(PresetsPath());
    Managed m;
    m.throwOnSave = true;
    ZDialogScript::AnswerTextPrompt("Broken");
    EXPECT_THROW(m.presets.AddNewPreset(), ZException);
    EXPECT_EQ(ReadFile(PresetsPath()), before);

    // The same with a window holding the document: the shared document stays clean too.
    auto document = ZPresetDocument::Open(Z(PresetsPath().string()), "Vandrelpresets");
    ZDialogScript::AnswerTextPrompt("Broken");
    EXPECT_THROW(m.presets.AddNewPreset(), ZException);
    EXPECT_EQ(Compact(document->GetRoot()), "<Vandrelpresets><preset name=\"A\"/></Vandrelpresets>");
}

// B starts with an extra attribute, a child element and text, all of which must go. Name and
// ExchangeIndex 3 survive, and Gain comes from the new state.
TEST_F(PresetFile, ReplaceKeepsOnlyNameAndExchangeIndex) {
    WritePresets("<Vandrelpresets><preset name=\"A\"/><preset name=\"B\" ExchangeIndex=\"3\" "
                 "parameterhighfreq=\"0.5\"><old/>text</preset></Vandrelpresets>");
    Managed m;
    m.prompt = false;
    m.state.SetAttribute("Gain", "2");
    // Index 1 is B, the second of two top-level presets.
    m.presets.currentPresetIndex = 1;
    // A reader that opened the old file keeps reading it whole: the new one is written beside it
    // and renamed over it, and nothing else stays in the folder.
    std::ifstream reader(PresetsPath(), std::ios::binary);
    const std::string old = ReadFile(PresetsPath());
    ASSERT_TRUE(m.presets.ReplaceCurrentPreset(nullptr));
    std::stringstream seen;
    // The stream was opened before the replacement but is read only now. Writing into the existing
    // file in place would let it see new or mixed bytes.
    seen << reader.rdbuf();
    EXPECT_EQ(seen.str(), old);
    // One directory entry means the presets file alone, so no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(PresetsPath().parent_path()), fs::directory_iterator()),
              1);
    ZXmlItem root;
    ReadPresets(root);
    ZXmlItem* b = root.GetSubItemAt(1);
    EXPECT_EQ(Str(b->GetAttribute("compressed", "")), "1");
    ZXmlItem plain;
    ZPresetManagerBase::GetPresetContent(*b, plain);
    EXPECT_EQ(Compact(plain), "<preset ExchangeIndex=\"3\" Gain=\"2\" name=\"B\"/>");

    // With two presets the valid indices are 0 and 1, so 2 is the first one past the end. An index
    // outside the range is refused here and not wrapped as LoadPresetByOffset does.
    for (int32_t outside : {-1, 2, 7}) {
        const std::string before = ReadFile(PresetsPath());
        m.presets.currentPresetIndex = outside;
        EXPECT_FALSE(m.presets.ReplaceCurrentPreset(nullptr)) << outside;
        EXPECT_EQ(ReadFile(PresetsPath()), before);
    }
}

// Counting, stepping and randomizing treat the damaged file as having no presets, while
// ReadPresetCount, the writers and opening a window throw. A writer that took the file for empty
// would replace the user's data with a nearly empty file.
TEST_F(PresetFile, UnreadableFileStopsWritersAndReadsAsEmptyForCounting) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The inputs fail at different points: markup that breaks off, no bytes at all, and text
    // without a root element.
    const Case cases[] = {{"not XML", "<Vandrelpresets><preset"}, {"empty", ""}, {"no element", "just text"}};
    for (const Case& c : cases) {
        WriteFile(PresetsPath(), c.bytes);
        Managed m;
        m.prompt = false;
        EXPECT_EQ(m.presets.CountPresets(), 0) << c.name;
        EXPECT_THROW(m.presets.ReadPresetCount(), ZException) << c.name;
        EXPECT_THROW(m.presets.AddNewPreset(), ZException) << c.name;
        EXPECT_THROW(m.presets.ReplaceCurrentPreset(nullptr), ZException) << c.name;
        EXPECT_FALSE(m.presets.LoadPresetByOffset(nullptr, 1)) << c.name;
        EXPECT_EQ(m.presets.RandomizeUsingPresets(), 0) << c.name;
        // A window cannot open it either, and leaves nothing behind that a later writer would use.
        EXPECT_THROW(m.presets.OpenWindowDocument(nullptr), ZException) << c.name;
        EXPECT_EQ(ZPresetDocument::Find(Z(PresetsPath().string())), nullptr) << c.name;
        // Checked last, after each of the calls above has had its chance to touch the file.
        EXPECT_EQ(ReadFile(PresetsPath()), c.bytes) << c.name;
    }
}

TEST_F(PresetFile, OpenWindowDocumentSeesEveryWriter) {
    WritePresets("<Vandrelpresets><preset name=\"A\" x=\"1\"/></Vandrelpresets>");
    // The document must be open before the manager writes, so that the manager finds this one and
    // changes its tree instead of a copy read from disk.
    auto document = ZPresetDocument::Open(Z(PresetsPath().string()), "Vandrelpresets");
    struct Listener : ZEventTarget {
        void OnChange(ZOnNotifyParams*) { ++changes; }
        int32_t changes = 0;
    } listener;
    document->changeEvent.AddHandler(&listener, &Listener::OnChange);

    Managed m;
    m.prompt = false;
    m.state.SetAttribute("y", "2");
    ASSERT_TRUE(m.presets.AddNewPreset());
    // One Add raises the event once, and it arrives without running the event queue.
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(document->GetRoot().GetSubItemCount(), 2);

    // The window's own save afterwards keeps what the manager added.
    document->GetRoot().GetSubItemAt(0)->SetAttribute("renamed", "1");
    // The window saves its own tree. Had the manager written only to disk, this save would bring
    // back the old content and drop the new preset.
    document->Save(false);
    ZXmlItem root;
    ReadPresets(root);
    ASSERT_EQ(root.GetSubItemCount(), 2);
    ZXmlItem first;
    ZPresetManagerBase::GetPresetContent(*root.GetSubItemAt(0), first);
    EXPECT_EQ(Compact(first), "<preset name=\"A\" x=\"1\"/>"); // compressed by the manager's Add
    // The attribute was set on the outer element, beside the compressed body. It is therefore
    // saved with the preset but does not appear in the content unpacked above.
    EXPECT_EQ(Str(root.GetSubItemAt(0)->GetAttribute("renamed", "")), "1");
    EXPECT_EQ(Compact(*root.GetSubItemAt(1)), "<preset y=\"2\"/>");
    // A second window of the same file shares the document.
    EXPECT_EQ(ZPresetDocument::Open(Z(PresetsPath().string()), "Vandrelpresets").get(), document.get());
    // The shared_ptr returned by Open just above was a temporary, so this is the last owner. The
    // table itself keeps no document alive, which is why Find then returns null.
    document.reset();
    EXPECT_EQ(ZPresetDocument::Find(Z(PresetsPath().string())), nullptr);
}

TEST_F(PresetFile, DocumentTableIsSharedAcrossThreads) {
    WritePresets("<Vandrelpresets><preset name=\"A\"/></Vandrelpresets>");
    const ZString path = Z(PresetsPath().string());
    // Mismatches are counted in an atomic because four threads report them at once; the check
    // itself is made on the main thread after they have ended.
    std::atomic<int32_t> strangers{0};
    auto hammer = [&](ZPresetDocument* expected) {
        for (int32_t i = 0; i < 300; ++i) {
            std::shared_ptr<ZPresetDocument> open = ZPresetDocument::Open(path, "Vandrelpresets");
            std::shared_ptr<ZPresetDocument> found = ZPresetDocument::Find(path);
            // Whoever holds the file's document at the same time holds the same one.
            if (found && found != open) ++strangers;
            if (expected && open.get() != expected) ++strangers;
        }
    };
    // In the first round a window holds the document throughout, so each Open must return that
    // very one. In the second nobody holds it, so the document can be destroyed and created again
    // many times while other threads look it up.
    for (bool held : {true, false}) {
        std::shared_ptr<ZPresetDocument> window;
        if (held) window = ZPresetDocument::Open(path, "Vandrelpresets");
        std::vector<std::thread> threads;
        for (int32_t t = 0; t < 4; ++t)
            threads.emplace_back(hammer, window.get());
        // The threads use path and strangers by reference and compare against the window's
        // pointer, so they must end before the count is read and before window goes out of scope.
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(strangers.load(), 0) << held;
    }
    EXPECT_EQ(ZPresetDocument::Find(path), nullptr);
}
