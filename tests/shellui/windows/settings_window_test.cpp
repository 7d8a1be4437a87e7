// The Settings window over the product's class in a fresh data folder: its control tree for two
// configurations, what each box writes (and nothing else), an unreadable configuration file, the
// channel-mode and protection groups, "Exchange now!" against a server on 127.0.0.1, and opening
// and closing.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "core/ZEvent.h"
#include "dialogs/ZDialogScript.h"
#include "gui/ZWindowSystemHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/windows/ZChannelModeMenu.h"
#include "shellui/windows/ZChannelModes.h"
#include "shellui/windows/ZSettingsWindow.h"
#include "shellui/windows/ZShellWindows.h"
#include "tests/presets/ExchangeServer.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/shell/effect/StateFixture.h"

namespace {

namespace fs = std::filesystem;
using statetest::Text;

// Lets a test count how often a click prepares processing. The tests compare the count before and
// after a step, so preparations made earlier don't matter.
class CountingPlugin : public ZOrvanelAudioEffectPlugin {
public:
    void InitProcessing() override {
        ++inits;
        ZOrvanelAudioEffectPlugin::InitProcessing();
    }
    int32_t inits = 0;
};

// Reads in binary mode so that comparisons are byte for byte. A file that can't be opened gives an
// empty string rather than an error.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An output stream doesn't create folders, so the parents are made first. The stream is a
// temporary that closes at the end of its statement, so the bytes can be read back as soon as the
// function returns.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names, captions, check states and enabling of the tree, one line per control.
void Dump(ZControl* control, int32_t depth, std::string& out) {
    // Controls made without a name carry the framework's serial number; those stay blank.
    const std::string name = Text(control->name);
    // A name made of digits alone counts as a serial number: "12" is left blank, "check1" would be
    // kept. Such numbers depend on how many controls were made before, so printing them would make
    // the expected text vary.
    const bool serial = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
    out += std::string(size_t(depth) * 2, ' ') + (serial ? "" : name);
    const ZString caption = control->GetCaption();
    if (!caption.IsEmpty()) out += " \"" + Text(caption) + "\"";
    // Whatever state is not on prints as [ ], so the dump doesn't tell off from a third state.
    if (auto* box = dynamic_cast<ZCheckBox*>(control))
        out += box->GetCheckState() == ZCheckBoxOn ? " [x]" : " [ ]";
    if (auto* button = dynamic_cast<ZButton*>(control))
        out += " <" + Text(button->GetContent().GetText()) + ">";
    if (!control->enabled) out += " disabled";
    out += "\n";
    // Depth first in child order, so the text also fixes the order of the controls, not just their
    // presence.
    for (ZControl* child : control->GetChildren())
        Dump(child, depth + 1, out);
}

class SettingsWindowTest : public ::testing::Test {
protected:
    // The dialog script and the tablet flag are shared by the whole process; without the reset a
    // test would start with what an earlier one left there.
    void SetUp() override {
        ZDialogScript::Reset();
        ZTabletMode = 0;
    }
    // The labels are locals of the test bodies and already destroyed here. The pointer is cleared
    // before the queued events run, so that none of them reaches a label that is gone.
    void TearDown() override {
        // The labels of the tests go before the product's window and menu.
        modes.label = nullptr;
        ZGlobalEventProcessor.ExecuteEvents();
        ZDialogScript::Reset();
        ZTabletMode = 0;
    }
    fs::path PluginFile() {
        return fs::path(Text(ZAudioPlugin::GetPluginConfigurationFolder())) / "ZPluginConfiguration.xml";
    }
    fs::path GlobalFile() {
        return fs::path(Text(rig.plugin.GetGlobalConfigurationFolder())) / "GlobalConfiguration.xml";
    }
    // The plugin holds the window, so tests don't delete it. Another call replaces the window,
    // after which a reference from an earlier call must not be used.
    ZSettingsWindow& Open() { return *ZSettingsWindow::Open(rig.plugin, nullptr); }
    // A click on the box: its state toggles and its change event is delivered.
    static void Click(ZCheckBox* box) {
        box->Toggle(0, 0);
        // The handler runs here and not inside Toggle. When Click returns, a handler that puts the
        // box back has already done so, which the unreadable-file test relies on.
        ZGlobalEventProcessor.ExecuteEvents();
    }

    statetest::Rig<CountingPlugin> rig;
    // Must stay declared after rig, because its initializer uses rig.plugin.
    ZChannelModeMenu& modes = ZGetChannelModeMenu(rig.plugin);
};

TEST_F(SettingsWindowTest, TheTreeShowsTheSettingsAsStored) {
    struct Case {
        bool surround;
        int32_t mode;
        int32_t protection;
        bool exchange;
    };
    // The first case has a protection row that matches (256), the second has none (64), so there
    // the five rows stay unchecked. Surround on also adds the button and enables mode 7.
    for (const Case c : {Case{false, 0, 256, false}, Case{true, 6, 64, true}}) {
        SCOPED_TRACE(c.surround);
        rig.plugin.SetSurroundSetting(c.surround);
        rig.plugin.requestedChannelMode = c.mode;
        rig.plugin.maxLFOBlockSizeSetting = c.protection;
        // The exchange box reflects whether an address is set, so an empty string stands for off.
        rig.plugin.presetManager.exchangeAddress = c.exchange ? ZString("http://127.0.0.1:1/x") : ZString();
        ZSettingsWindow& w = Open();
        std::string tree;
        Dump(&w, 0, tree);
        const std::string x = c.exchange ? "[x]" : "[ ]";
        std::string modesDump;
        // The mode boxes have no name of their own, so a line is the indent of depth 2 followed by
        // the state, as in "     [x]". Mode 7 can be chosen only with surround on.
        for (int32_t m = 0; m < 8; ++m)
            modesDump += std::string("    ") + (m == c.mode ? " [x]" : " [ ]") +
                         (m == 7 && !c.surround ? " disabled" : "") + "\n";
        std::string expected = "Settings \"Settings\"\n"
                               "  general \"General settings\"\n"
                               "    enableonlinepresetexchange " +
                               x +
                               "\n"
                               "    onlinepresetexchangenow <Exchange now!>\n"
                               "    showconfirmations [x]\n"
                               "    hqupsampling [x]\n"
                               "    automationcompatibilitymode [x]\n"
                               "    TabletMode [ ]\n"
                               "    SurroundActivated " +
                               std::string(c.surround ? "[x]" : "[ ]") +
                               "\n"
                               "  Channel \"Channel mode\"\n" +
                               modesDump + (c.surround ? "    SurroundSettings <Surround settings>\n" : "") +
                               "  Modulator \"Modulator & automation protection\"\n";
        // Row 1 is the one for 256, so it is checked in the first case; with 64 no row matches.
        for (int32_t row = 0; row < 5; ++row)
            expected += std::string("    ") + (row == 1 && c.protection == 256 ? " [x]" : " [ ]") + "\n";
        EXPECT_EQ(tree, expected);
        EXPECT_FALSE(w.saveSubControlState);
        EXPECT_EQ(w.exchangeNow->layoutRatioX, 0);
    }
}

TEST_F(SettingsWindowTest, EachBoxWritesItsOwnKeyAndNothingElse) {
    // The two files start with an attribute the window doesn't know. If a write rebuilt a file
    // instead of changing one key, Other or Mine would be lost and the comparison would fail.
    Write(PluginFile(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration Other=\"7\"/>\n");
    Write(GlobalFile(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration Mine=\"1\"/>\n");
    ZSettingsWindow& w = Open();
    struct Case {
        ZCheckBox* box;
        bool global;
        const char* key;
        const char* value;
    };
    // The values are the opposite of what the boxes show at the start: confirmations begin on and
    // become "0", tablet mode begins off and becomes "1". The order counts too, because surround
    // before automation compatibility decides which dialog is shown[0] and which is shown[1].
    const Case cases[] = {
        {w.showConfirmations, false, "ConfirmationEnabled", "0"},
        {w.onlineExchange, false, "OnlinePresetExchange", "1"},
        {w.tabletMode, false, "TabletMode", "1"},
        {w.surround, false, "Surround", "1"},
        {w.automationCompatibility, true, "AutomationCompatibilityMode", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const fs::path file = c.global ? GlobalFile() : PluginFile();
        const fs::path other = c.global ? PluginFile() : GlobalFile();
        // Read anew for each case, so keys written by earlier cases are already part of the
        // expectation.
        ZXmlItem before;
        presettest::Parse(before, Bytes(file));
        const std::string otherBefore = Bytes(other);
        Click(c.box);
        ZXmlItem after;
        presettest::Parse(after, Bytes(file));
        // The expected file is the old one plus this key. It is compared as parsed XML, so layout
        // doesn't matter, while the other file must keep its exact bytes.
        before.SetAttribute(c.key, c.value);
        EXPECT_EQ(presettest::Compact(after), presettest::Compact(before));
        EXPECT_EQ(Bytes(other), otherBefore);
    }
    EXPECT_EQ(ZTabletMode, 1) << "the process-wide flag itself";
    EXPECT_FALSE(rig.plugin.GetAutomationCompatibilityMode());
    const auto shown = ZDialogScript::TakeShown();
    // Five clicks but two dialogs: surround and automation compatibility report, the other three
    // boxes stay silent.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Text(shown[0].message),
              "Please restart your host for the settings to take effect. You may also need "
              "to make your host rescan the plugins.");
    EXPECT_EQ(shown[1].kind, ZDialogScript::InformationBox);
    // Finding the text at position 0 tests how the message begins and leaves the rest of its
    // wording free.
    EXPECT_EQ(Text(shown[1].message).rfind("The automation compatibility mode has been changed.", 0), 0u);
    EXPECT_EQ(w.surroundSettings, nullptr) << "turning surround on adds no button to the open window";
}

TEST_F(SettingsWindowTest, AnUnreadableConfigurationIsReportedAndNeitherWrittenNorShownChanged) {
    // The tag is never closed, so the file can't be parsed. It is written after the window opened,
    // so the window starts from its normal state and the clicks are what meets the broken file.
    const std::string truncated = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration Other=\"7\"";
    ZSettingsWindow& w = Open();
    Write(PluginFile(), truncated);
    ASSERT_EQ(w.showConfirmations->GetCheckState(), ZCheckBoxOn);
    Click(w.showConfirmations);
    EXPECT_EQ(Bytes(PluginFile()), truncated);
    EXPECT_EQ(w.showConfirmations->GetCheckState(), ZCheckBoxOn) << "the stored state again";
    Click(w.tabletMode);
    // The process-wide flag must not change when the setting couldn't be stored, or the running
    // product and its file would disagree.
    EXPECT_EQ(ZTabletMode, 0);
    EXPECT_EQ(Bytes(PluginFile()), truncated);
    const auto shown = ZDialogScript::TakeShown();
    // One error box for each of the two clicks.
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& s : shown)
        EXPECT_EQ(s.kind, ZDialogScript::ErrorBox);
}

TEST_F(SettingsWindowTest, TheGroupsSetTheModeTheProtectionAndTheQuality) {
    ZStatic label(nullptr, ZString("ChannelMode"), ZContentRef(ZString("L+R"), 0));
    modes.label = &label;
    rig.plugin.maxLFOBlockSizeSetting = 64;
    ZSettingsWindow& w = Open();
    for (ZCheckBox* box : w.protectionBoxes)
        EXPECT_EQ(box->GetCheckState(), ZCheckBoxOff) << "64 is no row";
    // Row 2 stands for 32. Starting from 64, which no row shows, proves that the click itself set
    // the value.
    Click(w.protectionBoxes[2]);
    EXPECT_EQ(rig.plugin.maxLFOBlockSizeSetting, 32);

    const int32_t before = rig.plugin.inits;
    // One click has four effects: the mode takes effect, processing is prepared exactly once, the
    // label outside the window changes from "L+R" to "L+R-", and the box of mode 0 goes off as in
    // a radio group.
    Click(w.modeBoxes[6]);
    EXPECT_EQ(rig.plugin.channelMode, 6);
    EXPECT_EQ(rig.plugin.inits, before + 1);
    EXPECT_EQ(Text(label.GetContent().GetText()), "L+R-");
    EXPECT_EQ(w.modeBoxes[0]->GetCheckState(), ZCheckBoxOff);

    // While up-sampling, the next block's up-samplers follow the quality box.
    rig.plugin.upsamplingFactor = 2;
    rig.plugin.UpdateUpsamplingFactor();
    rig.Block();
    // Checks the starting point, since without FFT filters here the false at the end would prove
    // nothing. The block before it is what sets the up-samplers up.
    ASSERT_TRUE(rig.plugin.oversamplers.GetOversampler(0, false)->fftFilters);
    Click(w.highQuality);
    EXPECT_FALSE(rig.plugin.fftOversamplingFilters);
    rig.Block();
    EXPECT_FALSE(rig.plugin.oversamplers.GetOversampler(0, false)->fftFilters);
}

TEST_F(SettingsWindowTest, ExchangeNowReportsWhatArrivedOrTheFailure) {
    using namespace presettest;
    struct Case {
        int32_t presets; // received; -1: the server fails
        const char* message;
    };
    // No message means that the failure is checked by box kind and caption alone, not by its text.
    const Case cases[] = {
        {0, "There are no new presets available. Note that presets are managed by our administrators and "
            "this is "
            "done usually once a week."},
        {3, "3 presets have been added."},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presets);
        ExchangeServer server(
            [&](const Request& request, int) {
                // Sending succeeds in all three cases, so the failing case fails at receiving.
                if (request.form.count("cmd") && request.form.at("cmd") == "send") return Reply{200, "OK\n"};
                if (c.presets < 0) return Reply{500, "no"};
                // An answer without presets still holds something: an empty one means no server.
                std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<presets Round=\"1\">";
                // Names differ within and between cases, for example R3_0 to R3_2 when three are
                // sent, so no two presets of an answer share a name.
                for (int32_t i = 0; i < c.presets; ++i)
                    doc += "<preset name=\"R" + std::to_string(c.presets) + "_" + std::to_string(i) +
                           "\" ExchangeIndex=\"5\"/>";
                doc += "</presets>";
                return Reply{200, Deflate(doc)};
            },
            2);
        // Each case starts its own server, so the port is written again before the window opens.
        Write(PluginFile(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration "
                            "OnlinePresetExchangeHost=\"127.0.0.1:" +
                                std::to_string(server.Port()) + "\"/>\n");
        ZSettingsWindow& w = Open();
        ASSERT_EQ(w.onlineExchange->GetCheckState(), ZCheckBoxOff) << "the button ignores the box";
        // The server is stopped and the dialogs are read right after this call, so the exchange
        // has to be finished when the handler returns.
        w.OnExchangeNow();
        server.Stop();
        const auto shown = ZDialogScript::TakeShown();
        ASSERT_FALSE(shown.empty());
        if (c.message) {
            // The last dialog carries the result; earlier ones are allowed and not checked.
            EXPECT_EQ(shown.back().kind, ZDialogScript::InformationBox);
            EXPECT_EQ(Text(shown.back().message), c.message);
        } else {
            EXPECT_EQ(shown.back().kind, ZDialogScript::ErrorBox);
            EXPECT_EQ(Text(shown.back().caption), "Error");
        }
    }
}

TEST_F(SettingsWindowTest, ASecondOpeningReplacesTheFirstAndClosingUpdatesTheLabel) {
    ZStatic label(nullptr, ZString("ChannelMode"), ZContentRef(ZString("x"), 0));
    modes.label = &label;
    // Kept only to force a first opening. The second one replaces that window, so the pointer must
    // not be dereferenced afterwards.
    ZSettingsWindow* first = &Open();
    ZSettingsWindow* second = &Open();
    EXPECT_EQ(ZFindSettingsWindow(rig.plugin), second);
    EXPECT_EQ(rig.plugin.settingsWindow, second) << "the product holds it";
    (void)first;
    // Replacing a window leaves the label alone; closing the second one is what writes the current
    // mode's caption to it.
    EXPECT_EQ(Text(label.GetContent().GetText()), "x");
    second->Close();
    EXPECT_EQ(Text(label.GetContent().GetText()), "L+R");
}

// The boxes that the audio thread reads at its next block, clicked while blocks run (under the
// thread sanitizer): quality, protection and channel mode.
TEST_F(SettingsWindowTest, BoxesWhileBlocksRun) {
    // With a factor of 2 the blocks really use the up-samplers, so the quality box changes
    // something the audio thread is working with.
    rig.plugin.upsamplingFactor = 2;
    rig.plugin.UpdateUpsamplingFactor();
    ZSettingsWindow& w = Open();
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    // Keep assertions that return early out of the stretch up to the join: leaving the test with a
    // joinable thread ends the process.
    std::thread audio([&] {
        while (!stop.load()) {
            rig.Block();
            blocks.fetch_add(1);
        }
    });
    // The last round is k = 19, which picks protection row 19 % 5 = 4 and, being odd, mode 5.
    // Those are the two values checked at the end.
    for (int32_t k = 0; k < 20; ++k) {
        Click(w.highQuality);
        Click(w.protectionBoxes[size_t(k % 5)]);
        Click(w.modeBoxes[k % 2 ? 5 : 0]);
    }
    // The clicks may be done before the thread has run much, so the test waits until at least 20
    // blocks were processed.
    while (blocks.load() < 20)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_EQ(rig.plugin.maxLFOBlockSizeSetting, ZGetProtectionInfo(4).maxBlockSize);
    EXPECT_EQ(rig.plugin.channelMode, 5);
}

} // namespace
