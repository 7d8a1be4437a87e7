// Window state files: the keys of a window and its saved sub-controls, the placement of a
// restored window on the work area, safe file names and files that cannot be read.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/ZWindow.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZXmlDocument.h"
#include "tests/gui/GuiTestKit.h"
#include "tests/gui/markup/MarkupKit.h"

namespace {

// Collects the debug reports of the running test. It outlives a single test, so SetUp clears it.
std::vector<std::string> Reported;

} // namespace

// The asm label gives this function the symbol that the linker's --wrap option puts in place of
// ZDebugReport(ZString), so reports land in Reported. It needs external linkage and therefore
// stands outside the unnamed namespace, and the label needs a declaration of its own because GCC
// rejects it on a definition.
void WrappedDebugReport(ZString text) __asm__("__wrap__Z12ZDebugReport7ZString");
void WrappedDebugReport(ZString text) {
    Reported.push_back(Ascii(text));
}

namespace {

// A sub-control that saves one key of its own (or nothing) and reads it back.
class Keyed : public ZControl {
public:
    Keyed(ZControl* parent, const char* controlName, int32_t value)
        : ZControl(parent, ZString::Copy8Bit(controlName)), value(value) {
        enableSaveState = true;
    }
    // The result tells the parent whether this control wrote something. A negative value adds no
    // key and passes on the base class's answer, which is how a test makes a child that writes
    // nothing.
    bool SaveState(ZXmlItem& item) override {
        bool written = ZControl::SaveState(item);
        if (value < 0) return written;
        item.SetAttribute(ZString("v"), value);
        return true;
    }
    // A call that finds no "v" leaves -1 in loaded, which differs from the -2 of a control whose
    // LoadState was never called.
    void LoadState(ZXmlItem& item) override {
        ZControl::LoadState(item);
        loaded = int32_t(ZString::ToInt64(item.GetAttribute(ZString("v"), ZString("-1"))));
    }
    int32_t value;
    int32_t loaded = -2;
};

// Reads in binary mode so that contents compare byte for byte. A file that cannot be opened gives
// an empty string, hence the check for empty text before a search in it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WindowStateTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Tests of this program run at the same time as separate processes: a folder each.
        folder = ::testing::TempDir() + "markup-state-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted earlier run may have left, so that a test never loads a stale
        // state file.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ZSetWindowStateFolder(ZString::Copy8Bit(folder.c_str()));
        Reported.clear();
    }
    void TearDown() override {
        // The folder setting lives outside the fixture, so it is replaced before the folder it
        // names is deleted.
        ZSetWindowStateFolder(ZString());
        std::filesystem::remove_all(folder);
        WindowTest::TearDown();
    }
    // -999 marks a missing or wrong key in a failure message; no test here expects it as a value.
    static int32_t Int(ZXmlItem& item, const char* key) {
        return int32_t(ZString::ToInt64(item.GetAttribute(ZString(key), ZString("-999"))));
    }
    std::string folder;
};

// Saves from one window and loads into a second one of the same name, which leads to the same
// file. The block ends the first window's life before the second is made, so the values can only
// travel through the file.
TEST_F(WindowStateTest, RoundTripOfPositionSizeCollapsedStateAndSubControls) {
    {
        ZWindow w(nullptr, ZString("Editor"), ZString("Editor"));
        w.saveWindowPos = w.saveWindowSize = w.collapsable = w.saveSubControlState = true;
        Place(w, 120, 80, 400, 300);
        // Takes the rectangle of the system window over into posX, posY, sizeX and sizeY, the
        // fields the tests compare.
        w.ReadWindowRect(true);
        w.collapsed = true;
        new Keyed(&w, "a", 1);
        new Keyed(&w, "b", 2);
        auto* c = new Keyed(&w, "c", 3);
        new Keyed(c, "inner", 4); // c does not save its children
        w.SaveStateToFile();
    }
    const std::string text = ReadFile(folder + "/Editor.winstate");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find("inner"), std::string::npos);

    ZWindow w(nullptr, ZString("Editor"), ZString("Editor"));
    w.saveWindowPos = w.saveWindowSize = w.collapsable = w.saveSubControlState = true;
    // These start with value 0, so the 1, 2 and 3 found in loaded must have come from the file.
    auto* a = new Keyed(&w, "a", 0);
    auto* b = new Keyed(&w, "b", 0);
    auto* c = new Keyed(&w, "c", 0);
    w.LoadStateFromFile();
    EXPECT_EQ(w.posX, 120);
    EXPECT_EQ(w.posY, 80);
    EXPECT_EQ(w.sizeX, 400);
    EXPECT_EQ(w.sizeY, 300);
    EXPECT_TRUE(w.collapsed);
    EXPECT_EQ(a->loaded, 1);
    EXPECT_EQ(b->loaded, 2);
    EXPECT_EQ(c->loaded, 3);
    EXPECT_TRUE(Reported.empty());
}

// One item goes through three saves: normal, maximised and restored. Each save has to leave or
// remove the keys of the one before it correctly, which a fresh item each time would not show.
TEST_F(WindowStateTest, MaximisedWindowsKeepTheirRestoredSize) {
    ZWindow w(nullptr, ZString("Big"), ZString("Big"));
    w.saveWindowPos = w.saveWindowSize = true;
    w.resizableX = w.resizableY = true;
    Place(w, 10, 20, 300, 200);
    w.ReadWindowRect(true);
    ZXmlItem item;
    ASSERT_TRUE(w.SaveState(item));
    w.Maximize();
    ASSERT_TRUE(w.IsMaximized());
    // Saving while maximised adds the "maximized" flag but does not overwrite the size, so
    // windowsizex stays 300 and not the width of the screen.
    ASSERT_TRUE(w.SaveState(item));
    EXPECT_EQ(Int(item, "maximized"), 1);
    EXPECT_EQ(Int(item, "windowsizex"), 300) << "the earlier save's size stays";

    ZWindow other(nullptr, ZString("Other"), ZString("Other"));
    // Only the size takes part here, so the position keys 10 and 20 in the item must not reach
    // this window: after Restore it is back at x = 50.
    other.saveWindowSize = true;
    other.resizableX = other.resizableY = true;
    Place(other, 50, 60, 100, 90);
    other.ReadWindowRect(true);
    other.LoadState(item);
    EXPECT_TRUE(other.IsMaximized());
    other.Restore();
    other.ReadWindowRect(true);
    EXPECT_EQ(other.posX, 50) << "the position keys are ignored";
    // The item still holds "maximized" from the earlier save; saving a restored window has to take
    // the key out, not just refrain from writing it.
    other.SaveState(item);
    EXPECT_FALSE(item.HasAttribute(ZString("maximized")));
}

// Work area {0, 0, 1919, 1039}: saved rectangles far outside are ignored, the others pulled in.
TEST_F(WindowStateTest, RestoredRectanglesAreFittedIntoTheWorkArea) {
    struct Case {
        int32_t x, y, width, height;
        int32_t expectX, expectY, expectWidth, expectHeight;
    };
    // The right and bottom limits are inclusive, so the area is 1920 by 1040. A rectangle is moved
    // before it is shrunk: 1700 + 500 = 2200 exceeds 1920, so x becomes 1920 - 500 = 1420, and 900
    // + 300 = 1200 exceeds 1040, so y becomes 740. Only a width of 3000, which fits nowhere, is
    // cut to 1920 with x at 0. Ignored rows expect the starting 5, 6, 70, 80.
    const Case cases[] = {
        {4000, 200, 500, 300, 5, 6, 70, 80}, // right edge 4499 reaches 2 x 1920: ignored
        {1700, 200, 500, 300, 1420, 200, 500, 300}, {100, -20, 500, 300, 100, 0, 500, 300},
        {-1921, 10, 500, 300, 5, 6, 70, 80}, // left of -W
        {-300, 10, 500, 300, 0, 10, 500, 300},      {10, 900, 500, 300, 10, 740, 500, 300},
        {10, 10, 3000, 300, 0, 10, 1920, 300}, // wider than the work area
    };
    for (const Case& c : cases) {
        // A new window for each case, so that an ignored rectangle shows the starting values and
        // not those of the case before.
        ZWindow w(nullptr, ZString("Fit"), ZString("Fit"));
        w.saveWindowPos = w.saveWindowSize = true;
        Place(w, 5, 6, 70, 80);
        w.ReadWindowRect(true);
        ZXmlItem item;
        item.SetAttribute(ZString("windowposx"), c.x);
        item.SetAttribute(ZString("windowposy"), c.y);
        item.SetAttribute(ZString("windowsizex"), c.width);
        item.SetAttribute(ZString("windowsizey"), c.height);
        w.LoadState(item);
        EXPECT_EQ(w.posX, c.expectX) << c.x << "," << c.y;
        EXPECT_EQ(w.posY, c.expectY) << c.x << "," << c.y;
        EXPECT_EQ(w.sizeX, c.expectWidth) << c.x << "," << c.y;
        EXPECT_EQ(w.sizeY, c.expectHeight) << c.x << "," << c.y;
        // Reads the rectangle back from the system, which proves that LoadState moved the real
        // window and did not just set the fields.
        w.ReadWindowRect(true);
        EXPECT_EQ(w.posX, c.expectX) << "the system window follows";
    }
    // A position without size keys keeps the window's size.
    {
        ZWindow w(nullptr, ZString("Fit"), ZString("Fit"));
        w.saveWindowPos = true;
        Place(w, 5, 6, 70, 80);
        w.ReadWindowRect(true);
        ZXmlItem item;
        item.SetAttribute(ZString("windowposx"), 300);
        item.SetAttribute(ZString("windowposy"), 400);
        w.LoadState(item);
        EXPECT_EQ(w.posX, 300);
        EXPECT_EQ(w.sizeX, 70);
        EXPECT_EQ(w.sizeY, 80);
    }
    // Without "windowposx" position and size stay, size keys or not.
    ZWindow w(nullptr, ZString("Fit"), ZString("Fit"));
    w.saveWindowPos = w.saveWindowSize = true;
    Place(w, 5, 6, 70, 80);
    w.ReadWindowRect(true);
    ZXmlItem item;
    item.SetAttribute(ZString("windowposy"), 300);
    item.SetAttribute(ZString("windowsizex"), 500);
    // Both keys in the item are valid on their own, yet y stays 6 and the width 70: "windowposx"
    // decides whether the rectangle is looked at.
    w.LoadState(item);
    EXPECT_EQ(w.posY, 6);
    EXPECT_EQ(w.sizeX, 70);
}

// The steps build on each other: the same window gains one setting at a time, and withSub is
// reused on purpose so that later saves meet the sub-items of earlier ones.
TEST_F(WindowStateTest, WhatTakesPartInTheState) {
    ZWindow w(nullptr, ZString("Parts"), ZString("Parts"));
    Place(w, 5, 6, 70, 80);
    w.ReadWindowRect(true);
    ZXmlItem item;
    // Nothing counted: false, no window keys.
    EXPECT_FALSE(w.SaveState(item));
    EXPECT_EQ(item.GetAttributeCount(), 0);
    // "collapsed" when collapsable, even when "collapsed" came without "collapsable" before.
    w.collapsed = true;
    // The flag alone neither counts nor is written while the window is not collapsable.
    EXPECT_FALSE(w.SaveState(item));
    EXPECT_FALSE(item.HasAttribute(ZString("collapsed")));
    w.collapsable = true;
    EXPECT_TRUE(w.SaveState(item));
    EXPECT_EQ(Int(item, "collapsed"), 1);

    // Children: only those with "enablesavestate", and only with "savesubcontrolstate".
    auto* saved = new Keyed(&w, "saved", 5);
    auto* skipped = new Keyed(&w, "skipped", 6);
    skipped->enableSaveState = false;
    // The child "saved" has its own flag set, but the window does not save sub-controls yet, so no
    // sub-item may appear.
    ZXmlItem noSub;
    w.SaveState(noSub);
    EXPECT_EQ(noSub.GetSubItemCount(), 0);
    w.saveSubControlState = true;
    ZXmlItem withSub;
    w.SaveState(withSub);
    ASSERT_EQ(withSub.GetSubItemCount(), 1);
    EXPECT_EQ(Int(*withSub.FindSubItem(ZString("saved")), "v"), 5);
    skipped->loaded = -2;
    // Puts in by hand the sub-item that the disabled child would match. Its loaded must stay -2,
    // so the child's flag governs loading as well as saving.
    withSub.AddSubItem(ZString("skipped"))->SetAttribute(ZString("v"), 9);
    w.LoadState(withSub);
    EXPECT_EQ(saved->loaded, 5);
    EXPECT_EQ(skipped->loaded, -2);

    // A child writing nothing leaves no sub-item, even one an older save made, unless an
    // earlier sibling of the same name wrote into it in this save.
    saved->value = -1;
    w.SaveState(withSub);
    EXPECT_EQ(withSub.FindSubItem(ZString("saved")), nullptr);
    saved->value = 7;
    // The second "saved" writes nothing and comes after the first, which has just stored 7.
    // Removing the sub-item for it would lose its sibling's state.
    new Keyed(&w, "saved", -1);
    w.SaveState(withSub);
    ASSERT_NE(withSub.FindSubItem(ZString("saved")), nullptr);
    EXPECT_EQ(Int(*withSub.FindSubItem(ZString("saved")), "v"), 7);
}

// Records the clicks of caption buttons.
class ClickLog : public ZEventTarget {
public:
    // The item is the caption button and the sender is the control that was clicked for it, so
    // both are kept to be told apart.
    void OnClick(ZOnItemParams<ZCaptionButton*>* params) {
        clicks.push_back(params->item);
        senders.push_back(params->sender);
    }
    std::vector<ZCaptionButton*> clicks;
    std::vector<ZObject*> senders;
};

// Saving and loading differ: checkable buttons are written with or without saveSubControlState,
// but read back only with it.
TEST_F(WindowStateTest, CaptionButtonStates) {
    bool outside = true;
    // Gives each window the same three buttons, returned as 0 own state, 1 bound to the flag, 2
    // not checkable. Both windows' bound buttons share the one flag, which is declared before the
    // windows and so outlives them.
    auto make = [&](ZWindow& w) {
        auto* own = new ZCaptionButton(ZString("own"), ZContentRef(), true);
        own->name = ZString("own");
        auto* bound = new ZCaptionButton(ZString("bound"), ZContentRef(), true, &outside);
        bound->name = ZString("bound");
        auto* plain = new ZCaptionButton(ZString("plain"), ZContentRef(), false);
        plain->name = ZString("plain");
        w.AddCaptionButton(own);
        w.AddCaptionButton(bound);
        w.AddCaptionButton(plain);
        return std::vector<ZCaptionButton*>{own, bound, plain};
    };
    ZWindow w(nullptr, ZString("Caps"), ZString("Caps"));
    auto buttons = make(w);
    // Only the first button is checked by hand; the 1 expected for "bound" comes from the flag,
    // which starts out true.
    buttons[0]->SetChecked(true);
    ZXmlItem item;
    // Written even without sub-control saving, without counting; only checkable buttons.
    EXPECT_FALSE(w.SaveState(item));
    EXPECT_EQ(Int(item, "own"), 1);
    EXPECT_EQ(Int(item, "bound"), 1);
    EXPECT_FALSE(item.HasAttribute(ZString("plain")));

    ZWindow other(nullptr, ZString("Caps2"), ZString("Caps2"));
    auto loaded = make(other);
    // Cleared after the save, so that a true after loading can only come from the item.
    outside = false;
    other.LoadState(item);
    EXPECT_FALSE(loaded[0]->IsChecked()) << "loaded only with sub-control saving";
    EXPECT_EQ(loaded[0]->checkedChanged, 0);
    other.saveSubControlState = true;
    other.LoadState(item);
    EXPECT_TRUE(loaded[0]->IsChecked());
    EXPECT_TRUE(outside) << "the bound flag receives the state";
    EXPECT_EQ(loaded[0]->checkedChanged, 1);
    // A missing key keeps the current state; a non-checkable button reads nothing.
    item.RemoveAttribute(ZString("own"));
    item.SetAttribute(ZString("plain"), int32_t(1));
    other.LoadState(item);
    EXPECT_TRUE(loaded[0]->IsChecked());
    EXPECT_FALSE(loaded[2]->IsChecked());
    EXPECT_EQ(loaded[2]->checkedChanged, 0);
}

// Plays the part of the button control that stands for a caption button: a click on it has to find
// the caption button, pass on the checked state and raise onClick.
TEST_F(WindowStateTest, ClickingTheButtonMadeForACaptionButton) {
    bool outside = false;
    auto* caption = new ZCaptionButton(ZString("toggle"), ZContentRef(), true, &outside);
    ZWindow w(nullptr, ZString("Clicks"), ZString("Clicks"));
    w.AddCaptionButton(caption);
    ClickLog log;
    caption->onClick.AddHandler(&log, &ClickLog::OnClick);
    // Declared after the window, so both controls are destroyed before their parent.
    ZControl made(&w, ZString("Button0"));
    ZControl unlinked(&w, ZString("Other"));
    // The link is the caption button's address, stored as an integer in the control's system data
    // under ControlTag. OnControlClicked has just the control to go by, so without this entry the
    // click leads nowhere.
    ASSERT_GE(made.GetSystemData().Set(ZCaptionButton::ControlTag, 1, reinterpret_cast<intptr_t>(caption)),
              0);

    // A control without the link and a null control are both ignored: no event and no count.
    ZCaptionButton::OnControlClicked(&unlinked, true);
    ZCaptionButton::OnControlClicked(nullptr, true);
    EXPECT_TRUE(log.clicks.empty());
    EXPECT_EQ(caption->clicked, 0);

    // The second argument is the new checked state, which ends up in the bound flag: true here,
    // false with the next click. Each click raises onClick once, so the log holds the caption
    // button twice.
    ZCaptionButton::OnControlClicked(&made, true);
    EXPECT_EQ(caption->clicked, 1);
    EXPECT_TRUE(outside);
    ZCaptionButton::OnControlClicked(&made, false);
    EXPECT_FALSE(outside);
    EXPECT_EQ(log.clicks, (std::vector<ZCaptionButton*>{caption, caption}));
    EXPECT_EQ(log.senders[0], &made);
}

// Covers the name conversion by itself and then a real save under a name that would lead out of
// the folder.
TEST_F(WindowStateTest, FileNamesStayInsideTheStateFolder) {
    // Letters, digits, "_" and "-" stay as they are. The other characters here become "%" and two
    // upper-case hex digits, such as "." to %2E and "/" to %2F. The extension is added afterwards,
    // so its own dot stays, and an empty name leaves the extension alone.
    const std::pair<const char*, const char*> names[] = {
        {"Settings_1-a", "Settings_1-a.winstate"},
        {"../../x", "%2E%2E%2F%2E%2E%2Fx.winstate"},
        {"a/b", "a%2Fb.winstate"},
        {"a\\b", "a%5Cb.winstate"},
        {"", ".winstate"},
        {"a b.c", "a%20b%2Ec.winstate"},
    };
    for (const auto& [name, file] : names)
        EXPECT_EQ(Ascii(ZControl::MakeStateFileName(ZString(name))), file) << name;
    // Escaping works on the UTF-8 bytes: the single character 0x00EA is C3 AA there and gives two
    // escapes, %C3%AA.
    const char16_t accented[] = {u'F', u'e', u'n', 0x00EA, u't', u'r', u'e', 0};
    EXPECT_EQ(Ascii(ZControl::MakeStateFileName(ZString(accented))), "Fen%C3%AAtre.winstate");

    ZWindow w(nullptr, ZString("../../x"), ZString("x"));
    w.saveWindowPos = true;
    w.SaveStateToFile();
    EXPECT_TRUE(std::filesystem::exists(folder + "/%2E%2E%2F%2E%2E%2Fx.winstate"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/../../x.winstate"));
}

// Sub-control names come from markup ids: a name the file cannot hold as an element name (empty,
// with a blank or one of < > " / ! =, or starting with "?") keeps that control out of the state,
// and the window's own keys and its other sub-controls still go into a file it reads back.
TEST_F(WindowStateTest, SubControlsWhoseNamesCannotBeElementNamesTakeNoPart) {
    const char* const odd[] = {"", "a b", "tab\tname", "x/y", "x=y", "x<y", "x>y", "x\"y", "x!", "!x", "?x"};
    // Saving and loading use the same set of children. The valid names stand first and last, so
    // the odd ones between them can disturb neither; the last one also shows that "?", "-", "_"
    // and digits are fine after the first character.
    const auto build = [&](ZWindow& w, int32_t value) {
        w.saveWindowPos = w.saveSubControlState = true;
        std::vector<Keyed*> children{new Keyed(&w, "first", value)};
        for (const char* name : odd) {
            children.push_back(new Keyed(&w, "odd", value));
            children.back()->name = ZString::Copy8Bit(name); // an empty one too, as id="" makes it
        }
        children.push_back(new Keyed(&w, "last-1_x?", value));
        return children;
    };
    // Saves twice with different values, 4 then 5 and x = 30 then 31. The load below must find 31
    // and 5, so the second save has to replace the first completely.
    for (int32_t save = 0; save < 2; ++save) {
        ZWindow w(nullptr, ZString("Odd"), ZString("Odd"));
        build(w, 4 + save);
        Place(w, 30 + save, 40, 70, 80);
        w.ReadWindowRect(true);
        w.SaveStateToFile();
    }
    ZWindow w(nullptr, ZString("Odd"), ZString("Odd"));
    const std::vector<Keyed*> children = build(w, 0);
    w.LoadStateFromFile();
    EXPECT_TRUE(Reported.empty()) << (Reported.empty() ? "" : Reported[0]);
    EXPECT_EQ(w.posX, 31);
    EXPECT_EQ(children.front()->loaded, 5);
    EXPECT_EQ(children.back()->loaded, 5);
    // Skips the valid first and last child; child i carries the name odd[i - 1]. A loaded of -2
    // means that LoadState was not called for it at all.
    for (size_t i = 1; i + 1 < children.size(); ++i)
        EXPECT_EQ(children[i]->loaded, -2) << odd[i - 1];
}

TEST_F(WindowStateTest, UnreadableFilesAreReportedAndLeftAlone) {
    // Breaks off inside the root element but already holds a position, so a loader that applied
    // what it had read so far would move the window to 7 instead of leaving it at 30.
    const std::string good = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ControlState windowposx=\"7\"";
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"cut", good},
        {"notxml", "this is no markup at all"},
        {"folder", ""},
    };
    for (const auto& [kind, content] : files) {
        Reported.clear();
        const std::string path = folder + "/Broken.winstate";
        // Removes either a file or a directory, as the entry before may have left one or the other
        // under this path.
        std::filesystem::remove_all(path);
        // The stream in the other branch is a temporary, closed at the end of its statement, so
        // the content is on disk before the window loads it.
        if (std::string(kind) == "folder")
            std::filesystem::create_directories(path);
        else
            std::ofstream(path, std::ios::binary) << content;
        {
            // With autoSaveState on, showing, hiding and finally destroying the window must not
            // replace the file it could not read. The block ends before the check of the contents
            // so that the destruction is covered too.
            ZWindow w(nullptr, ZString("Broken"), ZString("Broken"));
            w.saveWindowPos = w.saveWindowSize = w.autoSaveState = true;
            Place(w, 30, 40, 70, 80);
            w.ReadWindowRect(true);
            w.LoadStateFromFile();
            EXPECT_EQ(w.posX, 30) << kind;
            EXPECT_EQ(w.sizeX, 70) << kind;
            // Exactly one report for each unreadable file, and it has to name the path. This is an
            // ASSERT because the next line reads Reported[0].
            ASSERT_EQ(Reported.size(), 1u) << kind;
            EXPECT_NE(Reported[0].find(folder + "/Broken.winstate"), std::string::npos) << Reported[0];
            w.ShowWindow();
            w.HideWindow();
        }
        if (std::string(kind) == "folder")
            EXPECT_TRUE(std::filesystem::is_directory(path));
        else
            EXPECT_EQ(ReadFile(path), content) << kind;
    }
}

} // namespace
