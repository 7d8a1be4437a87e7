// The preset windows of step sequences and envelope shapes over small presets files: what "Add",
// "Replace" and "Load" write and apply for a step sequence, damaged step presets, and the
// envelope pictures of the presets of the graph's own ranges.

#include <cmath>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "editors/stepsequencer/ZStepSequencerEditor.h"
#include "graphics/ZBitmap.h"
#include "shell/ZSignalGenerator.h"
#include "tests/presetui/PresetWindowSupport.h"

namespace presetuitest {
namespace {

using StepWindow = ZPresetManagerT<ZStepSequencerEditor>::PresetWindow;
using EnvelopeWindow = ZPresetManagerT<ZEnvelopeGraph>::PresetWindow;

// Base name of the step sequences' presets file. Open writes a root element of this name plus
// "presets", so the two have to stay in step.
const char* StepFile = "ZStepSequence";

// Owns the count, the values and the generator that the editor edits through pointers, and the
// editor whose preset manager the window works on. Tests change these fields directly and then run
// the window's commands.
class StepPresets : public PresetTest {
protected:
    // The 32 values are multiples of 1/64, exact as floats and within -1..1, so they can be
    // compared without a tolerance: values[2] is 0.03125 and values[31] is 0.484375.
    void SetUp() override {
        PresetTest::SetUp();
        ZInstallPresetWindows();
        for (int32_t i = 0; i < 32; ++i)
            values[i] = float(i) / 64.0f;
    }
    // The window goes before the editor because it works on the editor's preset manager, and both
    // go before the base class cleans up.
    void TearDown() override {
        window.reset();
        editor.reset();
        PresetTest::TearDown();
    }
    // Writes the file before the window is built, since the window reads it in its constructor.
    // `rootAttributes` is pasted straight after the element's name and so has to begin with a
    // space. Meant to be called once per test: a second call would replace the editor while the
    // earlier window still refers to its presets.
    StepWindow& Open(const std::string& presets, const std::string& rootAttributes = "") {
        WritePresets("<ZStepSequencepresets" + rootAttributes + ">" + presets + "</ZStepSequencepresets>",
                     StepFile);
        editor = std::make_unique<ZStepSequencerEditor>(Z("Steps"), Z("Steps"), &count, values, &generator,
                                                        nullptr);
        window = std::make_unique<StepWindow>(editor->presets, nullptr);
        // Drops whatever was shown during opening, so a later TakeShown returns only the dialogs
        // of the command under test.
        ZDialogScript::TakeShown();
        return *window;
    }
    // The stored preset at the position in the root, expanded.
    void Stored(int32_t index, ZXmlItem& plain) {
        // Reads the file back from disk and not the window's document, so it proves what was
        // saved. A failed ASSERT leaves only this helper; `plain` then stays empty and the
        // caller's own checks fail as well.
        ZXmlItem file;
        ReadPresets(file, StepFile);
        ASSERT_TRUE(file.GetSubItemAt(index)->HasAttribute("compressed"));
        ZPresetManagerBase::GetPresetContent(*file.GetSubItemAt(index), plain);
    }
    // HasAttribute also moves the item to the attribute it finds, and GetAttribute without a name
    // reads that one, so the order of the two calls matters. "(none)" keeps an absent attribute
    // apart from an empty one.
    static std::string Attribute(ZXmlItem& item, const char* name) {
        return item.HasAttribute(name) ? Str(item.GetAttribute()) : "(none)";
    }
    // Sets both the selection and the current row, then runs the command's handler directly
    // without a click.
    void LoadRow(int32_t row) {
        window->list->SetSelected(row, false);
        window->list->currentItem = row;
        window->OnLoadPreset();
    }

    // The editor holds the address of this field and of `values`, so a test's assignment after
    // Open is what the next command stores, and a load writes back here.
    int32_t count = 5;
    float values[32] = {};
    ZSignalGenerator generator;
    std::unique_ptr<ZStepSequencerEditor> editor;
    std::unique_ptr<StepWindow> window;
};

// Three presets, so the next free position is 3 and the next proposed number is 4.
const char* ThreeSteps = "<preset name=\"A\" Count=\"3\"/><preset name=\"B\" Count=\"4\"/>"
                         "<preset name=\"C\" Count=\"6\"/>";

// Covers the whole path of "Add": the prompt, its repetition, the closing of the window, the new
// index and the stored attributes read back from disk.
TEST_F(StepPresets, AddProposesTheNextNumberAsksAgainForAnEmptyNameAndStoresTheStepsCompressed) {
    StepWindow& w = Open(ThreeSteps, " LastOnlineExchange=\"2001-01-01 00:00:00\"");
    EXPECT_EQ(Str(w.GetName()), "ZStepSequencepresets");
    EXPECT_TRUE(editor->presets.exchangeAddress.IsEmpty()) << "step sequences are never exchanged";
    ASSERT_EQ(w.list->GetItemCount(), 3);
    // More digits than are stored, so the rounding to six significant digits becomes visible:
    // 0.0123456789 is written as 0.0123457.
    values[0] = 0.0123456789f;
    values[1] = -0.987654321f;
    values[31] = 1.0f;
    // With a count of 5 the steps are 0 to 4, so the shapes of steps 1 and 4 are stored.
    generator.stepShapes[1] = 3;
    generator.stepShapes[4] = 9;
    generator.stepShapes[6] = 12; // beyond the count: not written
    // Answers are queued in the order in which the prompts take them: the empty one first, then
    // the name that is accepted.
    ZDialogScript::AnswerTextPrompt(ZString());
    ZDialogScript::AnswerTextPrompt(Z("Mine"));
    w.OnAddPreset();
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 2u) << "an empty answer asks again";
    EXPECT_EQ(Str(shown[0].message), "Enter name of the new preset");
    EXPECT_EQ(Str(shown[0].text), "Preset 4");
    EXPECT_EQ(Str(shown[1].message), "Enter name of the new preset");
    EXPECT_EQ(w.GetModalResult(), 2) << "the window closes";
    EXPECT_EQ(editor->presets.currentPresetIndex, 3);
    ZXmlItem stored;
    Stored(3, stored);
    EXPECT_EQ(Attribute(stored, "name"), "Mine");
    EXPECT_EQ(Attribute(stored, "Count"), "5");
    EXPECT_EQ(Attribute(stored, "Item0"), "0.0123457") << "six significant digits";
    EXPECT_EQ(Attribute(stored, "Item1"), "-0.987654");
    EXPECT_EQ(Attribute(stored, "Item2"), "0.03125");
    // The values are written for the full 32 steps although the count is 5; only the shapes stop
    // at the count.
    EXPECT_EQ(Attribute(stored, "Item31"), "1");
    EXPECT_EQ(Attribute(stored, "Types1"), "3");
    EXPECT_EQ(Attribute(stored, "Types4"), "9");
    // Steps 0, 2 and 3 are within the count but have shape 0, which is left out; step 6 has a
    // shape but lies beyond the count.
    for (const char* absent : {"Types0", "Types2", "Types3", "Types6"})
        EXPECT_EQ(Attribute(stored, absent), "(none)") << absent;
    ZXmlItem file;
    ReadPresets(file, StepFile);
    // The root's own attribute has to survive the rewriting of the file.
    EXPECT_EQ(Str(file.GetAttribute(Z("LastOnlineExchange"), ZString())), "2001-01-01 00:00:00");
}

TEST_F(StepPresets, CancellingTheNameLeavesTheFolderTheFileAndTheWindow) {
    StepWindow& w = Open(ThreeSteps);
    // Taken after Open, because opening itself compresses the presets and saves the file.
    const std::string before = ReadFile(PresetsPath(StepFile));
    ZDialogScript::CancelTextPrompt();
    w.OnAddPreset();
    EXPECT_EQ(ReadFile(PresetsPath(StepFile)), before);
    // 0 means that the window has not been closed; "Add" and "Replace" set 2 when they succeed.
    EXPECT_EQ(w.GetModalResult(), 0);
    EXPECT_EQ(w.GetDocumentRoot()->GetSubItemCount(), 3);
    EXPECT_EQ(w.list->GetItemCount(), 3);
}

// Changes the count and one value after opening, then checks that the preset in row 1 takes the
// new content but keeps its name "B".
TEST_F(StepPresets, ReplaceKeepsTheNameAsksNothingButTheQuestionAndCloses) {
    StepWindow& w = Open(ThreeSteps);
    w.list->currentItem = 1;
    count = 7;
    values[2] = -0.5f;
    ZDialogScript::AnswerQuestion(true);
    w.OnReplacePreset();
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::QuestionBox);
    EXPECT_EQ(w.GetModalResult(), 2);
    ZXmlItem stored;
    Stored(1, stored);
    EXPECT_EQ(Attribute(stored, "name"), "B");
    // The preset had a count of 4, so 7 shows that the editor's present state was stored.
    EXPECT_EQ(Attribute(stored, "Count"), "7");
    EXPECT_EQ(Attribute(stored, "Item2"), "-0.5");
}

// Loads two presets in turn; the second also shows which parts of the first are reset and which
// would stay.
TEST_F(StepPresets, LoadingSetsTheCountWhenGivenAndAlwaysAllThirtyTwoValues) {
    // Row 0 has no "Count"; row 1 holds one value as an older "Item" sub-element.
    std::string noCount = "<preset name=\"NoCount\"";
    for (int32_t i = 0; i < 32; ++i)
        noCount += " Item" + std::to_string(i) + "=\"-0.25\"";
    // The count stays 5 here, so the shapes for steps 0 and 4 apply and the one for step 5 is
    // ignored.
    noCount += " Types0=\"5\" Types4=\"6\" Types5=\"7\"/>";
    // Holds value 3 as an attribute and value 4 as a sub-element, to show that both forms are read
    // from one preset.
    const std::string sub = "<preset name=\"Sub\" Count=\"9\" Item3=\"0.5\"><Item4 value=\"0.75\"/></preset>";
    Open(noCount + sub);
    LoadRow(0);
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    EXPECT_EQ(count, 5) << "no Count keeps the count";
    for (int32_t i = 0; i < 32; ++i)
        ASSERT_EQ(editor->graph.values[i], -0.25f) << i;
    EXPECT_EQ(generator.stepShapes[0], 5);
    EXPECT_EQ(generator.stepShapes[4], 6);
    EXPECT_EQ(generator.stepShapes[5], 0) << "only the first count steps take shapes";
    EXPECT_EQ(editor->presets.currentPresetIndex, 0);
    EXPECT_EQ(window->GetModalResult(), 0) << "loading keeps the window";

    LoadRow(1);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(editor->graph.values[3], 0.5f);
    EXPECT_EQ(editor->graph.values[4], 0.75f) << "a sub-element's value";
    EXPECT_EQ(editor->graph.values[0], 0.0f) << "a missing value reads 0";
    // The first preset had set this shape to 5. The second names none for step 0, so loading has
    // to clear it and not leave it behind.
    EXPECT_EQ(generator.stepShapes[0], 0);
    EXPECT_EQ(editor->presets.currentPresetIndex, 1);
}

// Builds a library of damaged copies of one compressed preset and loads each row in turn. Whether
// a row loads or reports an error, the count, values and shapes must stay within their limits, and
// the file must not change.
TEST_F(StepPresets, EveryCutAndFlipOfACompressedStepPresetLoadsCleanOrIsReported) {
    // 3000000000 does not fit a signed 32-bit integer, whose largest value is 2147483647, so the
    // count has to be limited without overflowing first.
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset name=\"S\" Count=\"3000000000\"";
    // The values run from -100 to 117, nearly all of them far outside -1..1, so they only pass the
    // later check if loading limits them.
    for (int32_t i = 0; i < 32; ++i)
        body += " Item" + std::to_string(i) + "=\"" + std::to_string(i * 7 - 100) + "\"";
    // Shapes 200 to 239 are above the highest one allowed, 36, and there are 40 of them for 32
    // steps, so both the value and the index have to be limited.
    for (int32_t i = 0; i < 40; ++i)
        body += " Types" + std::to_string(i) + "=\"" + std::to_string(200 + i) + "\"";
    body += "/>\n";
    const std::string packed = Deflate(body);
    std::string library;
    int32_t rows = 0;
    // Wraps one damaged byte string as hexadecimal text in a preset marked as compressed and
    // counts it, so the number of rows can be checked against the list.
    auto add = [&](const std::string& d) {
        library += "<preset name=\"p\" compressed=\"1\">" + Hex(d) + "</preset>";
        ++rows;
    };
    for (size_t cut = 0; cut <= packed.size(); cut += 2)
        add(packed.substr(0, cut));
    // XOR with 0xA5 turns over four bits and can never give the same byte, so each of these copies
    // really differs from the original in one place.
    for (size_t at = 0; at < packed.size(); ++at) {
        std::string flipped = packed;
        flipped[at] = char(flipped[at] ^ 0xA5);
        add(flipped);
    }
    StepWindow& w = Open(library);
    const std::string before = ReadFile(PresetsPath(StepFile));
    // Damaged presets are still listed; the damage only matters when a row is loaded.
    ASSERT_EQ(w.list->GetItemCount(), rows);
    int32_t loads = 0;
    for (int32_t row = 0; row < rows; ++row) {
        LoadRow(row);
        // Takes away any error shown for this row so that they do not pile up. Which rows report
        // one is not checked.
        ZDialogScript::TakeShown();
        ASSERT_GE(count, 2) << row;
        ASSERT_LE(count, 32) << row;
        for (int32_t i = 0; i < 32; ++i) {
            // Written as two comparisons that must both be true, so a NaN fails too.
            ASSERT_TRUE(editor->graph.values[i] >= -1 && editor->graph.values[i] <= 1) << row << ":" << i;
            ASSERT_LE(generator.stepShapes[i], 36) << row << ":" << i;
        }
        // A load that succeeds makes its row the current preset, so this counts the successful
        // ones.
        if (editor->presets.currentPresetIndex == row) ++loads;
    }
    EXPECT_GT(loads, 0) << "the whole preset loads";
    EXPECT_EQ(count, 32) << "the last whole load's count, limited";
    // Loading, failed or not, must never write the file.
    EXPECT_EQ(ReadFile(PresetsPath(StepFile)), before);
}

// Envelope shapes: presets of the graph's ranges are shown as their pictures, others left out.
class EnvelopePresetsWindow : public PresetTest {
protected:
    // The ranges 0..2 and -1..1 decide which presets the window lists, so they are set before the
    // graph gets the envelope and the manager gets the graph.
    void SetUp() override {
        PresetTest::SetUp();
        ZInstallPresetWindows();
        envelope.xMin = 0;
        envelope.xMax = 2;
        envelope.yMin = -1;
        envelope.yMax = 1;
        graph.SetEnvelope(&envelope);
        graph.lock = &lock;
        manager.Attach(&graph, nullptr);
    }
    // Declared in order of use: the graph points at the envelope and the lock, and the manager at
    // the graph. Members are destroyed in reverse, so nothing goes before its user.
    ZEnvelope envelope;
    ZLock lock;
    ZEnvelopeGraph graph;
    ZEnvelopeGraphPresetManager manager;
};

// Compares each listed picture with one built directly by the graph from the same stored preset,
// pixel by pixel.
TEST_F(EnvelopePresetsWindow, ListsThePicturesOfPresetsOfItsRangesAsTheirBuilderDrawsThem) {
    // A line from -1 to 1 over x up to 2; the first point leaves its x out. "Ramp" and "Other"
    // both use it, so they differ only in name and in maxx, 2 against 1.
    const std::string ramp = "<Point y=\"-1\" Flags=\"13\"/><Point x=\"2\" y=\"1\" Flags=\"13\"/>";
    WritePresets("<zenvelopepresets>"
                 "<preset name=\"Ramp\" minx=\"0\" maxx=\"2\" miny=\"-1\" maxy=\"1\">" +
                     ramp +
                     "</preset>"
                     "<preset name=\"Other\" minx=\"0\" maxx=\"1\" miny=\"-1\" maxy=\"1\">" +
                     ramp +
                     "</preset>"
                     "<preset name=\"Flat\" minx=\"0\" maxx=\"2\" miny=\"-1\" maxy=\"1\"><Point y=\"0\" "
                     "Flags=\"13\"/><Point x=\"2\" y=\"0\" Flags=\"13\"/></preset>"
                     "</zenvelopepresets>",
                 "zenvelope");
    EnvelopeWindow w(manager, nullptr);
    ASSERT_EQ(w.list->GetItemCount(), 2) << "the preset of another range is left out";
    const char* names[] = {"Ramp", "Flat"};
    std::vector<uint32_t> first;
    for (int32_t row = 0; row < 2; ++row) {
        const ZContentRef& content = w.list->GetItem(row)->content;
        EXPECT_TRUE(content.GetText().IsEmpty());
        // A row without a bitmap gives null here and fails at the next line, before anything is
        // read through it.
        auto* shown = content.Get() ? dynamic_cast<ZBitmap*>(content.Get()->userObject) : nullptr;
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->GetWidth(), w.StyleScaleX(48));
        ASSERT_EQ(shown->GetHeight(), w.StyleScaleY(48));
        // The builder over the stored preset as it is written: the same picture.
        auto* stored = static_cast<ZXmlItem*>(w.list->GetItem(row)->userData.data);
        // Row 1 has to be "Flat", the third preset of the file: leaving out "Other" must not shift
        // a row onto the wrong element.
        EXPECT_EQ(Str(stored->GetAttribute(Z("name"), ZString())), names[row]);
        ZXmlItem plain;
        // The stored preset may be compressed, and the graph's builder needs the expanded form.
        ZPresetManagerBase::GetPresetContent(*stored, plain);
        ZContentRef built;
        ASSERT_TRUE(graph.CreatePresetPreview(plain, built, &w));
        auto* expected = dynamic_cast<ZBitmap*>(built.Get()->userObject);
        ASSERT_NE(expected, nullptr);
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < shown->GetHeight(); ++y)
            for (int32_t x = 0; x < shown->GetWidth(); ++x) {
                ASSERT_EQ(shown->GetRow(y)[x], expected->GetRow(y)[x]) << row << ": " << x << "," << y;
                // Only alpha is collected, so the later comparison asks for a difference in the
                // drawn shape and not merely in colour.
                pixels.push_back(uint32_t(shown->GetRow(y)[x].a));
            }
        // Without this comparison the test would also pass if both sides drew the same empty
        // picture for each preset.
        if (row == 0)
            first = pixels;
        else
            EXPECT_NE(pixels, first) << "the ramp and the flat line differ";
    }
}

} // namespace
} // namespace presetuitest
