// The caption panel the textured style lays over a captioned control: which standard buttons it
// shows and where, the buttons made for caption buttons, what clicks and double clicks do, and
// what goes when the control goes.

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "dialogs/ZHelpCommands.h"
#include "gui/ZWindow.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/WindowKit.h"
#include "tests/styles/StyleKit.h"

using namespace stylekit;

namespace {

// Window captions of 20 pixels with content borders 2 (left), 3 (right), 1 (top) and 1 (bottom);
// caption buttons 14 x 14; no layout spacing.
Definition CaptionDefinition() {
    // Starts from the kit's complete set of items and replaces just the window and panel entries,
    // so the other controls keep their usual look. The three caption types get different heights
    // (10, 20 and 30), and only the normal one has content borders, so picking the wrong type
    // would shift the expected rectangles.
    auto items = TexturedItems();
    const std::string caption =
        "captionheight=\"20\" contentleftborder=\"2\" contentrightborder=\"3\" contenttopborder=\"1\" "
        "contentbottomborder=\"1\"";
    for (const char* name : {"window", "panel"})
        items[name] = std::string("<") + name + ">" + El("image") +
                      El("smallcaption", "captionheight=\"10\"") + El("normalcaption", caption) +
                      El("largecaption", "captionheight=\"30\"") + "</" + name + ">";
    Definition d = Textured(items);
    // Only the caption button size is given; 14 is the step by which the button positions in the
    // tests move left.
    d.sizes = "<defaultcontrolsizes captionbuttonx=\"14\" captionbuttony=\"14\"/><minimalcontrolsizes/>";
    return d;
}

// Sets up a simulated desktop with the textured style and offers helpers that read the caption
// panel as text and send mouse events through the window, so tests can compare whole button rows
// and use the normal event path.
class CaptionPanelTest : public GuiTest {
protected:
    void SetUp() override {
        // Input and monitor state is global and would otherwise carry over, for example a key
        // still held from an earlier test.
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        // The style must be loaded before the window root is made with it, as controls are placed
        // with the sizes of the definition.
        LoadStyle(style, CaptionDefinition());
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        // Drops any help calls recorded earlier, so a test sees only its own.
        ZTakeHelpCommandCalls();
    }
    // A shown top window 300 x 200 at (100, 100) with a normal caption and the buttons given.
    ZWindow* MakeWindow(uint8_t buttons) {
        // The caller owns the window; the tests put it into a unique_ptr at once.
        auto* w = new FrameWindow(nullptr, ZString("w"), ZString("w"));
        w->captionType = 2;
        w->captionButtons = buttons;
        w->SetHelp(ZString("Help text"));
        // Right and bottom belong to the rectangle: 100 to 399 is 300 pixels.
        ws->SetRect(w, {100, 100, 399, 299});
        // Showing also places the window, so its caption instance exists when this returns.
        // Changes made to the window's fields afterwards need a PlaceTree to reach the caption.
        w->ShowWindow();
        return w;
    }
    // Gives null for a control that has no caption, as after OnControlDestroyed. Row and Names
    // dereference the result, so they need a control whose panel exists.
    static ZTexturedStyle::ControlCaptionInstance* Instance(ZControl* c) {
        return ZTexturedStyle::GetCaptionInstance(c);
    }
    // The names of the panel's shown buttons from left to right with their left edges.
    static std::string Row(ZControl* c) {
        // The left edge comes first in the pair so that sorting orders the buttons by position,
        // whatever order the panel holds them in. Hidden buttons are left out.
        std::vector<std::pair<int32_t, std::string>> shown;
        for (ZControl* b : Instance(c)->panel->GetChildren())
            if (b->visible) shown.push_back({b->GetWindowRect().left, Text(b->name)});
        std::sort(shown.begin(), shown.end());
        std::string row;
        for (auto& [x, name] : shown)
            row += (row.empty() ? "" : " ") + name + "@" + std::to_string(x);
        return row;
    }
    // Removes the positions from a row, for windows whose width has changed: "Help@269 Close@283"
    // becomes "Help Close". At an '@' the inner loop stops on the last digit, so the following
    // space is still copied and keeps the names apart.
    static std::string Names(ZControl* c) {
        std::string row = Row(c), names;
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i] == '@')
                while (i + 1 < row.size() && row[i + 1] != ' ')
                    ++i;
            else
                names += row[i];
        }
        return names;
    }
    // Sends the event to the window at the centre of the given control, in window coordinates, so
    // the window itself must find the control under the pointer. A control that is covered or
    // wrongly placed would therefore not get it.
    int32_t Send(ZControl* w, int32_t type, ZControl* at) {
        const ZRect r = at->GetWindowRect();
        ZSystemEvent e;
        e.type = type;
        e.x = (r.left + r.right) / 2;
        e.y = (r.top + r.bottom) / 2;
        const int32_t result = w->DispatchEvent(e);
        // Handlers may be queued instead of run during the dispatch; executing the queue here lets
        // the caller check the outcome right away.
        ZGlobalEventProcessor.ExecuteEvents();
        return result;
    }
    // A click takes both press and release. Each is sent with its own queue run, so the effects of
    // the press are complete before the release arrives.
    void Click(ZControl* w, ZControl* at, bool right = false) {
        Send(w, right ? ZSystemEvent::RightButtonDown : ZSystemEvent::LeftButtonDown, at);
        Send(w, right ? ZSystemEvent::RightButtonUp : ZSystemEvent::LeftButtonUp, at);
    }
    ZTexturedStyle style;
};

// Counts the item events of caption buttons.
struct ItemCounter : ZEventTarget {
    // Keeps the pointers in order of arrival, so a test can check which button fired as well as
    // how often.
    void OnItem(ZOnItemParams<ZCaptionButton*>* p) { items.push_back(p->item); }
    std::vector<ZCaptionButton*> items;
};

// The panel covers 2 to 296, so a button of 14 pixels at its right edge starts at 297 - 14 = 283,
// and the next one to the left at 269.
TEST_F(CaptionPanelTest, TheStandardButtonsStandFromTheRightAndOnlyWhereTheyApply) {
    std::unique_ptr<ZWindow> w(MakeWindow(ZControl::CloseButton | ZControl::HelpButton));
    auto* instance = Instance(w.get());
    ASSERT_NE(instance, nullptr);
    ZPanel* bar = instance->panel;
    EXPECT_EQ(Text(bar->name), "CaptionPanel");
    EXPECT_TRUE(bar->visible);
    // At the content borders: x 2, y 1, 300 - 3 - 2 wide, 20 - 1 - 1 high.
    EXPECT_EQ(bar->GetWindowRect(), (ZRect{2, 1, 296, 18}));
    // Close at the right edge of the panel, Help to its left.
    EXPECT_EQ(Row(w.get()), "Help@269 Close@283");
    EXPECT_EQ(instance->closeButton->controlType, ZControlTypeCaptionbutton);
    // Buttons that were not asked for are not created at all, so their pointers stay null.
    EXPECT_EQ(instance->maximizeButton, nullptr);
    EXPECT_EQ(instance->minimizeButton, nullptr);

    // Maximising and collapsing change the state that the Maximize button reflects; a window
    // without that button must not gain one through it.
    w->resizableX = w->resizableY = true;
    w->Maximize();
    w->SetCollapsed(true);
    w->SetCollapsed(false);
    EXPECT_EQ(Names(w.get()), "Help Close") << "collapsing or maximising adds no button";
    EXPECT_EQ(instance->maximizeButton, nullptr);

    // A panel shows Help (and Collapse when collapsible) but never the window buttons.
    ZPanel panel(w.get(), ZString("p"), true);
    // The panel is declared after the window and so is destroyed first, while its parent still
    // exists.
    panel.captionType = 2;
    // Close and Maximize are asked for on purpose: they must be ignored on a control that is not a
    // window.
    panel.captionButtons = ZControl::CloseButton | ZControl::MaximizeButton | ZControl::HelpButton;
    panel.collapsable = true;
    panel.SetHelp(ZString("panel help"));
    panel.sizeX = 100;
    panel.sizeY = 60;
    w->PlaceTree();
    // The bar is 100 - 3 - 2 = 95 wide and starts 2 in from the panel's left edge, so this is the
    // first pixel past it. Collapse starts 14 before it and Help 28 before it.
    const int32_t right = panel.GetWindowRect().left + 2 + 95; // the panel's bar ends before it
    EXPECT_EQ(Row(&panel), "Help@" + std::to_string(right - 28) + " Collapse@" + std::to_string(right - 14));
}

TEST_F(CaptionPanelTest, MaximizeHidesWhileCollapsedAndComesBackSwitchedOn) {
    std::unique_ptr<ZWindow> w(MakeWindow(ZControl::CloseButton | ZControl::MaximizeButton));
    w->resizableX = w->resizableY = true;
    w->collapsable = true;
    // The window was already shown when these flags changed, so it is placed again before the
    // caption is read.
    w->PlaceTree();
    auto* instance = Instance(w.get());
    ASSERT_NE(instance->maximizeButton, nullptr);
    EXPECT_FALSE(instance->maximizeButton->GetSwitched());
    EXPECT_TRUE(instance->maximizeButton->options & ZButton::Switchable);

    w->Maximize();
    ASSERT_TRUE(w->IsMaximized());
    // No PlaceTree is needed here: Maximize and SetCollapsed bring the caption up to date
    // themselves. The button is only hidden, so the same pointer is used before, during and after
    // the collapse.
    w->SetCollapsed(true);
    EXPECT_FALSE(instance->maximizeButton->visible) << "hidden while collapsed";
    w->SetCollapsed(false);
    ASSERT_TRUE(w->IsMaximized());
    EXPECT_TRUE(instance->maximizeButton->visible);
    EXPECT_TRUE(instance->maximizeButton->GetSwitched()) << "switched on while maximised";

    // Its click restores the window.
    Click(w.get(), instance->maximizeButton);
    EXPECT_FALSE(w->IsMaximized());
}

TEST_F(CaptionPanelTest, ACaptionButtonStandsAGapLeftOfTheButtonsPlacedBefore) {
    std::unique_ptr<ZWindow> w(MakeWindow(ZControl::CloseButton));
    auto* extra = new ZCaptionButton(ZString("extra help"), ZContentRef(ZString("x"), 24));
    // The flag asks for a gap towards the buttons already placed: 283 - 8 - 14 = 261 is where this
    // button starts.
    extra->flags |= ZCaptionButton::GapBefore;
    w->AddCaptionButton(extra);
    w->PlaceTree();
    // Close at 283; 8 pixels free; the caption button's right edge at 274.
    EXPECT_EQ(Row(w.get()), "Button0@261 Close@283");
    // The style keeps the made control under the address of its caption button, and this lookup is
    // the way from one to the other. The made control is named by its number in the panel, not by
    // the caption button's text.
    EXPECT_EQ(Text(style.GetControlData(nullptr, extra)->name), "Button0");

    // On a panel without a standard button nothing stands before it: no gap.
    ZPanel panel(w.get(), ZString("p"), true);
    panel.captionType = 2;
    panel.captionButtons = 0;
    panel.sizeX = 100;
    panel.sizeY = 60;
    auto* lone = new ZCaptionButton(ZString(), ZContentRef(ZString("y"), 24));
    // The flag is set here too, so the missing gap is due to the empty row and not to the flag.
    // The numbering starts again at Button0 in each panel.
    lone->flags |= ZCaptionButton::GapBefore;
    panel.AddCaptionButton(lone);
    w->PlaceTree();
    EXPECT_EQ(Row(&panel), "Button0@" + std::to_string(panel.GetWindowRect().left + 2 + 95 - 14));
}

TEST_F(CaptionPanelTest, CaptionTypeZeroHidesThePanelAndKeepsItsButtons) {
    std::unique_ptr<ZWindow> w(MakeWindow(ZControl::CloseButton | ZControl::HelpButton));
    auto* instance = Instance(w.get());
    // Kept to compare identity later: hiding the caption must not delete and remake the button, or
    // pointers held elsewhere would dangle.
    ZButton* close = instance->closeButton;
    w->SetCaptionType(0);
    w->PlaceTree();
    // Asserted first, since instance is dereferenced next and would be stale if the caption had
    // been rebuilt.
    ASSERT_EQ(Instance(w.get()), instance);
    EXPECT_FALSE(instance->panel->visible);
    EXPECT_EQ(instance->closeButton, close) << "the buttons stay for later";
    w->SetCaptionType(2);
    w->PlaceTree();
    EXPECT_TRUE(instance->panel->visible);
    EXPECT_EQ(instance->closeButton, close);
    EXPECT_EQ(Row(w.get()), "Help@269 Close@283");
}

TEST_F(CaptionPanelTest, ADoubleClickCollapsesACollapsibleControlAndMaximisesATopWindow) {
    std::unique_ptr<ZWindow> w(MakeWindow(ZControl::CloseButton | ZControl::MaximizeButton));
    w->resizableX = w->resizableY = true;
    w->PlaceTree();
    ZPanel* bar = Instance(w.get())->panel;
    ZOnClickParams p;
    // The handler is called directly first, to test its choice apart from the event path. The
    // window is not collapsible, so it is maximised, and the second call restores it.
    Instance(w.get())->OnPanelDoubleClick(&p);
    EXPECT_TRUE(w->IsMaximized());
    Instance(w.get())->OnPanelDoubleClick(&p);
    EXPECT_FALSE(w->IsMaximized());

    // Through the window: the double click lands on the panel, away from its buttons.
    ZSystemEvent e;
    e.type = ZSystemEvent::LeftButtonDoubleClick;
    // The buttons stand at the right end of the bar, so a point 20 pixels from its left edge hits
    // the bare panel.
    e.x = bar->GetWindowRect().left + 20;
    e.y = bar->GetWindowRect().top + 5;
    w->DispatchEvent(e);
    // The release ends the double click, and the queue is run after it so that the handler has
    // done its work before the check.
    e.type = ZSystemEvent::LeftButtonUp;
    w->DispatchEvent(e);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(w->IsMaximized());

    ZPanel panel(w.get(), ZString("p"), true);
    panel.captionType = 2;
    // Being collapsible is what turns the double click into a collapse; the maximised window from
    // the step before must stay as it is.
    panel.collapsable = true;
    panel.sizeX = 100;
    panel.sizeY = 60;
    w->PlaceTree();
    Instance(&panel)->OnPanelDoubleClick(&p);
    EXPECT_TRUE(panel.collapsed);
    EXPECT_TRUE(w->IsMaximized()) << "the collapsible panel does not touch the window";
    Instance(&panel)->OnPanelDoubleClick(&p);
    EXPECT_FALSE(panel.collapsed);
}

TEST_F(CaptionPanelTest, AMadeButtonMirrorsItsCaptionButtonAndPassesItsClickOn) {
    std::unique_ptr<ZWindow> w(MakeWindow(ZControl::CloseButton));
    bool checked = false;
    // The flag and the pointer make a caption button that can be switched on and off, with checked
    // as its state. The variable must outlive every use of the button.
    auto* cb = new ZCaptionButton(ZString("toggle help"), ZContentRef(ZString("off"), 24), true, &checked);
    cb->SetCheckedContent(ZContentRef(ZString("on"), 24));
    w->AddCaptionButton(cb);
    ItemCounter counter;
    cb->onClick.AddHandler(&counter, &ItemCounter::OnItem);
    w->PlaceTree();
    // The lookup gives a general control; the cast also proves that a real button was made.
    auto* made = dynamic_cast<ZButton*>(style.GetControlData(nullptr, cb));
    ASSERT_NE(made, nullptr);
    // The made button carries the address of its caption button under this tag, which is the way
    // back from the control that was clicked.
    EXPECT_EQ(made->GetSystemData().Lookup(ZCaptionButton::ControlTag), reinterpret_cast<intptr_t>(cb));
    EXPECT_EQ(Text(made->GetHelp()), "toggle help");
    EXPECT_TRUE(made->options & ZButton::Switchable);
    EXPECT_TRUE(made->options & ZButton::Unswitchable);
    EXPECT_EQ(Text(made->GetContent().GetText()), "off");
    // Changed without a placement: the content follows at once because the button reads the
    // variable itself and holds no copy of it.
    checked = true;
    EXPECT_EQ(Text(made->GetContent().GetText()), "on") << "switched state bound to the checked value";
    // Back to off, so that the click below has a change from false to true to show.
    checked = false;

    // A click switches the made button; the caption button takes the state and fires its event.
    Click(w.get(), made);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(cb->clicked);
    ASSERT_EQ(counter.items.size(), 1u);
    EXPECT_EQ(counter.items[0], cb);
    Click(w.get(), made, true); // the right button fires it too, without switching
    EXPECT_TRUE(checked);
    EXPECT_EQ(counter.items.size(), 2u);

    // Bits 0 (shown), 2 (unswitchable), 3 (checked content) and 5 (enabled) followed at the next
    // placement; bit 1 off leaves the rest alone.
    cb->flags &= uint16_t(~(ZCaptionButton::Uncheckable | ZCaptionButton::HasCheckedContent));
    w->PlaceTree();
    EXPECT_FALSE(made->options & ZButton::Unswitchable);
    checked = true;
    // The variable is still true, so only the cleared content bit can explain the plain text.
    EXPECT_EQ(Text(made->GetContent().GetText()), "off") << "no switched content without bit 3";
    cb->flags &= uint16_t(~(ZCaptionButton::Visible | ZCaptionButton::Enabled));
    w->PlaceTree();
    EXPECT_FALSE(made->visible);
    EXPECT_FALSE(made->enabled);
    // Assigning instead of clearing leaves just the shown and enabled bits, so the button returns
    // but can no longer be switched.
    cb->flags = ZCaptionButton::Visible | ZCaptionButton::Enabled;
    w->PlaceTree();
    EXPECT_TRUE(made->visible);
    EXPECT_TRUE(made->enabled);
    EXPECT_FALSE(made->options & ZButton::Switchable);
}

TEST_F(CaptionPanelTest, HelpShowsHelpOrWithCtrlAltShiftTheDocumentationAndAPicture) {
    std::unique_ptr<ZWindow> w(MakeWindow(ZControl::CloseButton | ZControl::HelpButton));
    ZButton* help = Instance(w.get())->helpButton;
    ASSERT_NE(help, nullptr);
    Click(w.get(), help);
    Click(w.get(), help, true);
    // Help commands are recorded only for the key combination, so an empty list shows that neither
    // plain click took that path.
    EXPECT_TRUE(ZTakeHelpCommandCalls().empty()) << "plain clicks: help, and nothing on the right";
    // All three keys must be down together; the left click then asks for the documentation and the
    // right one for a picture of the window.
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT})
        Win32InputKey(key, true);
    Click(w.get(), help);
    Click(w.get(), help, true);
    // Released before the checks, since a failing ASSERT leaves the test at once and would skip
    // it.
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT})
        Win32InputKey(key, false);
    const auto calls = ZTakeHelpCommandCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, ZHelpCommandCall::Documentation);
    EXPECT_EQ(calls[0].window, w.get());
    EXPECT_EQ(calls[1].kind, ZHelpCommandCall::WindowPicture);
}

TEST_F(CaptionPanelTest, CloseAsksTheWindowAndClosesIt) {
    std::unique_ptr<ZWindow> w(MakeWindow(ZControl::CloseButton));
    ASSERT_TRUE(w->IsVisible());
    Click(w.get(), Instance(w.get())->closeButton);
    // Closing only hides the window here. The object still belongs to the unique_ptr, so it can be
    // asked for its state afterwards.
    EXPECT_FALSE(w->IsVisible());
}

TEST_F(CaptionPanelTest, DestroyingTheCaptionDeletesTheMadeButtonsAndKeepsTheCaptionButtons) {
    std::unique_ptr<ZWindow> w(MakeWindow(ZControl::CloseButton));
    auto* cb = new ZCaptionButton(ZString(), ZContentRef(ZString("x"), 24));
    w->AddCaptionButton(cb);
    w->PlaceTree();
    ASSERT_NE(style.GetControlData(nullptr, cb), nullptr);
    // Counted after the placement, so the panel is included. The made buttons are children of the
    // panel and do not count here.
    const size_t children = w->GetChildren().size();
    // Called directly while the window lives on, to see what the style alone takes away: the
    // instance, the panel and the made buttons, but not the caption buttons in the window's list.
    style.OnControlDestroyed(w.get());
    EXPECT_EQ(Instance(w.get()), nullptr);
    EXPECT_EQ(w->GetChildren().size(), children - 1) << "the panel went";
    EXPECT_EQ(style.GetControlData(nullptr, cb), nullptr);
    ASSERT_EQ(w->GetCaptionButtonList().size(), 1u);
    EXPECT_EQ(w->GetCaptionButtonList()[0], cb);
    style.OnControlDestroyed(w.get()); // a control without a caption instance is left alone

    // The next placement builds it again; the control's own destruction takes it all.
    w->PlaceTree();
    // The kept caption button gets a new made control, so nothing from the destroyed caption
    // stands in the way of building it again.
    EXPECT_NE(style.GetControlData(nullptr, cb), nullptr);
    w.reset();
}

TEST_F(CaptionPanelTest, ThePanelDeletedWithTheControlsChildrenIsMadeAgain) {
    std::unique_ptr<ZWindow> w(MakeWindow(ZControl::CloseButton));
    auto* cb = new ZCaptionButton(ZString(), ZContentRef(ZString("x"), 24));
    w->AddCaptionButton(cb);
    w->PlaceTree();
    ASSERT_NE(style.GetControlData(nullptr, cb), nullptr);
    // Here the panel goes without the style being asked, so the style must notice it and forget
    // its pointers.
    w->DeleteChildren(0); // the panel and every button in it
    // An entry left behind would point to a deleted button, and the next placement would use it.
    EXPECT_EQ(style.GetControlData(nullptr, cb), nullptr);
    // Either outcome is accepted: no instance at all, or one whose pointers have been cleared.
    if (auto* instance = Instance(w.get())) {
        EXPECT_EQ(instance->panel, nullptr);
        EXPECT_EQ(instance->closeButton, nullptr);
    }
    w->PlaceTree();
    ASSERT_NE(Instance(w.get()), nullptr);
    ASSERT_NE(Instance(w.get())->panel, nullptr);
    // This caption button has no GapBefore, so it stands directly beside Close: 283 - 14 = 269.
    EXPECT_EQ(Row(w.get()), "Button0@269 Close@283");
    w.reset(); // and nothing is deleted twice
}

} // namespace
