// The batch over the plug-in's presets: order of load, wait, correction and write-back, the
// progress it shows, Cancel and its failures.

#include "PresetTestSupport.h"
#include "presets/ZPresetBatch.h"
#include "presets/ZPresetDocument.h"

using namespace presettest;

using PresetBatch = PresetTest;

namespace {

// The plug-in side: its gain correction raises a counter that the managed state stores.
class GainCorrection : public ZPresetGainCorrection {
public:
    // Holds a reference only, so the Managed object must outlive the correction.
    explicit GainCorrection(Managed& managed) : managed_(managed) {}
    void SetGainCorrectionDuration(double seconds) override { duration = seconds; }
    void SetAutomaticGainCompensation(bool on) override { switchedOn = on; }
    void InitProcessing() override { ++inits; }
    void ApplyGainCorrection() override {
        ++corrections;
        // The running number goes into the state, so the Gain found in a stored preset tells at
        // which place of the batch it was saved.
        managed_.state.SetAttribute("Gain", ZString::FromInt64(corrections));
    }
    double duration = 0;
    bool switchedOn = false;
    int32_t inits = 0;
    int32_t corrections = 0;

private:
    Managed& managed_;
};

// Shared by both sleep functions and by the tests of this file; a test that checks or counts the
// waits clears it first.
std::vector<int32_t> Sleeps;
void RecordSleep(int32_t ms) {
    Sleeps.push_back(ms);
}

// Cancel is pressed while preset 2 waits.
void CancelDuringPresetTwo(int32_t ms) {
    Sleeps.push_back(ms);
    // Waits are counted from 1 and presets from 0: the third wait belongs to preset 2. The
    // progress window must be active during the wait.
    if (Sleeps.size() == 3) ZDialogScript::GetActiveProgressWindow()->Cancel();
}

} // namespace

// The file lists A, then folder F with C, then B. The batch takes the presets of the root before
// those in folders, so the corrections 1, 2 and 3 go to A, B and C.
TEST_F(PresetBatch, EveryPresetIsLoadedMeasuredAndWrittenBack) {
    WritePresets(
        "<Vandrelpresets><preset name=\"A\" Gain=\"0\"/><Directory Name=\"F\">"
        "<preset name=\"C\" ExchangeIndex=\"4\" Gain=\"0\"/></Directory><preset name=\"B\" Gain=\"0\"/>"
        "</Vandrelpresets>");
    Managed m;
    m.prompt = false;
    GainCorrection plugin(m);
    std::vector<int32_t> progress;
    ZDialogScript::SetProgressObserver([&](ZProgressWindow& w) { progress.push_back(w.GetProgress()); });
    Sleeps.clear();
    ZControl editor;
    // A preset window holding the file sees each of the batch's saves.
    auto document = ZPresetDocument::Open(Z(PresetsPath().string()), "Vandrelpresets");
    struct Saves : ZEventTarget {
        void OnChange(ZOnNotifyParams*) { ++count; }
        int32_t count = 0;
    } saves;
    document->changeEvent.AddHandler(&saves, &Saves::OnChange);
    ZPresetBatchProcessor batch(m.presets, plugin);
    batch.sleep = &RecordSleep;
    EXPECT_EQ(batch.Run(&editor), 3);
    EXPECT_EQ(saves.count, 3);
    // Locals are destroyed in reverse order; without this, the handler's target would go before
    // the document reference whose event names it.
    document.reset();

    EXPECT_EQ(progress, (std::vector<int32_t>{0, 1, 2}));
    // One wait per preset, 5000 ms each, which is longer than the 3.0 seconds set as the
    // correction's duration.
    EXPECT_EQ(Sleeps, (std::vector<int32_t>{5000, 5000, 5000}));
    EXPECT_EQ(plugin.duration, 3.0);
    EXPECT_TRUE(plugin.switchedOn);
    EXPECT_EQ(plugin.inits, 1);
    // The batch leaves the last preset it handled selected.
    EXPECT_EQ(m.presets.currentPresetIndex, 2);
    EXPECT_EQ(m.contexts, (std::vector<ZControl*>{&editor, &editor, &editor}));
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());

    ZXmlItem root;
    ReadPresets(root);
    const char* expected[3][2] = {{"A", "<preset Gain=\"1\" name=\"A\"/>"},
                                  {"B", "<preset Gain=\"2\" name=\"B\"/>"},
                                  {"C", "<preset ExchangeIndex=\"4\" Gain=\"3\" name=\"C\"/>"}};
    ZArray<ZXmlItem*> presets;
    ZCollectPresetItems(root, presets);
    ASSERT_EQ(presets.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        // The presets were plain in the file and come back compressed, so their content has to be
        // unpacked before it is compared. C keeps its ExchangeIndex although the managed state has
        // none.
        EXPECT_EQ(Str(presets[i]->GetAttribute("compressed", "")), "1") << i;
        ZXmlItem plain;
        ZPresetManagerBase::GetPresetContent(*presets[i], plain);
        EXPECT_EQ(Compact(plain), expected[i][1]) << i;
    }
    EXPECT_EQ(Str(root.GetSubItemAt(1)->GetAttribute("Name", "")), "F"); // folders kept
}

TEST_F(PresetBatch, CancelWritesThePresetInHandThenStops) {
    WritePresets("<Vandrelpresets><preset name=\"A\"/><preset name=\"B\"/><preset name=\"C\"/>"
                 "<preset name=\"D\" Gain=\"old\"/></Vandrelpresets>");
    Managed m;
    m.prompt = false;
    GainCorrection plugin(m);
    Sleeps.clear();
    ZPresetBatchProcessor batch(m.presets, plugin);
    batch.sleep = &CancelDuringPresetTwo;
    // The preset in hand counts: it is still corrected and saved with Gain 3 after Cancel, and
    // only then does the batch end. D keeps its old value.
    EXPECT_EQ(batch.Run(nullptr), 3);
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Str(shown[0].message), "Processing has been cancelled.");
    EXPECT_EQ(Str(shown[0].caption), "Error");

    ZXmlItem root;
    ReadPresets(root);
    ZXmlItem third, fourth;
    ZPresetManagerBase::GetPresetContent(*root.GetSubItemAt(2), third);
    ZPresetManagerBase::GetPresetContent(*root.GetSubItemAt(3), fourth);
    EXPECT_EQ(Compact(third), "<preset Gain=\"3\" name=\"C\"/>");
    EXPECT_EQ(Compact(fourth), "<preset Gain=\"old\" name=\"D\"/>");
}

TEST_F(PresetBatch, EmptyOrUnreadableFilesAreNotWritten) {
    Managed m;
    m.prompt = false;
    GainCorrection plugin(m);
    ZPresetBatchProcessor batch(m.presets, plugin);
    batch.sleep = &RecordSleep;

    // Without a file the batch returns 0 silently and does not create one.
    EXPECT_EQ(batch.Run(nullptr), 0); // no file
    EXPECT_FALSE(fs::exists(PresetsPath()));
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());

    WritePresets("<Vandrelpresets><Directory Name=\"Empty\"/></Vandrelpresets>");
    const std::string empty = ReadFile(PresetsPath());
    EXPECT_EQ(batch.Run(nullptr), 0);
    EXPECT_EQ(ReadFile(PresetsPath()), empty);

    // Cut off inside an attribute, so the parse fails; the bytes must stay as they are, for the
    // user's presets may still be in there.
    WritePresets("<Vandrelpresets><preset name=");
    const std::string broken = ReadFile(PresetsPath());
    EXPECT_EQ(batch.Run(nullptr), 0);
    EXPECT_EQ(ReadFile(PresetsPath()), broken);
    auto shown = ZDialogScript::TakeShown();
    // Covers the two runs since the last TakeShown: the file with only an empty folder adds no
    // box, the broken one adds one.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(plugin.corrections, 0);
}

TEST_F(PresetBatch, FailingPresetStopsTheBatchThere) {
    WritePresets(
        "<Vandrelpresets><preset name=\"A\"/><preset name=\"B\"/><preset name=\"C\"/></Vandrelpresets>");
    Managed m;
    m.prompt = false;
    GainCorrection plugin(m);
    ZPresetBatchProcessor batch(m.presets, plugin);
    batch.sleep = [](int32_t) {};
    m.throwOnSave = true;
    // The failed preset is not counted.
    EXPECT_EQ(batch.Run(nullptr), 0);
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Str(shown[0].message), "The state could not be written.");
    // The save throws after A was loaded and corrected, so a single correction shows that B was
    // never reached.
    EXPECT_EQ(plugin.corrections, 1);
    ZXmlItem root;
    ReadPresets(root);
    EXPECT_EQ(Compact(*root.GetSubItemAt(0)), "<preset name=\"A\"/>"); // restored, not half-written
}
