// The product's class: the instance the entry points make, the automation compatibility mode,
// the up-sampling keys and their application to the base, the style configuration, the editor
// hooks and program changes with a slot selector.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "platform/win32/MessageBox.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZMakerStyle.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "tests/shell/maker/MakerFixture.h"

using namespace makertest;
using statetest::Text;

namespace {

// Every attribute of an item as "name=value", in stored order.
std::vector<std::string> Attributes(const ZXmlItem& item) {
    // Keeps the stored order, so a test that cares about the contents alone has to sort both
    // sides.
    std::vector<std::string> out;
    const ZAttributeList& list = item.GetAttributes();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        out.push_back(Text(list[i]->name) + "=" + Text(list[i]->value));
    return out;
}

// The style expected whenever there is no usable style file. It is sorted before comparison, so
// the order written here is not a rule.
const std::vector<std::string> DefaultStyle = {"Style=Silver", "maincolor0=8787507C", "maincolor1=F9A002FF",
                                               "maincolor2=E7DE81DC", "maincolor3=2CE312FF"};

// Takes its argument by value and sorts the copy, so the shared default list stays as it is.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(MakerClass, TheEntryPointsMakeTheProductInstance) {
    shelltest::UseFreshDataFolder();
    ZAudioPlugin* made = ZCreateOrvanelPlugin();
    ASSERT_NE(made, nullptr);
    // The entry point returns the base class, so the cast proves which class was really made.
    auto* plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(Text(plugin->productName), "Vandrel");
    EXPECT_EQ(Text(plugin->makerName), "Orvanel");
    EXPECT_EQ(plugin->defaultEditorSize[0], 600);
    EXPECT_EQ(plugin->defaultEditorSize[1], 580);
    EXPECT_NE(plugin->effect, nullptr);
    EXPECT_GT(plugin->GetParameterCount(), 0);
    EXPECT_EQ(plugin->presetSlots.current, 0);
    EXPECT_EQ(plugin->presetSlots.previous, -1);
    // The effect's windows follow the editor mode before any editor opened.
    ASSERT_NE(plugin->GetEffectDescription(), nullptr);
    // Compares addresses: the description points at the plug-in's own field, so a later change of
    // the mode is seen without passing it on.
    EXPECT_EQ(plugin->GetEffectDescription()->editorMode, &plugin->editorMode);
    delete made;

    // An effect that cannot be made leaves nothing behind.
    const ZEffectInterfaceFunction real = ZOrvanelEffectInterface;
    // The entry point gets its effect through this global function pointer. It must be put back
    // below, or later tests could not make an instance. The check in between is an EXPECT, which
    // does not leave the test early.
    ZOrvanelEffectInterface = &shelltest::RefusingInterface;
    EXPECT_EQ(ZCreateOrvanelPlugin(), nullptr);
    ZOrvanelEffectInterface = real;
}

TEST(MakerClass, AutomationCompatibilityModeFromTheGlobalConfiguration) {
    // No file means on. A stored text is read as a number and any value but 0 is on, so "7" is on,
    // while "junk" counts as 0 and is off. A missing value and an unreadable one thus give
    // opposite results.
    const struct {
        const char* stored; // null: no configuration file
        bool on;
    } cases[] = {{nullptr, true}, {"0", false}, {"1", true}, {"7", true}, {"junk", false}};
    for (const auto& c : cases) {
        // The file is written by a function handed to the fixture, so that it is in place before
        // the plug-in reads its configuration.
        Maker m([&] {
            if (c.stored)
                WriteFile(ProductFolder() / "GlobalConfiguration.xml",
                          std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><Configuration "
                                      "AutomationCompatibilityMode=\"") +
                              c.stored + "\"/>");
        });
        EXPECT_EQ(m.plugin->GetAutomationCompatibilityMode(), c.on) << (c.stored ? c.stored : "none");
    }
}

TEST(MakerClass, UpsamplingKeysAreAppliedToTheBaseWithinTheirRange) {
    // Factors are limited to 1 to 16: "-3" and "0" become 1, "40" becomes 16, and so does
    // "99999999999", which does not fit in 32 bits. An absent hqupsampling counts as on. The
    // filters' delay at the high rate is divided by the factor, so 1536 / 4 gives 384 and 6144 /
    // 16 gives 384 too. At factor 1 or with the filters off it is 0.
    const struct {
        const char* upsampling; // null: absent
        const char* highQuality;
        int32_t factor;
        bool fir;
        int32_t latency; // the filters' part of the reported latency
    } cases[] = {
        {"2", nullptr, 2, true, 1536 / 2}, {"4", "1", 4, true, 1536 / 4},  {"16", "1", 16, true, 6144 / 16},
        {"40", nullptr, 16, true, 384},    {"-3", nullptr, 1, true, 0},    {"0", "1", 1, true, 0},
        {"2", "0", 2, false, 0},           {nullptr, nullptr, 1, true, 0}, {"99999999999", "0", 16, false, 0},
    };
    for (const auto& c : cases) {
        const std::string label =
            std::string(c.upsampling ? c.upsampling : "-") + "/" + (c.highQuality ? c.highQuality : "-");
        Maker m;
        // Switched off first, so that a true value afterwards must come from the load, also where
        // the key is absent.
        m.plugin->fftOversamplingFilters = false;
        ZXmlItem doc;
        doc.SetName("settings");
        if (c.upsampling) doc.SetAttribute("upsampling", c.upsampling);
        if (c.highQuality) doc.SetAttribute("hqupsampling", c.highQuality);
        m.Load(doc);
        EXPECT_EQ(m.plugin->upsamplingFactor, c.factor) << label;
        // upsamplingFactor holds the maker's setting and oversamplingFactor the one the base runs
        // at; after a load the two must agree.
        EXPECT_EQ(m.plugin->oversamplingFactor, c.factor) << label;
        EXPECT_EQ(m.plugin->fftOversamplingFilters, c.fir) << label;
        EXPECT_EQ(m.plugin->GetTotalLatency(), c.latency) << label;
        // The load must also have reported the new latency, not just computed it.
        EXPECT_EQ(m.plugin->lastReportedLatency, c.latency) << label;
        // The high-rate road runs at the applied factor.
        ZOversampler* o = m.plugin->GetOversampler(0, true);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetEffectiveFactor(), c.factor) << label;
        // Saved back as applied.
        ZXmlItem saved;
        m.Save(saved);
        EXPECT_EQ(Text(saved.GetAttribute("upsampling", "")), std::to_string(c.factor)) << label;
        EXPECT_EQ(Text(saved.GetAttribute("hqupsampling", "")), c.fir ? "1" : "0") << label;
    }
}

TEST(MakerClass, UpsamplingValueAndTheControlsRefresh) {
    // Static, because the hook captures nothing and still has to count.
    static int32_t refreshes = 0;
    ZGetMakerUIHooks().refreshUpsampling = [](ZOrvanelAudioEffectPlugin&) { ++refreshes; };
    Maker m;
    ZValueNumber<int32_t, int32_t, 1, 0>& value = m.plugin->upsamplingValue;
    EXPECT_EQ(value.GetMinimum(), 1);
    EXPECT_EQ(value.GetMaximum(), 16);
    EXPECT_EQ(Text(value.FormatValue()), "1x");
    // The typed 40 lies above the maximum and is limited to 16 before it reaches the factor.
    value.SetFromDisplayText("40");
    EXPECT_EQ(m.plugin->upsamplingFactor, 16);
    EXPECT_EQ(Text(value.FormatValue()), "16x");
    value.SetFromDisplayText("4");

    // The control's change applies the factor; the editor is told only while it is open.
    refreshes = 0;
    // The factor is 4 from the text typed above. The handler carries it over to the base, and the
    // latency becomes 1536 / 4 = 384.
    m.plugin->specialEvents.OnUpsamplingChange();
    EXPECT_EQ(m.plugin->oversamplingFactor, 4);
    EXPECT_EQ(m.plugin->GetTotalLatency(), 1536 / 4);
    EXPECT_EQ(refreshes, 0);
    m.plugin->editorOpen = true;
    m.plugin->upsamplingFactor = 2;
    m.plugin->specialEvents.OnUpsamplingChange();
    EXPECT_EQ(m.plugin->oversamplingFactor, 2);
    // At least one call is asked for, so a change may refresh the controls more than once.
    EXPECT_GE(refreshes, 1);
    m.plugin->editorOpen = false;
    // The hooks are shared by all tests and outlast this one, so it removes its own.
    ZGetMakerUIHooks().refreshUpsampling = nullptr;
}

TEST(MakerClass, TheMakersKeysComeFirst) {
    Maker m;
    ZXmlItem saved;
    m.Save(saved);
    for (const char* key : {"upsampling", "hqupsampling", "AGC", "PresetIndex", "Version", "ChannelMode"})
        EXPECT_TRUE(saved.HasAttribute(key)) << key;
    // The slots' items stand before every item of the shell and the effect.
    std::vector<std::string> names;
    for (int32_t i = 0; i < saved.GetSubItemCount(); ++i)
        names.push_back(Text(saved.GetSubItemAt(i)->Name()));
    // An ASSERT, because the checks below read names up to index 7.
    ASSERT_GE(names.size(), 8u);
    // Preset1 to Preset7 stand at positions 0 to 6, hence s - 1. No item for slot 0 comes before
    // them.
    for (int32_t s = 1; s < 8; ++s)
        EXPECT_EQ(names[size_t(s - 1)], "Preset" + std::to_string(s));
    EXPECT_EQ(names[7], "PreviousNextPresetController");
    EXPECT_EQ(Text(saved.GetAttribute("hqupsampling", "")), "1");
    EXPECT_EQ(Text(saved.GetAttribute("upsampling", "")), "1");
}

TEST(MakerClass, StyleConfigurationMissingOrBrokenGivesTheDefaults) {
    // The broken and the foreign document both say Gold, so a reader that took what it could find
    // would fail these rows. In the last row the file replaces the defaults as a whole: maincolor1
    // to maincolor3 are absent and not filled in.
    const struct {
        const char* what;
        const char* bytes; // null: no file
        bool folder;
        std::vector<std::string> expected;
    } cases[] = {
        {"missing", nullptr, false, DefaultStyle},
        {"broken", "<StyleConfiguration Style=\"Gold\"", false, DefaultStyle},
        {"empty", "", false, DefaultStyle},
        {"another document", "<Configuration Style=\"Gold\"/>", false, DefaultStyle},
        {"a folder", nullptr, true, DefaultStyle},
        {"the user's",
         "<StyleConfiguration Style=\"Gold\" maincolor0=\"11223344\" ResizeX=\"1.5\"/>",
         false,
         {"ResizeX=1.5", "Style=Gold", "maincolor0=11223344"}},
    };
    for (const auto& c : cases) {
        Maker m([&] {
            if (c.bytes) WriteFile(ProductFolder() / "Style.cfg", c.bytes);
            // A folder of that name exists but cannot be read as a file, which differs from a
            // missing file.
            if (c.folder) fs::create_directories(ProductFolder() / "Style.cfg");
        });
        const fs::path path = ProductFolder() / "Style.cfg";
        // Without a window system the style is read and nothing is created.
        EXPECT_FALSE(m.plugin->InitializeZWindows()) << c.what;
        EXPECT_EQ(Text(m.plugin->styleConfiguration.Name()), "StyleConfiguration") << c.what;
        EXPECT_EQ(Sorted(Attributes(m.plugin->styleConfiguration)), Sorted(c.expected)) << c.what;
        // Only read: the file stays as it was, a missing one stays missing.
        if (c.bytes)
            EXPECT_EQ(ReadFile(path), c.bytes) << c.what;
        else if (c.folder)
            EXPECT_TRUE(fs::is_directory(path)) << c.what;
        else
            EXPECT_FALSE(fs::exists(path)) << c.what;
    }
}

TEST(MakerClass, WindowsEditorWindowAndContentsThroughTheHooks) {
    // The hooks capture nothing, so what they share with the test is static. It is cleared because
    // statics keep their contents if the test is run again in the same process.
    static std::vector<std::string> calls;
    calls.clear();
    static bool fail = false;
    ZMakerUIHooks& hooks = ZGetMakerUIHooks();
    hooks.createWindows = [](ZOrvanelAudioEffectPlugin&, ZXmlItem& style) {
        calls.push_back("windows " + Text(style.GetAttribute("Style", "")));
        // The flag is read when the hook runs, so the same hooks serve the passing and the failing
        // round.
        if (fail) ZThrow("no resources");
    };
    // Its address stands in for a window. It is not a real ZControl, so it may be compared and
    // passed on but not used as one.
    static int marker = 0;
    hooks.createEditorWindow = [](ZOrvanelAudioEffectPlugin&, ZControl*, const ZRect& r) {
        calls.push_back("window " + std::to_string(r.right - r.left));
        return reinterpret_cast<ZControl*>(&marker);
    };
    hooks.createEditorContents = [](ZOrvanelAudioEffectPlugin&) {
        calls.push_back("contents");
        // A standard exception, unlike the ZThrow in the windows hook; neither may get out to the
        // caller.
        if (fail) throw std::runtime_error("broken builder");
    };
    Maker m;
    Win32ClearMessageBoxRecords();
    EXPECT_TRUE(m.plugin->InitializeZWindows());
    // The user interface's window comes at the default editor size.
    EXPECT_EQ(m.plugin->CreateEditorWindow(nullptr, ZString("Vandrel")),
              reinterpret_cast<ZControl*>(&marker));
    m.plugin->CreateEditorContents();
    EXPECT_EQ(calls, (std::vector<std::string>{"windows Silver", "window 600", "contents"}));
    EXPECT_TRUE(Win32GetMessageBoxRecords().empty());

    // Resources that cannot be loaded: the user is told, and there is no editor.
    fail = true;
    EXPECT_FALSE(m.plugin->InitializeZWindows());
    const auto boxes = Win32GetMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    // Tests how the message begins; whatever follows, such as the cause, is left open.
    EXPECT_EQ(boxes[0].Text.rfind(u"Could not load required resources.", 0), 0u);
    m.plugin->CreateEditorContents(); // reported, never thrown
    fail = false;
    // A default table drops all hooks at once. This has to come before the next call, which would
    // otherwise return the marker again.
    hooks = ZMakerUIHooks();
    // Without one, the base's editor window of this plug-in.
    std::unique_ptr<ZControl> own(m.plugin->CreateEditorWindow(nullptr, ZString("Vandrel")));
    auto* editor = dynamic_cast<ZAudioPlugin::ZEditor*>(own.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetPlugin(), m.plugin.get());
}

TEST(MakerClass, ProgramChangesFollowTheSlotsTheSelectorOffers) {
    static std::vector<int32_t> shown;
    shown.clear();
    ZGetMakerUIHooks().showPresetSlot = [](ZOrvanelAudioEffectPlugin&, int32_t slot) {
        shown.push_back(slot);
    };
    Maker m;
    // ProgramChange leaves the switch to deferred work, so the completed count is read before the
    // request. Read afterwards, it could already include this switch, and the wait would look for
    // another.
    auto change = [&](int32_t program) {
        const int64_t before = m.plugin->deferredWork.GetCompletedCount();
        m.plugin->ProgramChange(0, 0.0, 0, program);
        ASSERT_TRUE(statetest::WaitForDeferred(m.plugin->deferredWork, before));
    };
    // An editor offering four slots: 6 asks for slot 3, 9 for slot 1.
    m.plugin->editorOpen = true;
    // The results fit a program taken modulo 8 and then limited to the last slot offered: 6 is
    // beyond the four slots and gives 3, 9 gives 1, and 14 with all eight gives 6. Taking 6 modulo
    // 4 would give 2.
    m.plugin->presetSlots.offered = 4;
    change(6);
    EXPECT_EQ(m.plugin->presetSlots.current, 3);
    change(9);
    EXPECT_EQ(m.plugin->presetSlots.current, 1);
    EXPECT_EQ(m.plugin->presetSlots.previous, 3);
    EXPECT_EQ(shown, (std::vector<int32_t>{3, 1}));
    // Without an editor all eight, and nothing is shown.
    m.plugin->editorOpen = false;
    m.plugin->presetSlots.offered = 8;
    change(14);
    EXPECT_EQ(m.plugin->presetSlots.current, 6);
    // Still the two entries from before: the switch to slot 6 took place without telling the
    // selector.
    EXPECT_EQ(shown.size(), 2u);
    ZGetMakerUIHooks().showPresetSlot = nullptr;
}
