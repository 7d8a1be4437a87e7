// Copy and paste between edits and another program through the X11 CLIPBOARD selection, on an
// Xvfb of the suite's own.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "controls/ZStatic.h"
#include "controls/edit/ZEdit.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/ZWindow.h"
#include "platform/win32/Clipboard.h"
#include "tests/controls/ControlsTestStyle.h"
#include "tests/controls/edit/ClipboardHolder.h"
#include "tests/gui/X11Fixture.h"

#include <X11/Xatom.h>

#include "tests/gui/X11ClipboardOwner.h"

namespace {

// Another program: its own connection and window, which asks for the clipboard's text on a
// thread.
class Program {
public:
    // A connection of its own makes the server treat this as a separate client, so the text really
    // travels through the selection and not through the process's memory.
    explicit Program(const char* display) : display_(XOpenDisplay(display)) {
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        property_ = XInternAtom(display_, "PROGRAM_DATA", False);
        XSync(display_, False);
    }
    ~Program() {
        // The thread uses the display, so it has to be stopped and joined before the window and
        // connection are closed. Without the flag it would go on waiting for an answer that never
        // came.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    // Waits on a thread so that the test can go on pumping meanwhile. From here until the join the
    // connection belongs to that thread. Call it once per object: assigning to a thread that is
    // still joinable ends the program.
    void Request() {
        thread_ = std::thread([this] {
            XConvertSelection(display_, clipboard_, utf8_, property_, window_, CurrentTime);
            XFlush(display_);
            while (!stop_ && !done) {
                // XNextEvent blocks when no event is there; asking XPending first keeps the loop
                // coming back to the stop flag.
                while (XPending(display_)) {
                    XEvent e;
                    XNextEvent(display_, &e);
                    // A notification without a property means that the text was not delivered;
                    // done then stays false.
                    if (e.type != SelectionNotify || !e.xselection.property) continue;
                    Atom type;
                    int format;
                    unsigned long count, after;
                    unsigned char* bytes = nullptr;
                    // The length is counted in units of four bytes, so up to 4 MB are read in one
                    // piece; True deletes the property once it has been read to its end.
                    XGetWindowProperty(display_, window_, property_, 0, 1 << 20, True, AnyPropertyType, &type,
                                       &format, &count, &after, &bytes);
                    if (bytes) {
                        received.assign(reinterpret_cast<char*>(bytes), count);
                        XFree(bytes);
                    }
                    // Set last: whoever sees done as true can read the received text without a
                    // lock.
                    done = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    std::string received;
    std::atomic<bool> done{false};

private:
    Display* display_;
    ::Window window_;
    Atom clipboard_, utf8_, property_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class EditClipboardX11 : public X11Fixture<EditClipboardX11> {
protected:
    ZEdit* EditIn(ZWindow& w, const char* text) {
        auto* e = new ZEdit(&w, ZString("Edit"), ZString(text), false);
        e->posX = 4;
        e->posY = 20;
        e->sizeX = 150;
        e->sizeY = 14;
        e->useDefaultSize = false;
        w.ShowWindow();
        return e;
    }
    // Calls the control's handler directly, so neither the focus nor the X keyboard plays a part,
    // and the key has been handled when the call returns.
    static void Key(ZControl* c, int32_t key, uint8_t state) {
        ZSystemEvent e;
        e.type = ZSystemEvent::KeyDown;
        e.key = key;
        e.state = state;
        c->OnEvent(e);
    }
};

TEST_F(EditClipboardX11, CopyAndPasteGoThroughTheClipboardSelection) {
    ZWindow first(nullptr, ZString("First"), ZString("First"));
    Place(first, 10, 10, 200, 60);
    ZWindow second(nullptr, ZString("Second"), ZString("Second"));
    Place(second, 10, 100, 200, 60);
    ZEdit* from = EditIn(first, "copied from an edit");
    ZEdit* to = EditIn(second, "");
    Pump(50);

    // Copied in one window, another program reads it from CLIPBOARD.
    Key(from, 'A', ZControl::Ctrl);
    Key(from, 'C', ZControl::Ctrl);
    {
        Program program(server.Display());
        program.Request();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Pumping is what lets the copying side answer the request; a plain wait would last until
        // the deadline.
        while (!program.done && std::chrono::steady_clock::now() < end)
            Pump(5);
        EXPECT_TRUE(program.done);
        EXPECT_EQ(program.received, "copied from an edit");
    }
    // What the other program puts on CLIPBOARD is pasted into the edit of the second window,
    // its line break turned into a space on one line.
    {
        // Lives until the end of the block, so that it is still there to answer when the paste
        // asks for the text.
        X11ClipboardOwner program(server.Display(), "UTF8_STRING", "from\nthe program");
        Key(to, 'V', ZControl::Ctrl);
    }
    EXPECT_EQ(Ascii(to->GetText()), "from the program");
    // The line break became one space, so 16 characters were pasted and the cursor stands behind
    // the last.
    EXPECT_EQ(to->GetCursorPos(), 16);
}

TEST_F(EditClipboardX11, AFailingClipboardShowsARealErrorBox) {
    // The dialog windows show the error box the edits report through.
    ZInstallDialogWindows();
    ZDialogScript::Reset();
    ControlsTestStyle measured; // with fonts, so that the box has a size to grow to
    // The style is declared before the window and so outlives it.
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    w.SetStyle(&measured);
    Place(w, 10, 10, 200, 60);
    ZEdit* e = EditIn(w, "abc");
    Pump(50);
    Key(e, 'A', ZControl::Ctrl);
    // While this object lives the copy below fails; it is released as soon as the box is gone.
    auto holder = std::make_unique<ClipboardHolder>();
    const int32_t failures = Win32GetIdleFailures();
    ZControl* box = nullptr;
    std::string caption;
    ZPoint size{0, 0};
    // The error box keeps the copy call below from returning until it is closed, so looking at the
    // box and closing it must be arranged beforehand.
    Win32AddIdleStep([&] {
        box = ws->GetForegroundControl();
        if (box) {
            // Caption and size are copied while the box is open; afterwards its pointer is only
            // compared.
            caption = Ascii(box->GetCaption());
            size = {box->sizeX, box->sizeY};
        }
        // With this environment variable set to a path, the box is also saved there as a picture;
        // the checks do not depend on it.
        if (const char* path = std::getenv("VANDREL_SAVE_ERROR_BOX")) {
            ZBitmap shot;
            if (box && ReadScreen(static_cast<HWND>(ws->GetNativeHandle(box)), shot))
                shot.SavePNGFile(ZString(path));
        }
        Win32InputKey(VK_ESCAPE, true);
        Win32InputKey(VK_ESCAPE, false);
    });
    Key(e, 'C', ZControl::Ctrl);
    holder.reset();
    // The steps refer to local variables of the test and must not outlive them.
    Win32ClearIdleSteps();
    EXPECT_EQ(Win32GetIdleFailures(), failures) << "the box was closed by Escape";
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, &w) << "a window of its own was shown";
    EXPECT_EQ(caption, "Error");
    EXPECT_GT(size.y, 30) << "grown to its content";
    const auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Ascii(e->GetText()), "abc");
}

// The box's picture and message are labels; its Close button ends it when clicked with the
// mouse and when pressed with Enter (the button's click, not only a mouse click on a control).
TEST_F(EditClipboardX11, TheErrorBoxClosesThroughItsButton) {
    ZInstallDialogWindows();
    ControlsTestStyle measured;
    ZWindow w(nullptr, ZString("Main"), ZString("Main"));
    w.SetStyle(&measured);
    Place(w, 10, 10, 200, 60);
    ZEdit* e = EditIn(w, "abc");
    Pump(50);
    Key(e, 'A', ZControl::Ctrl);
    // Put back to 30000 at the end, so that later tests get the longer limit.
    Win32SetIdleLimitMS(2000);
    for (const bool mouse : {true, false}) {
        ZDialogScript::Reset();
        auto holder = std::make_unique<ClipboardHolder>();
        const int32_t failures = Win32GetIdleFailures();
        bool labels = false, pressed = false, escaped = false;
        ZControl* shownBox = nullptr;
        Win32AddIdleStep([&] {
            ZControl* box = ws->GetForegroundControl();
            // The main window can still be in front; only another foreground window is taken for
            // the box.
            if (!box || box == &w) return;
            ZControl* close = nullptr;
            int32_t statics = 0;
            for (ZControl* c : box->GetChildren()) {
                const std::string name = Ascii(c->GetName());
                if (name == "Button0") close = c;
                // Name and type must both fit, so a picture or message of another class is not
                // counted and the sum stays below 2.
                if ((name == "Image" || name == "Info") && dynamic_cast<ZStatic*>(c)) ++statics;
            }
            labels = statics == 2;
            if (!close) return;
            if (mouse) {
                const ZPoint at = close->GetScreenPosition();
                Win32InputMouseMove(at.x + close->sizeX / 2, at.y + close->sizeY / 2);
                Win32InputMouseButton(0, true);
                Win32InputMouseButton(0, false);
            } else {
                Win32InputKey(VK_RETURN, true);
                Win32InputKey(VK_RETURN, false);
            }
            pressed = true;
            // Tells the second step that the press has been sent; before that it has nothing to
            // end.
            shownBox = box;
        });
        // Should the press have missed, Escape ends the box so that the test fails instead of
        // waiting for ever.
        Win32AddIdleStep([&] {
            if (!shownBox || !shownBox->IsVisible()) return;
            escaped = true;
            Win32InputKey(VK_ESCAPE, true);
            Win32InputKey(VK_ESCAPE, false);
        });
        Key(e, 'C', ZControl::Ctrl);
        holder.reset();
        Win32ClearIdleSteps();
        EXPECT_TRUE(pressed) << mouse;
        EXPECT_TRUE(labels) << "picture and message are statics";
        EXPECT_FALSE(escaped) << (mouse ? "the click" : "Enter") << " ended the box";
        EXPECT_EQ(Win32GetIdleFailures(), failures);
        EXPECT_EQ(ZDialogScript::TakeShown().size(), 1u);
        EXPECT_EQ(Ascii(e->GetText()), "abc");
    }
    Win32SetIdleLimitMS(30000);
}

} // namespace
