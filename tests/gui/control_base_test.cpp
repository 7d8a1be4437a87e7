// The control base's window operations: setting up a window, the two refreshes, visibility,
// collapsing, captions, styles, labelled rows, help, panels, the switch layout and destruction.

#include <filesystem>
#include <fstream>
#include <thread>

#include "gui/control/ZLabelCreator.h"
#include "gui/layout/ZLayout.h"
#include "tests/gui/WindowKit.h"

namespace {

using ControlTest = WindowTest;

// Each case fills a bare control with the fields SetUpWindow rewrites, runs it once under a shared
// owner and reads the result back. The style scales by 150 percent, so a width of 100 becomes 150,
// while the position 30 stays unscaled and the height 0 is raised to 1.
TEST_F(ControlTest, SettingUpAWindow) {
    struct Case {
        int32_t type, expectedType, captionType, expectedCaption;
    };
    style.scalePercent = 150;
    TestStyle other; // outlives the windows that use it
    ZWindow owner(nullptr, ZString("Owner"), ZString("Owner"));
    // Control types 0, 1 and 4 all become 2 and only 3 is kept; caption type 0 becomes 3, while 1
    // and 2 stay as they were.
    for (const Case& c : {Case{0, 2, 0, 3}, Case{1, 2, 1, 1}, Case{4, 2, 2, 2}, Case{3, 3, 0, 3}}) {
        ZControl w(nullptr, ZString("W"));
        w.controlType = c.type;
        w.captionType = c.captionType;
        // Starts as true so that the check for false below proves that the set-up cleared it.
        w.dialog = true;
        w.SetUpWindow(&owner, ZString("Caption"), 0, {30, 40}, {100, 0}, false);
        EXPECT_EQ(w.controlType, c.expectedType) << c.type;
        EXPECT_EQ(w.captionType, c.expectedCaption) << c.captionType;
        EXPECT_TRUE(w.IsWindow());
        EXPECT_TRUE(w.resizableX && w.resizableY);
        EXPECT_EQ(w.posX, 30);
        EXPECT_EQ(w.sizeX, 150) << "scaled by the style";
        EXPECT_EQ(w.sizeY, 1) << "at least 1";
        EXPECT_FALSE(w.tabStop);
        EXPECT_FALSE(w.dialog);
        EXPECT_EQ(Ascii(w.caption), "Caption");
        EXPECT_TRUE(w.hasSystemWindow);
        EXPECT_NE(w.GetLock(), nullptr);
        EXPECT_EQ(w.GetOwnerWindow(), &owner);
        // The window of the previous case has already left the list at the end of its loop pass,
        // so the newest entry is this one.
        EXPECT_EQ(owner.GetOwnedWindows().back(), &w);
        EXPECT_TRUE(root->HasWindow(&w));
        // Its own first default control: a left press nothing takes starts moving it.
        ZSystemEvent press;
        press.type = ZSystemEvent::LeftButtonDown;
        press.x = 50;
        press.y = 0;
        EXPECT_EQ(w.OnUnhandledEvent(press), 1);
        EXPECT_TRUE(w.dragging);
        // Ends the drag before the control goes out of scope at the end of the pass.
        w.EndDrag(50, 0);
    }
    EXPECT_TRUE(owner.GetOwnedWindows().empty()) << "gone windows leave their owner";
    // The owner's style is taken when the owner's window has one.
    owner.SetStyle(&other);
    // The owner is given to the constructor and no SetStyle is called on the new window, so its
    // own style can only have come from the owner.
    ZWindow w(&owner, ZString("W"), ZString("W"));
    EXPECT_EQ(w.GetOwnStyle(), &other);
}

TEST_F(ControlTest, RefreshDoesNothingUntilTheWindowIsLaidOut) {
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    ZPanel panel(&w, ZString("Panel"), true);
    // Both refreshes come before any placement, so neither may set the flags nor count an
    // invalidation.
    panel.Refresh();
    w.Refresh();
    EXPECT_FALSE(w.live);
    EXPECT_FALSE(panel.placed);
    EXPECT_EQ(panel.GetInvalidateCount(), 0);
    Place(w, 0, 0, 100, 80);
    w.ShowWindow();
    EXPECT_TRUE(w.live) << "the first showing lays the window out";
    EXPECT_TRUE(panel.placed);
    // Taken after the showing, which may invalidate the panel itself, so that only the explicit
    // refresh is measured.
    const int32_t before = panel.GetInvalidateCount();
    panel.Refresh();
    EXPECT_EQ(panel.GetInvalidateCount(), before + 1);
    // A hidden control is not re-placed.
    panel.visible = false;
    // Cleared by hand: a placement would set it again, so finding it still false shows that the
    // hidden panel was skipped.
    panel.placed = false;
    panel.Refresh();
    EXPECT_FALSE(panel.placed);
}

// Two windows go through the same steps and differ only in whether a state file bearing their name
// exists. The restored position must win over the centring, and the centring request must be used
// up in both cases.
TEST_F(ControlTest, CentringOnTheScreenOnceUnlessASavedPositionWasRestored) {
    const std::string folder = ::testing::TempDir() + "centring";
    std::filesystem::create_directories(folder);
    ZSetWindowStateFolder(ZString(folder.c_str()));
    std::filesystem::remove(folder + "/Saved.winstate");
    // A file left by an earlier run would make this window restore a position instead of being
    // centred.
    std::filesystem::remove(folder + "/Fresh.winstate");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any window looks for it.
    std::ofstream(folder + "/Saved.winstate") << "<ControlState windowposx=\"33\" windowposy=\"44\"/>";
    for (const char* name : {"Saved", "Fresh"}) {
        FrameWindow w(nullptr, ZString(name), ZString(name));
        Place(w, 0, 0, 200, 100);
        w.autoSaveState = true;
        w.saveWindowPos = true;
        w.moveToScreenCenter = true;
        w.ShowWindow();
        const bool saved = std::string(name) == "Saved";
        // Without a saved position the 200 by 100 window lands at (1920 - 200) / 2 = 860 and (1040
        // - 100) / 2 = 470.
        EXPECT_EQ(w.posX, saved ? 33 : (1920 - 200) / 2) << name;
        EXPECT_EQ(w.posY, saved ? 44 : (1040 - 100) / 2) << name;
        EXPECT_FALSE(w.moveToScreenCenter) << "it acts once";
        // Moves the window away from both expected places; a second centring or restoring in the
        // refresh would bring back 860 or 33 instead of 5.
        ws->SetPosition(&w, {5, 6});
        w.RefreshWindow();
        EXPECT_EQ(w.posX, 5) << name;
    }
    ZSetWindowStateFolder(ZString());
}

TEST_F(ControlTest, LabelledRowsAndTheirLabels) {
    FrameWindow w(nullptr, ZString("Main"), ZString("Main"));
    FocusControl edit(&w, "Edit");
    ZControl* label = w.AddLabeledControl(ZString("Name:"), &edit);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Ascii(label->name), "EditLabel");
    EXPECT_EQ(Ascii(label->caption), "Name:") << "the least label shows its text";
    EXPECT_EQ(label->GetParent(), &w);
    EXPECT_EQ(label->layoutRatioX, 0);
    EXPECT_EQ(label->layoutRatioY, 0);
    // The ratios split the row: the label asks for no share of the spare width and the control for
    // all of it.
    EXPECT_EQ(edit.layoutRatioX, 100);
    ASSERT_EQ(w.GetLayouts().size(), 1u);
    auto* grid = dynamic_cast<ZLayoutGrid*>(w.GetLayouts()[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    // The items run row by row, so with two columns each label and its control form one row.
    EXPECT_EQ(grid->GetItems(), (std::vector<ZControl*>{label, &edit}));
    // The second row goes into the same layout.
    FocusControl other(&w, "Other");
    ZControl* second = w.AddLabeledControl(ZString("Other:"), &other);
    EXPECT_EQ(w.GetLayouts().size(), 1u);
    EXPECT_EQ(grid->GetItems().size(), 4u);
    // Laid out: labels keep their width, the controls take the rest.
    label->sizeX = 40;
    // The labels differ in width on purpose: the column takes the wider one, 40, so the controls
    // start at 40 and get 200 - 40 = 160.
    second->sizeX = 30;
    Place(w, 0, 0, 200, 100);
    w.ShowWindow();
    EXPECT_EQ(label->posX, 0);
    EXPECT_EQ(edit.posX, 40);
    EXPECT_EQ(edit.sizeX, 160);
    EXPECT_EQ(other.posY, edit.posY + edit.sizeY);
    // The label follows the control.
    edit.SetVisible(false);
    EXPECT_FALSE(label->IsVisible());
    edit.SetVisible(true);
    EXPECT_TRUE(label->IsVisible());
}

// The creator is a plain function pointer and can't carry state, so the parent it was given is
// noted here.
ZControl* MadeLabelParent = nullptr;
// The new panel becomes a child of the parent, and deleting a window deletes its tree, so the
// caller doesn't free it.
ZControl* MakeLabel(ZControl* parent, const ZString& name, const ZString&) {
    MadeLabelParent = parent;
    return new ZPanel(parent, name, true);
}

TEST_F(ControlTest, TheControlsRegisterTheirLabel) {
    ZSetLabelCreator(&MakeLabel);
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    FocusControl edit(&w, "Edit");
    ZControl* label = w.AddLabeledControl(ZString("Name:"), &edit);
    EXPECT_EQ(MadeLabelParent, &w);
    EXPECT_NE(dynamic_cast<ZPanel*>(label), nullptr);
    // The creator is set for the whole process; left in place, it would also make the labels of
    // later tests.
    ZSetLabelCreator(nullptr);
}

TEST_F(ControlTest, CaptionsRefreshOnlyWhenTheyChange) {
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    Place(w, 0, 0, 100, 50);
    w.ShowWindow();
    // Asks for the content while the old caption is in effect, so the later read of "Title" shows
    // that a stale one isn't handed out.
    ZContentRef first = w.GetCaptionContent();
    const int32_t before = w.GetRefreshCount();
    w.SetCaption(ZString("Title"), 3);
    EXPECT_EQ(w.GetRefreshCount(), before + 1);
    WCHAR title[32] = {};
    // Reads the title from the window system instead of the control's field, which shows that the
    // change was passed on.
    GetWindowTextW(Handle(w), title, 32);
    EXPECT_EQ(Ascii(ZString(reinterpret_cast<const char16_t*>(title))), "Title");
    ZContentRef cached = w.GetCaptionContent();
    EXPECT_EQ(Ascii(cached.GetText()), "Title");
    w.SetCaption(ZString("Title"), 3);
    EXPECT_EQ(w.GetRefreshCount(), before + 1) << "the same caption refreshes once";
    // The one reference left is the test's own, so the control let go of its content although the
    // equal caption caused no refresh.
    EXPECT_EQ(cached.GetUseCount(), 1) << "the cached content was dropped";
    w.SetCaption(ZString("title"), 3);
    EXPECT_EQ(w.GetRefreshCount(), before + 2) << "compared exactly";
    w.SetHelp(ZString("Help")); // so that placing keeps the help button
    w.SetCaptionButtons(ZControl::CloseButton | ZControl::HelpButton);
    w.SetCaptionButtons(ZControl::CloseButton | ZControl::HelpButton);
    // One more than before: the second, identical call for the buttons adds nothing.
    EXPECT_EQ(w.GetRefreshCount(), before + 3);
    w.SetCaptionType(1);
    EXPECT_EQ(w.captionType, 1);
    EXPECT_EQ(w.GetRefreshCount(), before + 4);
}

TEST_F(ControlTest, CollapsingAlongTheRing) {
    FrameWindow w(nullptr, ZString("Main"), ZString("Main"));
    RecPanel a(&w, ZString("A"), true), b(&w, ZString("B"), true), c(&w, ZString("C"), true);
    a.LinkCollapse(&b);
    a.LinkCollapse(&c);
    Place(w, 0, 0, 100, 80);
    w.ShowWindow();
    // Starts from B, which was linked only to A, and must still reach C. One event for each panel
    // shows that the walk round the ring visits none of them twice.
    b.SetCollapsed(true);
    EXPECT_TRUE(a.collapsed && b.collapsed && c.collapsed);
    EXPECT_EQ(a.Count(ZSystemEvent::CollapseChanged), 1);
    EXPECT_EQ(b.Count(ZSystemEvent::CollapseChanged), 1);
    EXPECT_EQ(c.Count(ZSystemEvent::CollapseChanged), 1);
    b.SetCollapsed(true);
    EXPECT_EQ(b.Count(ZSystemEvent::CollapseChanged), 1) << "no change, nothing happens";
    // A window collapses to the style's collapsed size (a zero part keeps its own).
    w.SetCollapsed(true);
    RECT r;
    // The system window and the control's fields disagree while collapsed: the system reports a
    // height of 14 and sizeY keeps 80, which the expansion below goes back to.
    GetWindowRect(Handle(w), &r);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 14);
    EXPECT_EQ(w.sizeY, 80) << "the size is kept for later";
    w.SetCollapsed(false);
    GetWindowRect(Handle(w), &r);
    EXPECT_EQ(r.bottom - r.top, 80);
}

TEST_F(ControlTest, StylesChangeOnlyWhenTheyDiffer) {
    TestStyle other; // outlives the windows that use it
    FrameWindow w(nullptr, ZString("Main"), ZString("Main"));
    Place(w, 0, 0, 100, 80);
    w.ShowWindow();
    // Set by hand so that the check after the restyling can see it being reset.
    w.minimalSizesDetected = true;
    const int32_t before = w.GetRefreshCount();
    w.SetStyle(&style); // the root's default style is the one in effect
    EXPECT_EQ(w.GetRefreshCount(), before) << "the style in effect: nothing";
    // The window gets no style of its own here, so it goes on using the root's default.
    EXPECT_EQ(w.GetOwnStyle(), nullptr);
    w.SetStyle(&other);
    EXPECT_EQ(w.GetRefreshCount(), before + 1);
    EXPECT_EQ(w.GetOwnStyle(), &other);
    EXPECT_FALSE(w.minimalSizesDetected) << "restyled: the minimal sizes are detected again";
    // An owned window takes its owner's style when it is attached.
    ZWindow owned(nullptr, ZString("Owned"), ZString("Owned"));
    // Attached after construction, unlike the owned window in the set-up test, and the owner's
    // style is in effect without a SetStyle call.
    owned.SetOwner(&w);
    EXPECT_EQ(owned.GetStyle(), &other);
}

TEST_F(ControlTest, PanelsAndTheSwitchLayout) {
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    // Must be set before the panels are built, since they take their size from the style in their
    // constructor.
    style.defaultSize = {44, 22};
    ZPanel framed(&w, ZString("Framed"), true), empty(&w, ZString("Empty"), false);
    EXPECT_EQ(framed.controlType, 3);
    EXPECT_EQ(empty.controlType, 0);
    EXPECT_EQ(framed.sizeX, 44);
    EXPECT_EQ(framed.sizeY, 22);
    EXPECT_EQ(framed.minSizeX, 0);
    EXPECT_FALSE(framed.tabStop);
    EXPECT_TRUE(framed.clickTransparent);
    // The switch layout shows one control at a time.
    ZPanel host(&w, ZString("Host"), false);
    auto* layout = new ZLayoutSwitch(&host);
    ZPanel p1(&host, ZString("P1"), true), p2(&host, ZString("P2"), true), p3(&host, ZString("P3"), true);
    layout->AddControl(&p1);
    layout->AddControl(&p2);
    layout->AddControl(&p3);
    Place(w, 0, 0, 100, 80);
    w.ShowWindow();
    const int32_t refreshes = host.GetRefreshCount();
    // Hides the other two panels and shows this one. Several visibility changes end in a single
    // refresh of the host, requested by the second argument.
    layout->Select(&p2, true);
    EXPECT_FALSE(p1.IsVisible());
    EXPECT_TRUE(p2.IsVisible());
    EXPECT_FALSE(p3.IsVisible());
    EXPECT_EQ(layout->GetSelected(), &p2);
    EXPECT_EQ(host.GetRefreshCount(), refreshes + 1) << "the parent refreshed once, at the end";
    // If the flag stayed off, later refreshes would do nothing, as in a window that was never laid
    // out.
    EXPECT_TRUE(w.live) << "the laid-out flag is restored";
    // Clears the selection; with false as the second argument the host's refresh count stays where
    // it was.
    layout->Select(nullptr, false);
    EXPECT_EQ(layout->GetSelected(), nullptr);
    EXPECT_EQ(host.GetRefreshCount(), refreshes + 1);
    ZLayoutSwitch emptyLayout(nullptr);
    emptyLayout.Select(&p1, true); // holds no control: nothing
}

// A control that listens to an event.
class Listener : public RecPanel {
public:
    using RecPanel::RecPanel;
    int32_t calls = 0;
    void OnNotify(ZOnNotifyParams*) { ++calls; }
};

// Kept outside the windows so that the record can still be read after they are deleted.
std::vector<std::string> Order;
class OrderedWindow : public RecWindow {
public:
    using RecWindow::RecWindow;
    void OnClose() override {
        Order.push_back("close " + Ascii(name));
        // The base hook still has to run; the override only notes the call first.
        RecWindow::OnClose();
    }
};

// Deletes an owner that has a visible owned window, a child tree, a running timer and a posted
// event, then checks that each of these was closed, deleted or detached. The event is declared
// outside the block because it has to outlive the listening child.
TEST_F(ControlTest, DestroyingAWindowClosesOwnedWindowsFirstThenDeletesItsTree) {
    ZEvent<ZOnNotifyParams> event;
    int32_t* calls = nullptr;
    OrderedWindow* owned = nullptr;
    {
        auto* w = new OrderedWindow(nullptr, ZString("Main"), ZString("Main"));
        owned = new OrderedWindow(w, ZString("Owned"), ZString("Owned"));
        auto* child = new Listener(w, ZString("Child"), true);
        // No pointer is kept: the grandchild is deleted with the tree, and its name in the style's
        // record proves it.
        new ZPanel(child, ZString("Grandchild"), true);
        event.AddHandler(child, &Listener::OnNotify);
        calls = &child->calls;
        w->StartTimer(10);
        Place(*w, 0, 0, 100, 80);
        w->ShowWindow();
        owned->ShowWindow();
        // Post only queues the call, so it is still pending when the listener is deleted;
        // ExecuteEvents below would deliver it.
        event.Post(&ZGlobalEventProcessor, ZOnNotifyParams());
        style.destroyedNames.clear();
        // Saved now because the window object can't be asked for its handle once it is deleted.
        const HWND hwnd = Handle(*w);
        delete w;
        EXPECT_FALSE(IsWindow(hwnd));
        // The owned window was closed first (the dying window's own close hook no longer runs:
        // its class part is gone by then).
        EXPECT_EQ(Order, (std::vector<std::string>{"close Owned"}));
        EXPECT_EQ(style.destroyedNames, (std::vector<std::string>{"Main", "Child", "Grandchild"}))
            << "the window, then its tree";
        EXPECT_EQ(owned->GetOwnerWindow(), nullptr);
        EXPECT_FALSE(owned->IsVisible());
        EXPECT_FALSE(root->HasWindow(w));
    }
    EXPECT_EQ(event.GetHandlerCount(), 0) << "the dead control left the event";
    ZGlobalEventProcessor.ExecuteEvents(); // ASan: no call into the deleted control
    // Twice the 10 ms of the timer, so a timer still running would have a message waiting for the
    // drain.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Drain(); // its timer was stopped: no WM_TIMER for it
    // The owner closed, hid and detached this window but didn't delete it, so the test frees it
    // itself.
    delete owned;
    (void)calls;
}

std::vector<std::pair<int32_t, ZControl*>> HelpShown;
void RecordHelp(int32_t context, ZControl* control) {
    HelpShown.push_back({context, control});
}

// The panel passes the request to its window, whose override counts it and hands it to the base,
// and from there it reaches the hook with context 7 and the asking panel unchanged.
TEST_F(ControlTest, HelpGoesFromTheControlThroughItsWindowToTheRoot) {
    class OwnHelp : public ZWindow {
    public:
        using ZWindow::ZWindow;
        int32_t asked = 0;
        void ShowHelp(int32_t context, ZControl* control) override {
            ++asked;
            // Without this call the request would end here and the hook would record nothing.
            ZWindow::ShowHelp(context, control);
        }
    } w(nullptr, ZString("Main"), ZString("Main"));
    ZPanel panel(&w, ZString("Panel"), true);
    ZSetShowHelpHook(&RecordHelp);
    panel.ShowHelp(7, &panel);
    EXPECT_EQ(w.asked, 1) << "the window's own ShowHelp";
    EXPECT_EQ(HelpShown, (std::vector<std::pair<int32_t, ZControl*>>{{7, &panel}}));
    ZSetShowHelpHook(nullptr);
    panel.ShowHelp(8, &panel); // no help window: nothing
    // Still the one entry from the first request: with the hook removed the second adds none.
    EXPECT_EQ(HelpShown.size(), 1u);
}

} // namespace
