// The active-preset list: the product's file, loading an entry into the plug-in, the Edit state
// and the editor's view of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ZMemoryStream.h"
#include "shell/effect/ZActivePresets.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "tests/shell/maker/MakerFixture.h"

using namespace makertest;
using statetest::Text;

// What reaches the report hook (the link wraps it for this test).
static std::vector<std::string> Reports;
void WrappedDebugReport(ZString text) __asm__("__wrap__Z12ZDebugReport7ZString");
void RealDebugReport(ZString text) __asm__("__real__Z12ZDebugReport7ZString");
void WrappedDebugReport(ZString text) {
    Reports.push_back(Text(text));
    RealDebugReport(text);
}

namespace {

const fs::path FileName = "Vandrelpresets.active";

// The whole state of a plug-in whose gain is g and whose own active preset is 5.
void StateWithGain(double g, ZXmlItem& state) {
    static Maker* donor = new Maker; // made once, in a folder of its own
    donor->SetGain(g);
    donor->plugin->activePresets.current = 5;
    state.SetName("settings");
    donor->plugin->StoreSettings(state, true);
}

// Content as a file entry holds it: the state's document as hexadecimal text.
ZString Content(double g, bool compressed) {
    ZXmlItem state, entry;
    StateWithGain(g, state);
    entry.SetTextFromItem(state, compressed);
    return entry.Text();
}

// A file with a prefix, a plain and a compressed entry, and an item that is no preset.
void WriteActivePresets(const char* prefix) {
    ZXmlItem root;
    root.SetName("ActivePresets");
    if (prefix) root.SetAttribute("NamePrefix", prefix);
    ZXmlItem* warm = root.AddSubItem("preset");
    warm->SetAttribute("Name", "Warm");
    warm->SetText(Content(-6, false));
    root.AddSubItem("Directory")->SetAttribute("Name", "not a preset");
    ZXmlItem* bright = root.AddSubItem("preset");
    bright->SetAttribute("Name", "Bright");
    bright->SetText(Content(7, true));
    fs::create_directories(MakerFolder());
    root.SaveToFile(Path(MakerFolder() / FileName), false);
}

struct ViewHooks {
    static inline std::vector<bool> shown;
    static inline int32_t selectorRefreshes = 0;
    ViewHooks() {
        shown.clear();
        selectorRefreshes = 0;
        ZGetMakerUIHooks().updateActivePresetView = [](ZAudioEffectPluginToAudioPluginAdapter&, bool edit) {
            shown.push_back(edit);
            return true;
        };
        ZGetMakerUIHooks().actualiseActivePresetSelector = [](ZAudioEffectPluginToAudioPluginAdapter&) {
            ++selectorRefreshes;
        };
    }
    ~ViewHooks() {
        ZGetMakerUIHooks().updateActivePresetView = nullptr;
        ZGetMakerUIHooks().actualiseActivePresetSelector = nullptr;
    }
};

} // namespace

TEST(ActivePresets, WithoutTheFileTheListIsEmptyAndLoadingChangesNothing) {
    Maker m;
    EXPECT_EQ(m.plugin->activePresetList.GetCount(), 0);
    EXPECT_FALSE(m.plugin->activePresets.edit);
    m.SetGain(5);
    m.plugin->activePresets.edit = true;
    m.plugin->LoadActivePreset();
    EXPECT_DOUBLE_EQ(m.Gain(), 5);
    EXPECT_TRUE(m.plugin->activePresets.edit);
    EXPECT_FALSE(fs::exists(MakerFolder() / FileName)); // only read, never written
}

TEST(ActivePresets, EntriesFromTheFileAndTheFirstLoadedAtStart) {
    Maker m([] { WriteActivePresets("Factory"); });
    const ZActivePresetList& list = m.plugin->activePresetList;
    ASSERT_EQ(list.GetCount(), 2);
    // Prefix and name joined without a separator.
    EXPECT_EQ(Text(list.Get(0).name), "FactoryWarm");
    EXPECT_EQ(Text(list.Get(1).name), "FactoryBright");
    // No default settings: the first preset started the instance.
    EXPECT_DOUBLE_EQ(m.Gain(), -6);
    EXPECT_EQ(m.plugin->activePresets.current, 0);
    EXPECT_FALSE(m.plugin->activePresets.edit);

    // The compressed entry; the index chosen stays although the content carries its own.
    m.plugin->activePresets.current = 1;
    m.plugin->activePresets.edit = true;
    m.plugin->LoadActivePreset();
    EXPECT_DOUBLE_EQ(m.Gain(), 7);
    EXPECT_EQ(m.plugin->activePresets.current, 1);
    EXPECT_FALSE(m.plugin->activePresets.edit);
    // The slots start from what the active preset made.
    m.SetGain(1);
    m.plugin->StoreSettings(m.plugin->presetSlots.Item(3), false);
    EXPECT_DOUBLE_EQ(m.Gain(), -6);

    // A stored index past the list picks its last entry.
    m.plugin->activePresets.current = 42;
    m.plugin->LoadActivePreset();
    EXPECT_DOUBLE_EQ(m.Gain(), 7);
    EXPECT_EQ(m.plugin->activePresets.current, 1);

    // A second read keeps the entries there are in front.
    m.plugin->LoadActivePresetsFile(false);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(Text(list.Get(2).name), "FactoryWarm");
    EXPECT_DOUBLE_EQ(m.Gain(), 7); // without resetState nothing is loaded
}

TEST(ActivePresets, DefaultSettingsStartTheInstanceInstead) {
    Maker m([] {
        WriteActivePresets(nullptr);
        // An instance in the same folders makes a state with gain 3 the default settings.
        shelltest::EffectSetup setup;
        setup.outputGain = true;
        shelltest::NextEffect = setup;
        ZOrvanelAudioEffectPlugin writer;
        writer.Initialize("Vandrel", "Orvanel", &shelltest::TestInterface, 600, 580);
        ZXmlItem defaults;
        StateWithGain(3, defaults);
        writer.StoreSettings(defaults, false);
        writer.SetDefaultSettingsToCurrent();
    });
    EXPECT_EQ(m.plugin->activePresetList.GetCount(), 2);
    EXPECT_EQ(Text(m.plugin->activePresetList.Get(0).name), "Warm"); // no prefix
    EXPECT_DOUBLE_EQ(m.Gain(), 3);
}

TEST(ActivePresets, UnusableContentsLeaveThePluginAsItWas) {
    // A zlib stream that inflates past the host state's size limit, and damaged contents.
    std::string huge((size_t(64) << 20) + 1024, ' ');
    huge.replace(0, 10, "<settings>");
    ZXmlItem bomb;
    bomb.SetTextFromData(huge.data(), int32_t(huge.size()), true);
    huge.clear();
    huge.shrink_to_fit();
    const ZString goodText = Content(-6, true);
    const std::vector<ZString> contents = {
        bomb.Text(),       goodText.Mid(0, goodText.GetLength() / 2), // cut short
        ZString("XYZ0"),                                              // no hexadecimal
        ZString(),                                                    // empty
        ZString("3C3C3C"),                                            // "<<<": no document
    };
    Maker m;
    for (size_t i = 0; i < contents.size(); ++i) {
        m.plugin->activePresetList.Clear();
        m.plugin->activePresetList.Add("broken", contents[i]);
        m.SetGain(2);
        m.plugin->activePresets.edit = true;
        m.plugin->activePresets.current = 0;
        m.plugin->LoadActivePreset();
        EXPECT_DOUBLE_EQ(m.Gain(), 2) << i;
        EXPECT_TRUE(m.plugin->activePresets.edit) << i;
        ZXmlItem decoded;
        EXPECT_THROW(ZActivePresetList::Decode(contents[i], decoded), ZException) << i;
        EXPECT_EQ(decoded.GetSubItemCount(), 0) << i;
    }
    // The good one decodes and loads.
    m.plugin->activePresetList.Add("good", goodText);
    m.plugin->activePresets.current = 1;
    m.plugin->LoadActivePreset();
    EXPECT_DOUBLE_EQ(m.Gain(), -6);
}

TEST(ActivePresets, AFileThatCannotBeReadIsReportedAndLeftAlone) {
    const struct {
        const char* what;
        bool folder;
        std::string bytes;
    } cases[] = {
        {"broken markup", false, "<ActivePresets><preset Name=\"a\">3C</pre"},
        {"empty", false, ""},
        {"a folder in its place", true, ""},
    };
    for (const auto& c : cases) {
        Reports.clear();
        Maker m([&] {
            if (c.folder)
                fs::create_directories(MakerFolder() / FileName);
            else
                WriteFile(MakerFolder() / FileName, c.bytes);
        });
        EXPECT_EQ(m.plugin->activePresetList.GetCount(), 0) << c.what;
        ASSERT_EQ(Reports.size(), 1u) << c.what;
        EXPECT_NE(Reports[0].find("could not be read; it was left unchanged"), std::string::npos) << c.what;
        if (c.folder)
            EXPECT_TRUE(fs::is_directory(MakerFolder() / FileName)) << c.what;
        else
            EXPECT_EQ(ReadFile(MakerFolder() / FileName), c.bytes) << c.what;
    }
}

TEST(ActivePresets, EditStateReachesTheViewOnlyWithAnEditor) {
    ViewHooks hooks;
    Maker m([] { WriteActivePresets(""); });
    EXPECT_TRUE(ViewHooks::shown.empty() || ViewHooks::shown == std::vector<bool>{false});
    ViewHooks::shown.clear();

    // A state without "ActivePreset" switches Edit on; without an editor nothing is shown.
    ZXmlItem bare;
    bare.SetName("settings");
    m.Load(bare);
    EXPECT_TRUE(m.plugin->activePresets.edit);
    EXPECT_TRUE(ViewHooks::shown.empty());
    EXPECT_EQ(ViewHooks::selectorRefreshes, 0);

    m.plugin->editorOpen = true;
    m.Load(bare);
    EXPECT_EQ(ViewHooks::shown, std::vector<bool>{true});
    EXPECT_TRUE(m.plugin->activePresets.shownEdit);
    EXPECT_EQ(ViewHooks::selectorRefreshes, 1);

    // Picking an active preset clears Edit and shows the simple view.
    ViewHooks::shown.clear();
    m.plugin->activePresets.current = 1;
    m.plugin->OnActivePresetSelect(nullptr);
    EXPECT_DOUBLE_EQ(m.Gain(), 7);
    EXPECT_FALSE(m.plugin->activePresets.edit);
    EXPECT_FALSE(m.plugin->activePresets.shownEdit);
    ASSERT_FALSE(ViewHooks::shown.empty());
    EXPECT_FALSE(ViewHooks::shown.back());

    // The Edit toggle's handler applies the byte as it is.
    m.plugin->activePresets.edit = true;
    m.plugin->OnActivePresetEdit(nullptr);
    EXPECT_TRUE(ViewHooks::shown.back());
    EXPECT_TRUE(m.plugin->activePresets.shownEdit);
    m.plugin->editorOpen = false;
}

// After an active preset the multiparameters get controller entries prepared (left disabled):
// entry 0 for the first, then one entry from entry 1 on per named multiparameter.
TEST(ActivePresets, LoadingPreparesControllersForTheMultiParameters) {
    struct Case {
        const char* label;
        int enabledEntry;  // -1: none
        const char* named; // which multiparameters have a name, '1' for named
        // Expected target names of entries 0..5 ("" untouched) and controllers of entries 1..5.
        const char* names[6];
        int sources[5];
    };
    const Case cases[] = {
        {"all disabled",
         -1,
         "1010",
         {"MultiParameter 1", "MultiParameter 1", "MultiParameter 3", "", "", ""},
         {21, 22, 0, 0, 0}},
        {"entry 1 enabled",
         1,
         "1010",
         {"MultiParameter 1", "", "MultiParameter 3", "", "", ""},
         {0, 22, 0, 0, 0}},
        {"none named", -1, "0000", {"MultiParameter 1", "", "", "", "", ""}, {0, 0, 0, 0, 0}},
        {"all four named, entry 0 enabled",
         0,
         "1111",
         {"", "MultiParameter 1", "MultiParameter 2", "MultiParameter 3", "MultiParameter 4", ""},
         {21, 22, 23, 24, 0}},
        {"the last named only",
         -1,
         "0001",
         {"MultiParameter 1", "MultiParameter 4", "", "", "", ""},
         {21, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Maker m([] { WriteActivePresets(nullptr); });
        ZAudioEffectPluginToAudioPluginAdapter& shell = *m.plugin;
        for (int k = 0; k < 4; ++k)
            shell.multiParameters[k].name = c.named[k] == '1' ? ZString("named") : ZString();
        for (ZControllerEntry& e : shell.controllers) {
            e.Disable();
            e.parameterName = ZString();
            e.source = 0;
        }
        if (c.enabledEntry >= 0) shell.controllers[c.enabledEntry].SetEnabled(true);
        shell.controllers[0].value.v.real.value = 0.4;
        shell.AssignDefaultMultiParameterControllers();
        for (int k = 0; k < 6; ++k) {
            const ZControllerEntry& e = shell.controllers[k];
            EXPECT_EQ(Text(e.parameterName), c.names[k]) << c.label << " entry " << k;
            if (k == c.enabledEntry) {
                EXPECT_TRUE(e.IsEnabled()) << c.label;
                continue;
            }
            EXPECT_FALSE(e.IsEnabled()) << c.label << " entry " << k;
            if (k > 0) EXPECT_EQ(e.source, c.sources[k - 1]) << c.label << " entry " << k;
            if (*c.names[k] == 0) continue;
            EXPECT_EQ(e.value.v.real.value, 0.0) << c.label;
            EXPECT_EQ(e.maxValue.v.real.value, 1.0) << c.label;
            EXPECT_EQ(e.rangeMode, ZRangeModeInterval) << c.label;
            EXPECT_EQ(Text(shell.GetParameterID(e.parameterIndex)), c.names[k]) << c.label << " entry " << k;
        }
    }

    // The load itself prepares entry 0.
    Maker m([] { WriteActivePresets(nullptr); });
    m.plugin->controllers[0].Disable();
    m.plugin->controllers[0].parameterName = ZString();
    m.plugin->LoadActivePreset();
    EXPECT_EQ(Text(m.plugin->controllers[0].parameterName), "MultiParameter 1");
    EXPECT_EQ(Text(m.plugin->GetParameterID(m.plugin->controllers[0].parameterIndex)), "MultiParameter 1");
    EXPECT_FALSE(m.plugin->controllers[0].IsEnabled());
}
