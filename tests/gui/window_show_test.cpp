// Showing, hiding, modal running and closing windows; the base answers to keys and to the loss of
// activation; moving and resizing with the mouse.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "dialogs/ZDialogScript.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/layout/ZLayout.h"
#include "platform/win32/WinGdi.h"
#include "tests/gui/WindowKit.h"

namespace {

class ShowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ZDialogScript::Reset();
        // The dialogs install their question box as the window system's question (linking them in).
        static auto* volatile questionBox = &ZQuestionBox;
        (void)questionBox;
    }
    void TearDown() override {
        ZDialogScript::Reset();
        WindowTest::TearDown();
    }
    // Presses and releases a key on the focus window.
    static void Key(int key) {
        Win32InputKey(key, true);
        Win32InputKey(key, false);
    }
};

TEST_F(ShowTest, ModalRunsEndAsTheirEdgeCasesSay) {
    RecWindow main(nullptr, ZString("Main"), ZString("Main"));
    Place(main, 0, 0, 300, 200);
    main.ShowWindow();
    RecWindow unrelated(nullptr, ZString("Unrelated"), ZString("Unrelated"));
    Place(unrelated, 400, 0, 100, 100);
    unrelated.ShowWindow();
    struct Case {
        const char* what;
        std::function<void(RecWindow&dialog)> prepare, step;
        int32_t result;
    };
    const Case cases[] = {
        {"EndModal", nullptr, [](RecWindow& d) { d.EndModal(1); }, 1},
        {"Alt+F4", nullptr,
         [](RecWindow&) {
             Win32InputKey(VK_MENU, true);
             Key(VK_F4);
             Win32InputKey(VK_MENU, false);
         },
         0},
        {"Escape with closeonescape", [](RecWindow& d) { d.closeOnEscape = true; },
         [](RecWindow&) { Key(VK_ESCAPE); }, 2},
        {"Escape, confirmed",
         [](RecWindow& d) {
             d.closeOnEscape = true;
             d.confirmClose = true;
             ZDialogScript::AnswerQuestion(true);
         },
         [](RecWindow&) { Key(VK_ESCAPE); }, 2},
        {"another window activated", [](RecWindow& d) { d.closeOnDeactivation = true; },
         [&unrelated](RecWindow&) { unrelated.ActivateWindow(); }, 2},
        {"the second end is ignored", nullptr,
         [](RecWindow& d) {
             d.EndModal(4);
             d.EndModal(1);
         },
         4},
    };
    for (const Case& c : cases) {
        RecWindow dialog(&main, ZString("Dialog"), ZString("Dialog"));
        Place(dialog, 50, 50, 100, 80);
        if (c.prepare) c.prepare(dialog);
        Win32AddIdleStep([&] { c.step(dialog); });
        EXPECT_EQ(dialog.ShowModal(ZControl::KeepOwner), c.result) << c.what;
        EXPECT_FALSE(dialog.IsVisible()) << c.what;
        EXPECT_FALSE(dialog.open) << c.what;
        EXPECT_FALSE(dialog.dialog) << c.what;
        EXPECT_EQ(GetForegroundWindow(), Handle(main)) << "the owner is active again: " << c.what;
        Win32ClearIdleSteps();
    }
}

TEST_F(ShowTest, ADialogRunAgainWaitsForItsNewEnd) {
    // Ended from inside its loop (a key, a deferred call), a run leaves nothing behind that ends
    // the next run of the same dialog.
    RecWindow main(nullptr, ZString("Main"), ZString("Main"));
    Place(main, 0, 0, 300, 200);
    main.ShowWindow();
    RecWindow dialog(&main, ZString("Dialog"), ZString("Dialog"));
    Place(dialog, 50, 50, 100, 80);
    dialog.closeOnEscape = true;
    struct Ender : ZEventTarget {
        ZControl* dialog = nullptr;
        void End(ZOnNotifyParams*) { dialog->EndModal(3); }
    } ender;
    ender.dialog = &dialog;
    ZEvent<ZOnNotifyParams> endEvent;
    endEvent.AddHandler(&ender, &Ender::End);
    const struct {
        const char* what;
        std::function<void()> end;
        int32_t result;
    } cases[] = {{"Escape", [] { Key(VK_ESCAPE); }, 2},
                 {"a deferred call",
                  [&] {
                      endEvent.Post(&ZGlobalEventProcessor, ZOnNotifyParams());
                      PostMessageW(Handle(dialog), ZWindowSystemMSWindows::WakeMessage, 0, 0);
                  },
                  3}};
    for (const auto& c : cases) {
        Win32AddIdleStep(c.end);
        EXPECT_EQ(dialog.ShowModal(ZControl::KeepOwner), c.result) << c.what;
        Win32ClearIdleSteps();
        int32_t steps = 0;
        Win32AddIdleStep([&] { ++steps; });
        Win32AddIdleStep([&] { ++steps; });
        Win32AddIdleStep([&] { dialog.EndModal(4); });
        EXPECT_EQ(dialog.ShowModal(ZControl::KeepOwner), 4) << "the next run ends by its own end: " << c.what;
        EXPECT_EQ(steps, 2) << c.what;
        Win32ClearIdleSteps();
    }
}

TEST_F(ShowTest, OwnersAcrossModalRuns) {
    RecWindow a(nullptr, ZString("A"), ZString("A"));
    RecWindow d(nullptr, ZString("D"), ZString("D"));
    d.SetOwner(&a);
    ASSERT_EQ(a.GetOwnedWindows(), (std::vector<ZControl*>{&d}));
    Win32AddIdleStep([&] { d.EndModal(1); });
    d.ShowModal(ZControl::KeepOwner);
    EXPECT_EQ(d.GetOwnerWindow(), &a) << "-1 keeps the owner";
    Win32AddIdleStep([&] { d.EndModal(1); });
    d.ShowModal(nullptr);
    EXPECT_EQ(d.GetOwnerWindow(), nullptr) << "none detaches";
    EXPECT_TRUE(a.GetOwnedWindows().empty());
    // A loop ended from another thread, once the loop runs (an end asked for before the window
    // is a dialog closes it instead).
    std::atomic<bool> looping{false};
    Win32AddIdleStep([&] { looping = true; });
    std::thread other([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!looping && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        d.EndModal(3);
    });
    EXPECT_EQ(d.ShowModal(&a), 3);
    other.join();
    EXPECT_EQ(d.GetOwnerWindow(), &a);
}

TEST_F(ShowTest, NonModalDialogsAndClosingByDeactivation) {
    RecWindow main(nullptr, ZString("Main"), ZString("Main"));
    Place(main, 0, 0, 300, 200);
    main.ShowWindow();
    // Ended with 1, a non-modal dialog keeps 1 after it closed.
    RecWindow d(&main, ZString("D"), ZString("D"));
    d.Show(&main);
    EXPECT_TRUE(d.IsVisible());
    d.EndModal(1);
    EXPECT_FALSE(d.IsVisible());
    EXPECT_EQ(d.GetModalResult(), 1);
    EXPECT_EQ(d.closes, 1);
    // A pop-up that closes on deactivation stays while its own dialog is open.
    RecWindow popup(&main, ZString("Popup"), ZString("Popup"));
    popup.closeOnDeactivation = true;
    popup.Show(&main);
    RecWindow inner(&popup, ZString("Inner"), ZString("Inner"));
    inner.Show(&popup);
    Drain();
    EXPECT_TRUE(popup.IsVisible()) << "its dialog took the activation";
    inner.Close();
    popup.ActivateWindow();
    // The user activates the main window (its ActivateWindow would go on to the pop-up shown
    // over it).
    SetForegroundWindow(Handle(main));
    ::SetFocus(Handle(main));
    Drain();
    EXPECT_FALSE(popup.IsVisible());
    EXPECT_EQ(popup.GetModalResult(), 2);
}

// Loses the activation to another window while it is laid out for showing.
class LosesFocusWhileShown : public RecWindow {
public:
    using RecWindow::RecWindow;
    HWND thief = nullptr;
    void Place() override {
        RecWindow::Place();
        if (thief && showing) {
            ::SetFocus(thief);
            thief = nullptr;
        }
    }
};

TEST_F(ShowTest, APopUpIsNotEndedByDeactivationWhileItIsShown) {
    RecWindow main(nullptr, ZString("Main"), ZString("Main"));
    main.ShowWindow();
    LosesFocusWhileShown popup(&main, ZString("Popup"), ZString("Popup"));
    popup.closeOnDeactivation = true;
    popup.ActivateWindow(); // it has the focus when it is shown
    popup.thief = Handle(main);
    Win32AddIdleStep([&] { popup.EndModal(1); });
    EXPECT_EQ(popup.ShowModal(&main), 1);
    EXPECT_EQ(popup.thief, nullptr) << "the focus was taken while it was shown";
    EXPECT_EQ(popup.Count(ZSystemEvent::Activation) >= 1, true);
}

int32_t AskedTextFlags = -1;
bool AskNotingTheFlags(const ZContentRef& message, ZControl* parent, bool defaultYes) {
    AskedTextFlags = message.GetTextFlags();
    return ZQuestionBox(message, parent, defaultYes);
}

TEST_F(ShowTest, ConfirmingTheCloseWithNoLeavesTheWindowOpen) {
    RecWindow w(nullptr, ZString("Main"), ZString("Main"));
    w.closeOnEscape = true;
    w.confirmClose = true;
    w.ShowWindow();
    w.ActivateWindow();
    Drain();
    ZDialogScript::AnswerQuestion(false);
    ZSetQuestionHook(&AskNotingTheFlags);
    Key(VK_ESCAPE);
    Drain();
    EXPECT_TRUE(w.IsVisible());
    EXPECT_EQ(AskedTextFlags, 24) << "one line, vertically centred";
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::QuestionBox);
    EXPECT_EQ(Ascii(shown[0].message), "Are you sure you want to close the application?");
    EXPECT_EQ(Ascii(shown[0].caption), "Question");
    ZDialogScript::AnswerQuestion(true);
    Key(VK_ESCAPE);
    Drain();
    EXPECT_FALSE(w.IsVisible());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ShowTest, SaveOnlyWhenAcceptedKeepsTheOldStateFileOnCancel) {
    const std::string folder = ::testing::TempDir() + "winstate";
    std::filesystem::create_directories(folder);
    ZSetWindowStateFolder(ZString(folder.c_str()));
    const std::string path = folder + "/Settings.winstate";
    const std::string old =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ControlState windowposx=\"7\"  windowposy=\"9\"/>\n";
    std::ofstream(path, std::ios::binary) << old;
    RecWindow d(nullptr, ZString("Settings"), ZString("Settings"));
    Place(d, 100, 100, 80, 60);
    d.autoSaveState = true;
    d.saveOnlyWhenAccepted = true;
    d.saveWindowPos = true;
    Win32AddIdleStep([&] { d.EndModal(2); });
    EXPECT_EQ(d.ShowModal(nullptr), 2);
    EXPECT_EQ(d.posX, 7) << "the state was restored when the window was first laid out";
    EXPECT_EQ(ReadFile(path), old) << "byte for byte";
    Win32AddIdleStep([&] { d.EndModal(1); });
    EXPECT_EQ(d.ShowModal(nullptr), 1);
    const std::string saved = ReadFile(path);
    EXPECT_NE(saved, old);
    EXPECT_NE(saved.find("windowposx=\"7\""), std::string::npos);
    ZSetWindowStateFolder(ZString());
}

TEST_F(ShowTest, HidingAnOwnerLeavesTheStateFilesOfOwnedWindowsNotShownAlone) {
    const std::string folder = ::testing::TempDir() + "winstate-owned";
    std::filesystem::create_directories(folder);
    ZSetWindowStateFolder(ZString(folder.c_str()));
    const std::string path = folder + "/Settings.winstate";
    const std::string old =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ControlState windowposx=\"7\"  windowposy=\"9\"/>\n";
    std::ofstream(path, std::ios::binary) << old;
    RecWindow main(nullptr, ZString("Main"), ZString("Main"));
    RecWindow settings(&main, ZString("Settings"), ZString("Settings"));
    settings.autoSaveState = true;
    settings.saveWindowPos = true;
    main.ShowWindow();
    main.HideWindow();
    main.Close();
    EXPECT_EQ(ReadFile(path), old) << "a window that was never shown keeps its saved state";
    // Shown, it restores its state; moved and hidden with its owner, it writes it.
    main.ShowWindow();
    settings.ShowWindow();
    EXPECT_EQ(settings.posX, 7);
    Place(settings, 40, 50, 80, 60);
    main.HideWindow();
    EXPECT_NE(ReadFile(path).find("windowposx=\"40\""), std::string::npos);
    ZSetWindowStateFolder(ZString());
}

// Contents that ask for far more than any screen (every length at its limit, forty of them side
// by side and stacked) open the window at its monitor's work area, and the system window is never
// made larger on the way there.
TEST_F(ShowTest, AWindowWhoseContentsAskMoreThanTheScreenOpensAtTheWorkArea) {
    ZWindow w(nullptr, ZString("Huge"), ZString("Huge"));
    w.autoDetectMinimalSize = true;
    auto* left = new ZLayoutLeft(&w);
    auto* top = new ZLayoutTop(&w);
    for (int32_t i = 0; i < 40; ++i) {
        auto* c = new ZControl(&w, ZString());
        c->minClientSizeX = c->minClientSizeY = ZLayout::MaxLength;
        c->layoutRatioX = c->layoutRatioY = 0;
        (i < 20 ? static_cast<ZLayout*>(left) : top)->AddControl(c);
    }
    Place(w, 0, 0, 300, 200);
    ASSERT_NO_THROW(w.ShowWindow());
    ZRect area{0, 0, -1, -1};
    w.GetWorkArea(area);
    ASSERT_GT(area.right, area.left);
    ZRect shown{0, 0, -1, -1};
    ws->GetWindowRect(shown, &w);
    EXPECT_EQ(shown.right - shown.left + 1, area.right - area.left + 1);
    EXPECT_EQ(shown.bottom - shown.top + 1, area.bottom - area.top + 1);
    EXPECT_EQ(w.sizeX, area.right - area.left + 1);
    EXPECT_EQ(w.sizeY, area.bottom - area.top + 1);
    w.HideWindow();
}

TEST_F(ShowTest, TabAndArrowsWalkTheTabOrderRing) {
    RecWindow w(nullptr, ZString("Main"), ZString("Main"));
    FocusControl first(&w, "First"), second(&w, "Second"), third(&w, "Third");
    second.posY = 20;
    third.posY = 40;
    w.ShowWindow();
    w.ActivateWindow();
    Drain();
    EXPECT_EQ(w.GetFocus(), &first) << "showing focuses the first control in tab order";
    EXPECT_EQ(first.Count(ZSystemEvent::FocusGained), 1);
    Win32InputKey(VK_SHIFT, true);
    Key(VK_TAB);
    Drain();
    Win32InputKey(VK_SHIFT, false);
    Drain();
    EXPECT_EQ(w.GetFocus(), &third) << "Shift+Tab from the first reaches the last";
    EXPECT_EQ(first.Count(ZSystemEvent::FocusLost), 1);
    Key(VK_TAB);
    Drain();
    EXPECT_EQ(w.GetFocus(), &first);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    Drain();
    EXPECT_EQ(w.GetFocus(), &third);
    Key(VK_UP);
    Drain();
    EXPECT_EQ(w.GetFocus(), &second);
    // A hidden control is passed over.
    second.SetVisible(false);
    Key(VK_LEFT);
    Drain();
    EXPECT_EQ(w.GetFocus(), &first);
}

// Handles a shortcut for its subtree.
class ShortcutWindow : public RecWindow {
public:
    using RecWindow::RecWindow;
    int32_t saves = 0;
    void OnSave(ZOnKeyboardShortcutParams*) { ++saves; }
};

TEST_F(ShowTest, APreviewShortcutTakesTheKeyOfAnyControl) {
    ShortcutWindow w(nullptr, ZString("Main"), ZString("Main"));
    FocusControl edit(&w, "Edit");
    ZKeyboardShortcut ctrlS;
    ctrlS.keyCode = 'S';
    ctrlS.modifiers = ZKeyboardShortcut::Control;
    ctrlS.stage = 1;
    w.onKeyboardShortcut.AddHandler(&w, &ShortcutWindow::OnSave, ctrlS);
    w.ShowWindow();
    w.ActivateWindow();
    Drain();
    ASSERT_EQ(w.GetFocus(), &edit);
    Win32InputKey(VK_CONTROL, true);
    Key('S');
    Drain();
    Win32InputKey(VK_CONTROL, false);
    Drain();
    EXPECT_EQ(w.saves, 1) << "run after the message";
    EXPECT_EQ(edit.Count(ZSystemEvent::KeyDown), 1) << "only the Control key reached the control";
    EXPECT_EQ(edit.Count(ZSystemEvent::KeyUp), 1);
    Key('S'); // without Control: not a shortcut
    Drain();
    EXPECT_EQ(w.saves, 1);
    EXPECT_EQ(edit.Count(ZSystemEvent::KeyDown), 2);
}

// Logs the order in which windows are laid out (every showing lays a window out).
std::vector<std::string> ShowLog;
class LoggedWindow : public ZWindow {
public:
    using ZWindow::ZWindow;
    void Place() override {
        ShowLog.push_back(Ascii(name));
        ZWindow::Place();
    }
};

TEST_F(ShowTest, OwnedWindowsFollowTheirOwnerInListOrderAndHiddenControlsAreToldDepthFirst) {
    LoggedWindow a(nullptr, ZString("A"), ZString("A"));
    ZPanel child(&a, ZString("Child"), true), grandchild(&child, ZString("Grandchild"), true),
        second(&a, ZString("Second"), true), hiddenChild(&a, ZString("HiddenChild"), true);
    hiddenChild.visible = false;
    LoggedWindow b(&a, ZString("B"), ZString("B")), c(&a, ZString("C"), ZString("C"));
    LoggedWindow closed(&a, ZString("Closed"), ZString("Closed"));
    a.ShowWindow();
    b.ShowWindow();
    c.ShowWindow();
    a.HideWindow();
    EXPECT_FALSE(b.IsVisible());
    EXPECT_TRUE(b.open) << "hidden with its owner, still open";
    ShowLog.clear();
    a.ShowWindow();
    EXPECT_EQ(ShowLog, (std::vector<std::string>{"A", "B", "C"})) << "open owned windows, in list order";
    EXPECT_FALSE(closed.IsVisible());
    style.hidden.clear();
    a.HideWindow();
    EXPECT_EQ(style.hidden, (std::vector<ZControl*>{&b, &c, &a, &child, &grandchild, &second}));
}

// A back end whose windows do not follow the mouse live while dragged.
class FrameDragging : public ZWindowSystemMSWindows {
public:
    void GetCapabilities(int32_t& capabilities) override { capabilities = 1; }
};

TEST_F(ShowTest, MovingAndResizingWithTheMouse) {
    for (bool live : {true, false}) {
        if (!live) {
            root->SetWindowSystem(new FrameDragging);
            ws = root->GetWindowSystem();
            // Presses are ignored for 100 ms after the last window was hidden.
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
        }
        FrameWindow w(nullptr, ZString("Main"), ZString("Main"));
        w.minSizeX = 60;
        Place(w, 100, 100, 100, 80);
        w.ShowWindow();
        w.ActivateWindow();
        Drain();
        // Moving: a press on the caption that nothing takes.
        Win32InputMouseMove(150, 108);
        Win32InputMouseButton(0, true);
        Win32InputMouseMove(170, 118);
        Drain();
        EXPECT_EQ(w.posX, 120) << live;
        EXPECT_EQ(w.posY, 110);
        Win32InputMouseButton(0, false);
        Drain();
        EXPECT_FALSE(w.dragging);
        // Resizing by the right edge, limited below by the minimal width.
        HDC desktop = GetDC(nullptr);
        const COLORREF under = GetPixel(desktop, 120, 140);
        Win32InputMouseMove(218, 150);
        Win32InputMouseButton(0, true);
        Win32InputMouseMove(148, 150);
        Drain();
        if (live) {
            EXPECT_EQ(w.sizeX, 60) << "follows the mouse";
        } else {
            EXPECT_EQ(w.sizeX, 100) << "only the frame follows";
            EXPECT_NE(GetPixel(desktop, 120, 140), under) << "the drag frame is shown";
        }
        Win32InputMouseButton(0, false);
        Drain();
        EXPECT_EQ(w.sizeX, 60);
        EXPECT_EQ(w.sizeY, 80);
        EXPECT_EQ(GetPixel(desktop, 120, 140), under) << "no frame left behind";
        ReleaseDC(nullptr, desktop);
    }
}

TEST_F(ShowTest, ALiveResizeByTheLeftAndTopEdgesFollowsThePointerStepByStep) {
    // The window moves under the pointer while it is dragged: each step's client position is
    // taken against where the window stood when the step arrived.
    FrameWindow w(nullptr, ZString("Main"), ZString("Main"));
    Place(w, 100, 100, 100, 80);
    w.ShowWindow();
    w.ActivateWindow();
    Drain();
    Win32InputMouseMove(101, 101); // the top-left corner
    Win32InputMouseButton(0, true);
    Drain(); // the press takes the mouse before the pointer leaves the window
    for (int step = 1; step <= 3; ++step) {
        Win32InputMouseMove(101 - 10 * step, 101 - 5 * step);
        Drain();
        // The dragged edges go to the pointer; the far edges stay where they were.
        EXPECT_EQ(w.posX, 101 - 10 * step) << step;
        EXPECT_EQ(w.posY, 101 - 5 * step) << step;
        EXPECT_EQ(w.sizeX, 99 + 10 * step) << "the right edge stays at 199; step " << step;
        EXPECT_EQ(w.sizeY, 79 + 5 * step) << "the bottom edge stays at 179; step " << step;
    }
    Win32InputMouseButton(0, false);
    Drain();
    EXPECT_FALSE(w.dragging);
    EXPECT_EQ(w.posX, 71);
    EXPECT_EQ(w.sizeX, 129);
}

TEST_F(ShowTest, SystemSizesKeepTheMinimalAndTheCollapsedSize) {
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    w.minSizeX = 50;
    w.minSizeY = 40;
    w.OnSystemResize(20, 10);
    EXPECT_EQ(w.sizeX, 50);
    EXPECT_EQ(w.sizeY, 40);
    w.OnSystemResize(90, 70);
    EXPECT_EQ(w.sizeX, 90);
    // The system window is smaller than the minimal size: the size stays at least that.
    SetWindowPos(Handle(w), nullptr, 10, 20, 30, 30, SWP_NOZORDER);
    w.ReadWindowRect(true);
    EXPECT_EQ(w.posX, 10);
    EXPECT_EQ(w.posY, 20);
    EXPECT_EQ(w.sizeX, 50);
    EXPECT_EQ(w.sizeY, 40);
    // Collapsed: the system's sizes become the collapsed size and the size stays.
    w.collapsed = true;
    w.OnSystemResize(200, 200);
    EXPECT_EQ(w.sizeX, 50);
    SetWindowPos(Handle(w), nullptr, 10, 20, 120, 14, SWP_NOZORDER);
    w.ReadWindowRect(true);
    EXPECT_EQ(w.collapsedSizeX, 120);
    EXPECT_EQ(w.collapsedSizeY, 14);
    EXPECT_EQ(w.sizeX, 50);
    EXPECT_EQ(w.sizeY, 40);
}

} // namespace
