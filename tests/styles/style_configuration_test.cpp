// The style configuration windows over real style files: what OK and Cancel leave, what colour,
// size and style changes do to the style and to the open windows, loading and saving the
// definition, the presets of the colours, and the windows' names and texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "controls/ZButton.h"
#include "controls/ZColorSelectButton.h"
#include "controls/ZStatic.h"
#include "controls/ZTracker.h"
#include "core/module/ZStyleResources.h"
#include "dialogs/ZDialogScript.h"
#include "gui/ZWindow.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/layout/ZLayout.h"
#include "styles/ZStyleConfiguration.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/GuiTestKit.h"
#include "tests/gui/WindowKit.h"
#include "tests/styles/StyleFilesKit.h"
#include "tests/styles/StyleKit.h"
#include "tests/support/TempPattern.h"
#include "values/ZValue.h"

namespace fs = std::filesystem;
using namespace stylekit;

namespace {

// Searches depth first, starting with the control itself, so the first match in child order wins
// when a name occurs twice. The result is null when nothing matches, and callers assert on it or
// cast it.
ZControl* Find(ZControl* c, const char* name) {
    if (Text(c->name) == name) return c;
    for (ZControl* child : c->GetChildren())
        if (ZControl* found = Find(child, name)) return found;
    return nullptr;
}

// Caption buttons are kept in a list of their own, which Find doesn't walk. This looks at the
// given control alone and not at its children, so the caller must pass the control that carries
// the button.
ZCaptionButton* FindCaptionButton(ZControl* c, const char* name) {
    for (ZCaptionButton* b : c->GetCaptionButtonList())
        if (Text(b->name) == name) return b;
    return nullptr;
}

std::string Hex(ZColor c) {
    return Text(c.ToHexText());
}

class StyleConfigurationTest : public GuiTest {
protected:
    void SetUp() override {
        std::string namePattern = TempPattern("style_configuration_XXXXXX");
        char* name = namePattern.data();
        folder = mkdtemp(name);
        // Both data paths lead into the temporary folder, so that neither the user's presets nor
        // styles installed on the machine can change a result.
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        setenv("XDG_DATA_DIRS", (folder / "common").c_str(), 1);
        fs::create_directories(folder / "styles");
        // Two different looks under short names: "a" is the style in use when a test starts, "b"
        // the one to change to.
        fs::copy_file(std::string(VANDREL_STYLE_FILES_DIR) + "/Default.zrf", folder / "styles" / "a.zrf");
        fs::copy_file(std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf", folder / "styles" / "b.zrf");
        style.SetStyleFolder(ZString::Copy8Bit((folder / "styles").c_str()));
        ZXmlItem settings;
        settings.SetAttribute(ZString("Style"), ZString("a"));
        style.SelectStyle(settings);
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        ZDialogScript::Reset();
    }
    void TearDown() override {
        // The folder is removed last, after the windows that work with its files are torn down.
        ZDialogScript::Reset();
        GuiTest::TearDown();
        fs::remove_all(folder);
    }
    // What the next modal run does once it is idle.
    static void WhenShown(std::function<void(ZControl& window)> step) {
        // The step is captured by copy, because it runs after this function has returned. It takes
        // the root's first window at the time it runs, which is the configuration window when no
        // other is open. The tests clear the idle steps after each modal run, so that a step can't
        // act on the next one.
        Win32AddIdleStep([step] {
            ZControl* w = ZWindows::GetLiveRoot()->GetFirstWindow();
            if (w) step(*w);
        });
    }
    static void Press(ZControl& window, const char* name) {
        // A failed assertion leaves just this helper and not the test, so a wrong name shows up as
        // a failure here and the window stays open.
        auto* button = dynamic_cast<ZButton*>(Find(&window, name));
        ASSERT_NE(button, nullptr) << name;
        button->Click(0, 0);
        // The click may leave its work in the event queue; running the queue here lets the caller
        // check the outcome at once.
        ZGlobalEventProcessor.ExecuteEvents();
    }
    // Goes through the colour button and the event queue, as a user's choice does, and doesn't
    // touch the style directly. The index is 0 to 3, as in "maincoloreditor0" to
    // "maincoloreditor3".
    static void SetColor(ZControl& window, int32_t index, ZColor color) {
        std::string name = "maincoloreditor" + std::to_string(index);
        auto* button = dynamic_cast<ZColorSelectButton*>(Find(&window, name.c_str()));
        ASSERT_NE(button, nullptr);
        button->SetColor(color);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    // The text in the style's resources, which is empty when the key is absent. Comparing it with
    // GetMainColor shows whether the definition and the loaded colour agree.
    std::string Definition(const char* key) {
        return Text(style.GetResources().GetIndex().GetAttribute(ZString(key), ZString()));
    }

    fs::path folder;
    ZTexturedStyle style;
};

TEST_F(StyleConfigurationTest, OkWithoutChangeIsFalseCancelIsTrueWithTheOldColours) {
    const ZColor before = style.GetMainColor(1);
    WhenShown([](ZControl& w) { Press(w, "ok"); });
    EXPECT_FALSE(style.CreateConfigurationWindow(nullptr));
    Win32ClearIdleSteps();

    // The colour is applied while the window is open, so Cancel has something to take back. The
    // result is true because the style was restyled in between, even though it ends with its old
    // colours.
    WhenShown([](ZControl& w) {
        SetColor(w, 1, ZColor(10, 20, 30, 255));
        Press(w, "cancel");
    });
    EXPECT_TRUE(style.CreateConfigurationWindow(nullptr));
    Win32ClearIdleSteps();
    EXPECT_EQ(Hex(style.GetMainColor(1)), Hex(before));
    EXPECT_EQ(Text(style.GetStyleName()), "a");

    // Cancel counts as a change even when nothing changed.
    WhenShown([](ZControl& w) { Press(w, "cancel"); });
    EXPECT_TRUE(style.CreateConfigurationWindow(nullptr));
    Win32ClearIdleSteps();
    EXPECT_EQ(root->GetWindowCount(), 0) << "the window is gone";
}

TEST_F(StyleConfigurationTest, AColourChangeWritesTheMainColoursAndRestylesTheWindows) {
    // A second window under the same root, and so with the same style; its refresh count shows
    // whether a change in the configuration window reaches the others.
    ZWindow open(nullptr, ZString("open"), ZString("open"));
    ws->SetRect(&open, {0, 0, 199, 99});
    open.ShowWindow();
    const int32_t refreshes = open.GetRefreshCount();
    // Built directly and not shown modally, so no idle step is needed; SetColor runs the event
    // queue itself.
    ZTexturedStyleConfiguration window(nullptr, &style);
    const ZColor chosen(0x12, 0x34, 0x56, 0xFF);
    SetColor(window, 2, chosen);
    EXPECT_EQ(Definition("maincolor2"), Hex(chosen));
    EXPECT_EQ(Hex(style.GetMainColor(2)), Hex(chosen)) << "reloaded from the definition";
    EXPECT_TRUE(window.IsChanged());
    EXPECT_GT(open.GetRefreshCount(), refreshes);
    // The settings must carry the colour as well, or it would be lost when the style is selected
    // again from what was saved.
    ZXmlItem saved;
    style.SaveSettings(saved);
    EXPECT_EQ(Text(saved.GetAttribute(ZString("maincolor2"), ZString())), Hex(chosen));
}

TEST_F(StyleConfigurationTest, TheSizeTrackerScalesTheStyleAndRelaysEveryOpenWindow) {
    ZWindow open(nullptr, ZString("open"), ZString("open"));
    open.autoDetectMinimalSize = true;
    auto* layout = new ZLayoutVertical(&open);
    auto* button = new ZButton(&open, ZString("b"), ZContentRef(ZString("B"), 24));
    button->layoutRatioX = button->layoutRatioY = 0; // keeps the style's default size
    layout->AddControl(button);
    ws->SetRect(&open, {0, 0, 299, 199});
    open.ShowWindow();
    // The width at 100%, taken before the tracker moves, to compare with at the end.
    const int32_t width = button->sizeX;
    ASSERT_GT(width, 0);

    ZTexturedStyleConfiguration window(nullptr, &style);
    ZTracker* x = window.GetTracker(0);
    ASSERT_NE(x, nullptr);
    // Set01 takes a fraction of the tracker's range, which runs from 0.8 to 2. For 1.5 that is 0.7
    // / 1.2, about 0.583, and the tracker then shows "150.0%".
    x->Set01((1.5 - 0.8) / (2 - 0.8));
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_DOUBLE_EQ(style.GetResizeX(), 1.5);
    // The X tracker must leave the Y factor alone.
    EXPECT_DOUBLE_EQ(style.GetResizeY(), 1.0);
    EXPECT_EQ(Text(x->GetValue()->FormatValue()), "150.0%");
    // Equal to the style's new default size, not merely larger: the button was laid out again with
    // the new factor and not just stretched.
    EXPECT_EQ(button->sizeX, style.GetDefaultSize(button).x) << "laid out with the new default size";
    EXPECT_GT(button->sizeX, width);
}

// An editor in a host asks for its size the moment the window re-lays it out, and the close box
// takes the size back as Cancel does; OK keeps it.
TEST_F(StyleConfigurationTest, EverySizeIsAnnouncedAtOnceAndTheCloseBoxTakesItBack) {
    std::vector<double> announced;
    // Records the X factor at each restyling, so the list shows how often and in what order the
    // sizes were announced. The callback refers to a local of this test while the style belongs to
    // the fixture, so it must be removed before the test ends.
    style.onRestyled = [&] { announced.push_back(style.GetResizeX()); };
    // The tracker is looked up by name, because the style makes the window itself and the test has
    // no typed pointer to it.
    auto setX = [](ZControl& w, double factor) {
        auto* x = dynamic_cast<ZTracker*>(Find(&w, "resizex"));
        ASSERT_NE(x, nullptr);
        x->Set01((factor - 0.8) / (2 - 0.8));
        ZGlobalEventProcessor.ExecuteEvents();
    };
    struct Case {
        const char* name;
        std::function<void(ZControl&)> end;
        double kept;
    } cases[] = {
        {"close box",
         [](ZControl& w) {
             auto* handle =
                 static_cast<HWND>(ZWindows::GetLiveRoot()->GetWindowSystem()->GetNativeHandle(&w));
             // Posted and not sent, so the message is handled by the modal loop after this step
             // has returned, as a click on the close box would be.
             PostMessageW(handle, WM_CLOSE, 0, 0);
         },
         1.0},
        {"Cancel", [](ZControl& w) { Press(w, "cancel"); }, 1.0},
        {"OK", [](ZControl& w) { Press(w, "ok"); }, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        announced.clear();
        std::vector<double> whileOpen;
        // Capturing by reference is fine here: the step runs inside CreateConfigurationWindow,
        // while the locals of this round still exist.
        WhenShown([&](ZControl& w) {
            setX(w, 1.5);
            // Copied before the window is ended, so that the announcement made when the size is
            // taken back isn't in it. One single entry of 1.5 is expected.
            whileOpen = announced;
            c.end(w);
        });
        // True in all three cases: OK because the size changed, Cancel and the close box because
        // leaving that way counts as a change.
        EXPECT_TRUE(style.CreateConfigurationWindow(nullptr));
        Win32ClearIdleSteps();
        EXPECT_EQ(whileOpen, std::vector<double>{1.5}) << "asked while the window is open";
        EXPECT_DOUBLE_EQ(style.GetResizeX(), c.kept);
        // When the size is taken back, the last announcement must be 1.0; otherwise the host would
        // keep room for the larger size.
        if (c.kept == 1.0) EXPECT_EQ(announced.back(), 1.0) << "the size taken back is asked too";
        // Back to 100% for the next case.
        ZXmlItem settings;
        // Starts from the saved settings, so that selecting them changes the X factor and keeps
        // the style's name and colours.
        style.SaveSettings(settings);
        settings.SetAttribute(ZString("ResizeX"), 1.0);
        style.SelectStyle(settings);
    }
    style.onRestyled = nullptr;
}

TEST_F(StyleConfigurationTest, TheListShowsTheFolderAndAnotherStyleKeepsColoursAndSizes) {
    ZTexturedStyleConfiguration window(nullptr, &style);
    ZStringListBox* list = window.GetStyleList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(Text(list->GetItem(0)->text), "a");
    EXPECT_EQ(Text(list->GetItem(1)->text), "b");
    EXPECT_EQ(list->currentItem, 0) << "the current style selected";

    const ZColor chosen(0x20, 0x40, 0x60, 0xFF);
    SetColor(window, 0, chosen);
    // Tracker 1 is the Y factor: 1.2 lies at 0.4 / 1.2, a third of the way along the range.
    window.GetTracker(1)->Set01((1.2 - 0.8) / (2 - 0.8));
    ZGlobalEventProcessor.ExecuteEvents();
    // Choosing "b" loads another definition with colours of its own, yet the colour and the Y
    // factor set just before must survive, in the style and in the saved settings.
    list->SetSelected(1, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Text(style.GetStyleName()), "b");
    EXPECT_EQ(Hex(style.GetMainColor(0)), Hex(chosen));
    EXPECT_DOUBLE_EQ(style.GetResizeY(), 1.2);
    ZXmlItem saved;
    style.SaveSettings(saved);
    EXPECT_EQ(Text(saved.GetAttribute(ZString("Style"), ZString())), "b");
    EXPECT_EQ(Text(saved.GetAttribute(ZString("maincolor0"), ZString())), Hex(chosen));

    // A listed file that does not load leaves the style as it was.
    std::ofstream(folder / "styles" / "c.zrf") << "not a style file";
    // A second window, made after the third file was written, so its list has it: "a", "b", "c",
    // with "b" selected at index 1.
    ZTexturedStyleConfiguration again(nullptr, &style);
    ASSERT_EQ(again.GetStyleList()->GetItemCount(), 3);
    EXPECT_EQ(again.GetStyleList()->currentItem, 1);
    // Compares addresses, so that a reload that happened to give the same colours would still be
    // noticed.
    ZStyleResources* resources = &style.GetResources();
    again.GetStyleList()->SetSelected(2, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(&style.GetResources(), resources);
    EXPECT_EQ(Text(style.GetStyleName()), "b");
    EXPECT_EQ(Hex(style.GetMainColor(0)), Hex(chosen));
}

// A listed style file that fails, as a file or as a definition: the style, and the list with it,
// stay at the style in use, so that a later size change still applies.
TEST_F(StyleConfigurationTest, AFailingStyleFileLeavesTheListAtTheStyleInUse) {
    // Two ways to fail: "c" can't be read as a style file at all, while "d" is a proper file whose
    // definition is refused. Listed after "a" and "b", they have the indices 2 and 3.
    stylekit::Definition broken = stylekit::Textured();
    broken.iconColor = ""; // the file reads, its definition does not
    std::ofstream(folder / "styles" / "c.zrf") << "not a style file";
    std::ofstream(folder / "styles" / "d.zrf", std::ios::binary) << stylekit::StyleFile(broken);
    const std::string colour = Definition("maincolor1");
    for (int32_t failing : {2, 3}) {
        ZTexturedStyleConfiguration window(nullptr, &style);
        ZStringListBox* list = window.GetStyleList();
        ASSERT_EQ(list->GetItemCount(), 4);
        list->SetSelected(failing, true);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(Text(style.GetStyleName()), "a") << failing;
        EXPECT_EQ(Definition("maincolor1"), colour) << failing;
        // The selection must go back to "a". If it stayed on the failing file, the list and the
        // style would disagree about which style is in use.
        EXPECT_EQ(list->currentItem, 0) << failing;

        window.GetTracker(0)->Set01((1.5 - 0.8) / (2 - 0.8));
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_DOUBLE_EQ(style.GetResizeX(), 1.5) << failing;
        EXPECT_EQ(Text(style.GetStyleName()), "a");
        // Back to 100%, which is 0.2 / 1.2 of the range, so that the second failing file starts
        // from the same size as the first.
        window.GetTracker(0)->Set01((1 - 0.8) / (2 - 0.8));
        ZGlobalEventProcessor.ExecuteEvents();
    }
}

TEST_F(StyleConfigurationTest, LoadingAndSavingTheDefinitionAndTheirFailures) {
    ZBaseStyleConfiguration window(nullptr, &style, false);
    const std::string a = Definition("maincolor1");
    // The answer has to be set before the call, because OnLoadDefinition opens the file dialog and
    // takes the path from the script.
    auto load = [&](const fs::path& path) {
        ZDialogScript::AnswerFileDialog(ZString::Copy8Bit(path.c_str()));
        window.OnLoadDefinition(nullptr);
    };
    auto save = [&](const fs::path& path) {
        ZDialogScript::AnswerFileDialog(ZString::Copy8Bit(path.c_str()));
        window.OnSaveDefinition(nullptr);
    };

    std::ofstream(folder / "broken.zrf") << "not a style file";
    load(folder / "broken.zrf");
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
    // rfind with position 0 can match at the start alone, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(Text(shown[0].message).rfind("Error loading specified style definition.\n", 0), 0u)
        << Text(shown[0].message);
    // Longer than the fixed first line, so something follows it; the wording of that part is left
    // open.
    EXPECT_GT(Text(shown[0].message).size(),
              std::string("Error loading specified style definition.\n").size())
        << "with the exception's text";
    EXPECT_EQ(Definition("maincolor1"), a) << "the previous resources stay";
    EXPECT_EQ(window.GetModalResult(), 0) << "the window stays open";

    // The folder "missing" is never created, so the file can't be written.
    save(folder / "missing" / "x.zrf");
    shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Text(shown[0].message).rfind("Error saving specified style definition.\n", 0), 0u);

    // A round trip: "a" is saved, "b" is loaded so that the colour differs, and loading the copy
    // must bring the colour of "a" back. Without the step through "b" the last check would pass
    // even if loading did nothing.
    save(folder / "copy.zrf");
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    ASSERT_TRUE(fs::exists(folder / "copy.zrf"));
    load(folder / "styles" / "b.zrf");
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
    EXPECT_NE(Definition("maincolor1"), a) << "the other look";
    load(folder / "copy.zrf");
    EXPECT_EQ(Definition("maincolor1"), a) << "the saved definition loads back";

    const auto dialogs = ZDialogScript::TakeFileDialogs();
    // One for each of the calls so far: the load of the broken file, the failed save, the save of
    // the copy and the loads of "b" and of the copy. The first two entries are thus a load and a
    // save.
    ASSERT_EQ(dialogs.size(), 5u);
    EXPECT_EQ(Text(dialogs[0].name), "BaseStyleLoadDialog");
    EXPECT_EQ(Text(dialogs[0].caption), "Load style definition");
    EXPECT_FALSE(dialogs[0].save);
    EXPECT_EQ(Text(dialogs[1].caption), "Save style definition");
    EXPECT_TRUE(dialogs[1].save);
    ASSERT_EQ(dialogs[1].filters.size(), 1u);
    EXPECT_EQ(Text(dialogs[1].filters[0].first), "Style definition files");
    EXPECT_EQ(Text(dialogs[1].filters[0].second), "zrf");

    // A cancelled dialog does nothing.
    window.OnLoadDefinition(nullptr);
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
}

TEST_F(StyleConfigurationTest, ThePresetBarStoresAndLoadsTheFourColours) {
    ZBaseStyleConfiguration window(nullptr, &style, false);
    ASSERT_NE(FindCaptionButton(&window, "presetbutton"), nullptr);
    ZCaptionButton* next = FindCaptionButton(&window, "presetnext");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->HasFlag(ZCaptionButton::GapBefore)) << "the last one ends the group";
    const ZColor first(1, 2, 3, 255), second(4, 5, 6, 255);
    // Each preset stores the colours in use when it is added, so the first holds 1, 2, 3 and the
    // second 4, 5, 6 for the last colour.
    SetColor(window, 3, first);
    ASSERT_TRUE(window.GetPresets().AddNewPreset());
    SetColor(window, 3, second);
    ASSERT_TRUE(window.GetPresets().AddNewPreset());
    // Stands on the last of the two presets, so that the next one is index 0 again. The style
    // still shows the second colour, so the first can come back from the preset alone.
    window.GetPresets().currentPresetIndex = 1;

    // The button's handler is called directly, with the arguments a click would give it: the
    // window as sender and the button as item.
    ZOnItemParams<ZCaptionButton*> click;
    click.sender = &window;
    click.item = next;
    next->onClick.Call(click); // wraps round to the first preset
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Hex(style.GetMainColor(3)), Hex(first));
    EXPECT_EQ(Definition("maincolor3"), Hex(first)) << "the loaded colours restyle the style";
}

// As the windows open: every control they build has the size its content asks, lies inside its
// container and overlaps no sibling; the style list is 300 wide inside with room for 8 rows, each
// colour button 32 high inside.
TEST_F(StyleConfigurationTest, BothWindowsOpenAtTheSizeTheirControlsNeed) {
    // Checks one container at a time and looks for the names anywhere below it. A failed assertion
    // leaves this lambda alone, so the step goes on to measures, which ends the modal run.
    auto within = [](ZControl& container, std::vector<const char*> names) {
        const ZRect outer = container.GetWindowRect();
        std::vector<ZControl*> seen;
        for (const char* name : names) {
            ZControl* c = Find(&container, name);
            ASSERT_NE(c, nullptr) << name;
            int32_t cw = 0, ch = 0;
            c->GetContentSize(cw, ch);
            // At least 1 is asked even where the content wants nothing, so that a control squeezed
            // to zero fails.
            EXPECT_GE(c->sizeX, std::max(cw, 1)) << name;
            EXPECT_GE(c->sizeY, std::max(ch, 1)) << name;
            const ZRect r = c->GetWindowRect();
            EXPECT_TRUE(r.left >= outer.left && r.top >= outer.top && r.right <= outer.right &&
                        r.bottom <= outer.bottom)
                << name << " outside " << Text(container.name);
            // Compares with the controls already passed, so each pair is tested once.
            for (ZControl* other : seen) {
                const ZRect o = other->GetWindowRect();
                // The edges belong to the rectangle, hence the strict comparison: a control ending
                // at 99 and one starting at 100 are apart, while two that share column 99 overlap.
                EXPECT_TRUE(r.right < o.left || o.right < r.left || r.bottom < o.top || o.bottom < r.top)
                    << name << " overlaps " << Text(other->name);
            }
            seen.push_back(c);
        }
    };
    auto measures = [](ZControl& w) {
        // Right and bottom are the last pixels inside, so a client area from 0 to 31 is 32 high;
        // that is why 1 is added.
        for (int32_t i = 0; i < 4; ++i) {
            ZControl* color = Find(&w, ("maincoloreditor" + std::to_string(i)).c_str());
            EXPECT_GE(color->clientRect.bottom - color->clientRect.top + 1, 32);
        }
        // The base window has no style list, so there this part is skipped.
        if (auto* list = dynamic_cast<ZStringListBox*>(Find(&w, "styles"))) {
            EXPECT_GE(list->clientRect.right - list->clientRect.left + 1, 300);
            EXPECT_GE(list->clientRect.bottom - list->clientRect.top + 1, 8 * list->GetItemHeight());
        }
        // Ends the modal run; without it CreateConfigurationWindow would go on waiting for a
        // button.
        w.EndModal(ZControl::ModalOk);
    };
    WhenShown([&](ZControl& w) {
        within(w, {"maincoloreditor0", "maincoloreditor1", "maincoloreditor2", "maincoloreditor3", "loaddef",
                   "savedef", "ok", "cancel"});
        measures(w);
    });
    // The qualified name bypasses the textured style's override and opens the base window for the
    // same style object.
    style.ZBaseStyle::CreateConfigurationWindow(nullptr);
    Win32ClearIdleSteps();
    WhenShown([&](ZControl& w) {
        within(w, {"warning", "styles", "size", "colors", "ok", "cancel"});
        // "size" and "colors" are containers inside the window, so their own controls are checked
        // against them and not against the window.
        within(*Find(&w, "size"), {"resizex", "resizey"});
        within(*Find(&w, "colors"),
               {"maincoloreditor0", "maincoloreditor1", "maincoloreditor2", "maincoloreditor3"});
        measures(w);
    });
    style.CreateConfigurationWindow(nullptr);
    Win32ClearIdleSteps();
}

// The text of a labelled row's label: a static showing a one-line content.
std::string LabelText(ZControl* label) {
    auto* s = dynamic_cast<ZStatic*>(label);
    // Also the answer for a label that wasn't found, since casting a null pointer gives null.
    // These replies in brackets differ from the expected texts, so the failed comparison shows
    // what was wrong instead of crashing.
    if (!s) return "(not a static)";
    const ZContentRef content = s->GetContent();
    if (content.GetTextFlags() != 24) return "(flags " + std::to_string(content.GetTextFlags()) + ")";
    return Text(content.GetText());
}

TEST_F(StyleConfigurationTest, TheWindowsNamesAndTexts) {
    // Base and textured windows share one style here, and each is checked for the controls the
    // other one lacks: the load button in the base, the style list in the textured one.
    ZBaseStyleConfiguration base(nullptr, &style, false);
    EXPECT_EQ(Text(base.name), "ZBaseStyleConfiguration");
    EXPECT_EQ(Text(base.caption), "Style configuration");
    for (const char* name : {"maincoloreditor0", "maincoloreditor3", "loaddef", "savedef", "ok", "cancel"})
        EXPECT_NE(Find(&base, name), nullptr) << name;
    // Numbered from 0 like the controls, so this is the second colour.
    EXPECT_EQ(Text(Find(&base, "maincoloreditor1")->caption), "Main color 1");
    EXPECT_EQ(LabelText(Find(&base, "maincoloreditor0Label")), "General control background");
    EXPECT_EQ(LabelText(Find(&base, "maincoloreditor3Label")), "Highlight of selectors");
    EXPECT_EQ(dynamic_cast<ZButton*>(Find(&base, "ok"))->modalValue, ZControl::ModalOk);
    EXPECT_EQ(Text(Find(&base, "loaddef")->help),
              "<name>Load definition button</name> loads style resource from a file.");
    EXPECT_EQ(Find(&base, "styles"), nullptr);

    ZTexturedStyleConfiguration textured(nullptr, &style);
    // The textured window goes by the name of the base one, so the two can't be told apart by
    // name.
    EXPECT_EQ(Text(textured.name), "ZBaseStyleConfiguration");
    for (const char* name : {"warning", "styles", "size", "colors", "resizex", "resizey", "ok", "cancel"})
        EXPECT_NE(Find(&textured, name), nullptr) << name;
    EXPECT_EQ(Find(&textured, "loaddef"), nullptr);
    EXPECT_EQ(Text(Find(&textured, "styles")->caption), "Available styles");
    EXPECT_EQ(Find(&textured, "styles")->captionType, 2);
    EXPECT_EQ(Text(Find(&textured, "size")->caption), "Size");
    EXPECT_EQ(Text(Find(&textured, "colors")->caption), "Color settings");
    // In the textured window the preset buttons sit on the "colors" group, while the base window
    // carries them in its own caption.
    EXPECT_NE(FindCaptionButton(Find(&textured, "colors"), "presetprevious"), nullptr);
    EXPECT_EQ(LabelText(Find(&textured, "resizexLabel")), "X");
    EXPECT_EQ(LabelText(Find(&textured, "resizeyLabel")), "Y");
    EXPECT_EQ(LabelText(Find(&textured, "maincoloreditor2Label")), "Background of editors");
    // The warning is a wrapping static holding the STML text.
    auto* warning = dynamic_cast<ZStaticMultiLine*>(Find(&textured, "warning"));
    // Both assertions guard the line after them, which goes through the pointer.
    ASSERT_NE(warning, nullptr);
    ASSERT_NE(warning->GetContent().Get(), nullptr);
    EXPECT_NE(warning->GetContent().Get()->flags & ZContentData::IsSTML, 0);
}

// The window as it first shows: the wrapped warning, the list, and the X, Y and colour labels.
TEST_F(StyleConfigurationTest, TheTexturedWindowShowsItsWarningAndLabelsAsReviewed) {
    ZBitmap shown;
    bool read = false;
    WhenShown([&](ZControl& w) {
        // The picture is taken inside the step, while the window is still on the screen; after the
        // modal run its handle can no longer be used.
        read = ReadScreen(static_cast<HWND>(ws->GetNativeHandle(&w)), shown);
        w.EndModal(ZControl::ModalOk);
    });
    style.CreateConfigurationWindow(nullptr);
    Win32ClearIdleSteps();
    // Still false if the step did not run or the screen could not be read; stopping here keeps an
    // empty bitmap from being compared with the stored picture.
    ASSERT_TRUE(read);
    stylefiles::ExpectGolden(shown, "configuration_window.png");
}

} // namespace
