// The analyzer's tool bar: which buttons it makes for which flags, their help texts and looks,
// and what each click changes of the settings and calls of the analyzer.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "analyzer/advanced/ZAnalyzerToolbar.h"
#include "controls/ZButton.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/analyzer/advanced/RecordingAnalyzer.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// Joins the names of the direct children with spaces, in child order, so one string comparison
// checks both which buttons exist and their order.
std::string Names(ZControl* control) {
    std::string out;
    for (ZControl* child : control->GetChildren())
        out += (out.empty() ? "" : " ") + Utf8(child->GetName());
    return out;
}

// Looks through direct children only and takes the first match. The result is null if no child has
// the name, and also if the child with that name is not a ZButton.
ZButton* Button(ZControl* control, const char* name) {
    for (ZControl* child : control->GetChildren())
        if (Utf8(child->GetName()) == name) return dynamic_cast<ZButton*>(child);
    return nullptr;
}

// Every stored setting as "item/attribute" -> value.
void Flatten(ZXmlItem& item, const std::string& path, std::map<std::string, std::string>& out) {
    // The path grows by the sub-item's name and a slash at each level, giving keys such as
    // "Processor0/ShowColorValuesFill". Two sub-items with the same name would share their keys,
    // and the later one would win.
    for (int32_t i = 0; i < item.GetAttributeCount(); ++i)
        out[path + Utf8(item.GetAttributes()[i]->name)] = Utf8(item.GetAttributes()[i]->value);
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        ZXmlItem* sub = item.GetSubItemAt(i);
        Flatten(*sub, path + Utf8(sub->GetName()) + "/", out);
    }
}

// Takes a snapshot through the same Save path as a real document. A setting that is not written at
// its default is absent from the map, so a change can also appear as a key that comes or goes.
std::map<std::string, std::string> Stored(Advanced& analyzer) {
    ZXmlItem item;
    item.SetName(ZString("Analyzer"));
    analyzer.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    std::map<std::string, std::string> out;
    Flatten(item, "", out);
    return out;
}

// Returns the keys whose value differs or that exist on one side only. The first loop finds
// altered and vanished keys, the second the new ones. Normalize needs this: it is stored only when
// off, so switching it off adds a key instead of changing one.
std::set<std::string> Changed(const std::map<std::string, std::string>& a,
                              const std::map<std::string, std::string>& b) {
    std::set<std::string> keys;
    for (const auto& [k, v] : a)
        if (!b.count(k) || b.at(k) != v) keys.insert(k);
    for (const auto& [k, v] : b)
        if (!a.count(k)) keys.insert(k);
    return keys;
}

class Toolbar : public ControlWindowTest {
protected:
    void TearDown() override {
        // The analyzer is a member and outlives TearDown, so it lets go of its graph editor before
        // the base class takes the window down.
        analyzer.SetGraphEditor(nullptr);
        ControlWindowTest::TearDown();
    }
    // A container of its own for each tool bar.
    ZControl* Make(bool full, bool sideChain, bool pre) {
        // The fixture keeps no pointer to the container. Tests that build several in a loop delete
        // each one at the end of its pass, the others leave it to the window.
        auto* bar = new ZControl(window, ZString("bar"));
        analyzer.CreateToolbar(bar, full, sideChain, pre);
        return bar;
    }
    RecordingAnalyzer analyzer;
};

} // namespace

TEST_F(Toolbar, ButtonsInOrderByTheFlags) {
    // Side-chain and Pre follow their own flags, and Copy and Paste appear together when the
    // analyzer offers a comparison. The full flag changes nothing in these lists; it decides which
    // settings window opens, as the last test of the file checks.
    const struct {
        bool full, sideChain, pre, comparison;
        const char* names;
    } cases[] = {
        // The product's tool bar.
        {true, false, true, true, "Analyzer Fill Sonogram Settings Pre Pause Normalize Reset Copy Paste"},
        {false, true, false, true,
         "Analyzer Fill Sonogram Settings Side-chain Pause Normalize Reset Copy Paste"},
        {true, true, true, false, "Analyzer Fill Sonogram Settings Side-chain Pre Pause Normalize Reset"},
        {false, false, false, false, "Analyzer Fill Sonogram Settings Pause Normalize Reset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        // Whether a comparison is offered is a property of the analyzer, not an argument of
        // CreateToolbar, so it has to be set before the bar is made.
        analyzer.comparisonOffered = c.comparison;
        ZControl* bar = Make(c.full, c.sideChain, c.pre);
        EXPECT_EQ(Names(bar), c.names);
        // All in one row, made for them along the top of the container that had no layout.
        ASSERT_EQ(bar->GetLayouts().size(), 1u);
        ZLayout* row = bar->GetLayouts()[0];
        EXPECT_EQ(dynamic_cast<ZLayoutSide*>(row)->GetDirection(), ZLayoutSide::Top);
        // As many layout items as children means that no button was left outside the row.
        EXPECT_EQ(row->GetItems().size(), bar->GetChildren().size());
        delete bar;
    }
    // A container with a layout gets the buttons in its last one.
    auto* bar = new ZControl(window, ZString("bar"));
    // Two layouts are made so that the last can be told from the first. The count of 2 at the end
    // shows that no extra row was added for the buttons.
    new ZLayoutLeft(bar);
    ZLayout* last = new ZLayoutTop(bar);
    analyzer.CreateToolbar(bar, true, false, true);
    EXPECT_EQ(last->GetItems().size(), bar->GetChildren().size());
    EXPECT_EQ(bar->GetLayouts().size(), 2u);
}

TEST_F(Toolbar, HelpTextsContentsAndFonts) {
    ZControl* bar = Make(true, true, true);
    // The table has a row for each of the eleven buttons that exist with all flags on. Help texts
    // are compared character for character, markup included, so any edit to a text has to be made
    // here too.
    const struct {
        const char* name;
        const char* text; // the content's text, or "" for an icon
        int32_t icon;     // the standard icon, or -1
        int32_t font;
        const char* help;
    } cases[] = {
        {"Analyzer", "Analyzer", -1, 1, "<name>Analyzer button</name> enables or disables the analyzer."},
        {"Fill", "Fill", -1, 1,
         "<name>Fill button</name> enables or disables the full-sized analyzer microsonogram."},
        {"Sonogram", "Sonogram", -1, 1, "<name>Sonogram button</name> enables or disables the sonogram."},
        {"Settings", "Settings", -1, 1,
         "<name>Settingsbutton</name> shows settings of the analyzer and sonogram."},
        {"Side-chain", "Side-chain", -1, 3,
         "<name>Side-chain button</name> makes the analyzer & sonogram work with the sidechain signal "
         "instead "
         "of the normal input."},
        {"Pre", "Pre", -1, 3,
         "<name>Pre button</name> makes the analyzer & sonogram work with the input signal instead of the "
         "output."},
        {"Pause", "", 40, 0, "<name><img icon=pause> button</name> stops the analyzer temporarily."},
        {"Normalize", "", 2, 0,
         "<name><img icon=up> button</name> controls the normalization, which makes the loudest frequency "
         "reach 0dB."},
        {"Reset", "", 28, 0,
         "<name><img icon=Cancel> button</name> resets analyzer state. This is particularly useful when "
         "analyzing infinite average and maximum."},
        {"Copy", "", 36, 0,
         "<name><img icon=ClipboardCopy> button</name> copies current analysis to clipboard. Then you can "
         "use "
         "the paste button to show the analysis in any of analyzer instanced."},
        {"Paste", "", 37, 0,
         "<name><img icon=ClipboardPaste> button</name> pastes analysis from the system clipboard and "
         "displays "
         "it in the graph."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZButton* b = Button(bar, c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Utf8(b->help), c.help);
        EXPECT_EQ(b->fontIndex, c.font);
        EXPECT_EQ(b->controlType, ZButton::TypeFlat) << "no frame";
        const ZContentRef content = b->GetContent();
        // A button shows either an icon or a text. For icon rows the text column is not compared,
        // and for text rows the icon is -1.
        if (c.icon >= 0) {
            EXPECT_EQ(content.Get()->imageKind, ZContentData::StdIcon);
            EXPECT_EQ(content.Get()->image, c.icon);
        } else {
            EXPECT_EQ(Utf8(content.GetText()), c.text);
        }
    }
}

TEST_F(Toolbar, EachClickChangesOnlyItsSettingAndCallsOnlyItsHandler) {
    ZControl* bar = Make(true, true, true);
    analyzer.enabled = false; // so that Fill's switching the analyzer on shows
    // The rows depend on their order, since all of them click on the same bar and analyzer. The
    // first click switches the analyzer on and the second off again, which is why Fill, in the
    // third row, changes Enabled as well as its own key. Settings has no row because it opens a
    // modal window and has a test of its own.
    const struct {
        const char* button;
        std::set<std::string> changed;
        const char* calls;
    } cases[] = {
        {"Analyzer", {"Enabled"}, "apply reconfigure"},
        {"Analyzer", {"Enabled"}, "apply reconfigure"},
        {"Fill", {"Enabled", "Processor0/ShowColorValuesFill"}, "apply reconfigure"},
        {"Sonogram", {"Sonogram/Enabled"}, "apply reconfigure"},
        {"Side-chain", {"UseSideChain"}, ""},
        {"Pre", {"Pre"}, ""},
        {"Pause", {"Freeze"}, ""},
        {"Pause", {"Freeze"}, ""},
        {"Normalize", {"Normalize"}, ""},
        {"Reset", {}, ""},
        {"Copy", {}, "copy -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const auto before = Stored(analyzer);
        // Throws away the calls recorded so far, so that the Take after the click returns only
        // what this click caused.
        analyzer.Take();
        Button(bar, c.button)->Click(0, 0);
        // Runs the events still queued after the click, so that delayed work is included in the
        // comparison below.
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(Changed(before, Stored(analyzer)), c.changed);
        EXPECT_EQ(analyzer.Take(), c.calls);
    }
    // The two switches of the audio thread hold what their buttons show.
    EXPECT_TRUE(analyzer.pre.load());
    EXPECT_FALSE(analyzer.freeze.load()) << "Pause clicked twice";
    // A change made elsewhere (the settings window) shows after a refresh.
    analyzer.freeze.store(true);
    Button(bar, "Pause")->Actualise();
    EXPECT_TRUE(Button(bar, "Pause")->GetSwitched());
}

TEST_F(Toolbar, SettingsOpensTheFullOrTheReducedWindow) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        ZControl* bar = Make(full, false, true);
        bool opened = false, hasEnable = false;
        // The settings window is modal, so the click does not get past it until EndModal is
        // called. The checks and the closing therefore run as an idle step, registered before the
        // click. A failed ASSERT_NE leaves only the lambda, not the test.
        Win32AddIdleStep([&] {
            ZControl* w = analyzer.GetSettingsWindow();
            ASSERT_NE(w, nullptr);
            opened = Utf8(w->GetName()) == "AnalyzerSettings";
            for (ZControl* c : w->GetChildren())
                hasEnable |= Utf8(c->GetName()) == "enabled";
            w->EndModal(1);
        });
        Button(bar, "Settings")->Click(0, 0);
        ZGlobalEventProcessor.ExecuteEvents();
        // The idle step refers to opened and hasEnable of this pass, so it has to be removed
        // before they go out of scope.
        Win32ClearIdleSteps();
        // Also fails if the idle step never ran, because opened starts as false.
        EXPECT_TRUE(opened);
        EXPECT_EQ(hasEnable, full) << "only the full window has the Enable switch";
        EXPECT_EQ(analyzer.GetSettingsWindow(), nullptr);
        delete bar;
    }
}
