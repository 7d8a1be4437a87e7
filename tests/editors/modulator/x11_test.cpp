// The modulator editor through the X11 back end under an Xvfb of the test's own, as a host's user
// meets it: opened from its modulator button, found by another client as the top-level window
// "Modulator 1" and closed through the window manager's delete message; and a paste while another
// client owns the clipboard and answers slowly, which must not hold up the audio thread.

// Every framework header before the X11 fixture: Xlib's macros would rename words of headers
// included after it.
#include "controls/ZButton.h"
#include "editors/modulator/ZModulatorButtons.h"
#include "gui/ZWindow.h"
#include "gui/control/ZPanel.h"
#include "tests/editors/modulator/ModulatorEditorFixture.h"
#include "tests/gui/X11ClipboardOwner.h"
#include "tests/gui/X11Fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

using namespace modeditor;

class ModulatorEditorX11 : public X11Fixture<ModulatorEditorX11> {
protected:
    void SetUp() override {
        X11Fixture::SetUp();
        if (IsSkipped() || !server.Ready()) return;
        ZDialogScript::Reset();
        ZInstallEditorHooks();
        rig = std::make_unique<statetest::Rig<ZOrvanelAudioEffectPlugin>>();
    }
    void TearDown() override {
        rig.reset();
        ZDialogScript::Reset();
        X11Fixture::TearDown();
    }
    // The top-level window another client sees with that name, 0 when none.
    ::Window FindNamed(const char* wanted) {
        ::Window root = DefaultRootWindow(peer), parent = 0, *children = nullptr;
        unsigned int count = 0;
        ::Window found = 0;
        if (!XQueryTree(peer, root, &root, &parent, &children, &count)) return 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(peer, children[i], &name) && name) {
                if (std::string(name) == wanted) found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }
    std::unique_ptr<statetest::Rig<ZOrvanelAudioEffectPlugin>> rig;
};

} // namespace

TEST_F(ModulatorEditorX11, OpenedFromItsButtonAndClosedByTheWindowManager) {
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig->plugin;
    auto* main = new ZWindow(nullptr, ZString("Main"), ZString("Main"));
    auto* row = new ZPanel(main, ZString("LFOs"), false);
    main->SetOverlayControl(row);
    ZBuildModulatorButtons(shell, row);
    Place(*main, 0, 0, 600, 120);
    main->ShowWindow();
    Pump(100);

    ZOnClickParams click;
    click.sender = shell.modulatorButtons[0];
    dynamic_cast<ZButton*>(shell.modulatorButtons[0])->onClick.Call(click);
    ZModulatorEditor* window = ZFindModulatorEditor(shell, 0);
    ASSERT_NE(window, nullptr);
    ::Window shown = 0;
    PumpUntil([&] { return (shown = FindNamed("Modulator 1")) != 0; });
    ASSERT_NE(shown, 0u) << "no top-level window titled \"Modulator 1\"";

    // The window manager's delete message, as a user's click on the title bar's close box sends it.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = shown;
    e.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(peer, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(peer, shown, False, NoEventMask, &e);
    XFlush(peer);
    EXPECT_TRUE(PumpUntil([&] { return !window->IsVisible(); }));
    // Hidden, not destroyed; the shell's references are gone.
    EXPECT_EQ(shell.modulatorEditorWindows[0], window);
    EXPECT_EQ(ZFindModulatorEditor(shell, 0), nullptr);
    EXPECT_EQ(shell.modulators[0].shapeEditor, nullptr);
    EXPECT_EQ(shell.modulators[0].adsrEditor, nullptr);
    delete main;
}

TEST_F(ModulatorEditorX11, APasteWaitingForASlowClipboardOwnerDoesNotHoldTheAudioThread) {
    ZAudioEffectPluginToAudioPluginAdapter& shell = rig->plugin;
    ZLFO& source = shell.modulators[1];
    source.frequency.v.real.value = 0.42;
    ZXmlItem item;
    item.SetName(ZString("Modulator"));
    source.Store(ZStoreArchive(ZStoreArchive::Save, &item), true);
    ZModulatorEditor editor(0, &shell.modulators[0], &shell);
    X11ClipboardOwner owner(server.Display(), "OrvanelModulator", XmlText(item), 150);

    // The audio thread: how long it waits for the processing lock, at most.
    std::atomic<bool> stop{false};
    std::atomic<int64_t> longestUS{0};
    std::thread audio([&] {
        while (!stop) {
            const auto start = std::chrono::steady_clock::now();
            { ZSynchronizerGuard processing(shell.GetProcessingLock(), -1); }
            const int64_t waited = std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count();
            if (waited > longestUS) longestUS = waited;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    editor.OnPaste();
    const int64_t pasteMS =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    stop = true;
    audio.join();
    EXPECT_DOUBLE_EQ(shell.modulators[0].frequency.v.real.value, 0.42) << "the paste arrived";
    EXPECT_GE(pasteMS, 150) << "the owner answered slowly";
    EXPECT_LT(longestUS.load(), 120000) << "the audio thread waited " << longestUS.load() << " us";
}
