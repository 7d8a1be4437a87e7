// The control that shows one content: replacing it (with and without repainting) and the
// sizes it answers the layouts with, measured with the drawer its style lends.

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "controls/ZControlContent.h"
#include "controls/ZKnob.h"
#include "tests/controls/ControlsTestStyle.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

class Label : public ZControlContent {
public:
    int adjusted = 0;

protected:
    void AdjustContent(ZContentRef& content) override {
        ++adjusted;
        EXPECT_EQ(&content, GetContentRef());
    }
};

TEST(ControlContent, SetContentRepaintsAndQuietDoesNot) {
    Label label;
    int32_t before = label.GetInvalidateCount();
    ZContentRef first(ZString("first"), 24);
    label.SetContent(first);
    EXPECT_EQ(label.adjusted, 1);
    EXPECT_GT(label.GetInvalidateCount(), before);
    EXPECT_EQ(first.GetUseCount(), 2); // the control holds a reference
    EXPECT_EQ(label.GetContent().Get(), first.Get());

    int32_t after = label.GetInvalidateCount();
    label.SetContentQuiet(ZContentRef(ZString("second"), 24));
    EXPECT_EQ(label.adjusted, 2);
    EXPECT_EQ(label.GetInvalidateCount(), after);
    EXPECT_EQ(first.GetUseCount(), 1); // the old one was released
}

TEST(ControlContent, ATextSetOnOneOfTwoControlsSharingAContentChangesOnlyThatOne) {
    Label first, second;
    ZContentRef shared(ZString("shared"), 24);
    first.SetContent(shared);
    second.SetContent(shared);
    EXPECT_EQ(shared.GetUseCount(), 3);
    second.GetContentRef()->SetText(ZString("own"));
    EXPECT_EQ(StmlUtf8(first.GetContent().GetText()), "shared");
    EXPECT_EQ(StmlUtf8(second.GetContent().GetText()), "own");
    EXPECT_EQ(first.GetContent().Get(), shared.Get());
    EXPECT_EQ(shared.GetUseCount(), 2);
}

TEST(ControlContent, AButtonShowsItsSwitchedContentWhileSwitchedOn) {
    ZButton button;
    ZContentRef face(ZString("face"), 24), on(ZString("on"), 24);
    button.SetContent(face);
    bool bound = false;
    button.BindSwitched(&bound);
    bound = true;
    // The button keeps a centred copy of its own.
    EXPECT_EQ(StmlUtf8(button.GetContent().GetText()), "face") << "no switched content yet";
    EXPECT_EQ(button.GetContent().Get()->alignment, 0);
    EXPECT_EQ(face.Get()->alignment, ZContentData::LeftTop) << "the shared record is left alone";
    const int32_t before = button.GetInvalidateCount();
    button.SetSwitchedContent(on);
    EXPECT_GT(button.GetInvalidateCount(), before);
    EXPECT_TRUE(button.options & ZButton::ShowSwitchedContent);
    EXPECT_EQ(StmlUtf8(button.GetContent().GetText()), "on");
    bound = false;
    EXPECT_EQ(StmlUtf8(button.GetContent().GetText()), "face");
    // A second switched content replaces the first and releases it.
    ZContentRef other(ZString("other"), 24);
    button.SetSwitchedContent(other);
    bound = true;
    EXPECT_EQ(StmlUtf8(button.GetContent().GetText()), "other");
    button.options = 0;
    EXPECT_EQ(StmlUtf8(button.GetContent().GetText()), "face") << "the option is off";
    button.BindSwitched(nullptr);
    button.options = ZButton::ShowSwitchedContent;
    EXPECT_EQ(StmlUtf8(button.GetContent().GetText()), "face") << "its own switch state is off";
}

TEST(ControlContent, SizesByKindAndAxisThroughTheLentDrawer) {
    ControlsTestStyle style;
    style.metrics = {{4, 7}, {5, 8}}; // content borders
    Label label;
    label.SetStyle(&style);
    label.SetContent(ZContentRef(ZString("aaa bb"), 8));
    for (bool withRenderer : {true, false}) {
        SCOPED_TRACE(withRenderer ? "lent by the renderer" : "the style's own drawer");
        style.withRenderer = withRenderer;
        style.renderer.lent = style.renderer.returned = 0;
        label.plastic = false;
        int32_t w = -1, h = -1;
        label.GetContentSize(w, h);
        EXPECT_EQ(w, 6 * 6 + 14);
        EXPECT_EQ(h, 8 + 16);
        label.plastic = true;
        label.GetContentSize(w, h);
        EXPECT_EQ(w, 3 * 6 + 14); // the widest word
        EXPECT_EQ(h, 8 + 16);
        // Axis 0 gives the height for a width, any other the width for a height.
        EXPECT_EQ(label.ComputePlasticSize(0, 4 * 6 + 14), 2 * 8 + 16);
        EXPECT_EQ(label.ComputePlasticSize(1, 2 * 8 + 16), 3 * 6 + 14);
        EXPECT_EQ(style.renderer.lent, withRenderer ? 4 : 0);
        EXPECT_EQ(style.renderer.returned, style.renderer.lent);
    }

    Label empty;
    empty.SetStyle(&style);
    int32_t w = -1, h = -1;
    empty.GetContentSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 16); // no text: only the borders' height
}

// A content whose measure fails: the drawer lent for the measure goes back to the renderer, and
// the knob measures in its own font again afterwards.
TEST(ControlContent, AFailingMeasureGivesTheDrawerBack) {
    class Failing : public ZContentPainter {
    public:
        ZContentPainter* Clone() const override { return new Failing; }
        void Draw(const ZContentRef&, ZDrawer&, const ZRect&) override {}
        ZPoint Measure(const ZContentRef&, ZDrawer&) override { ZThrow(ZString("cannot measure"), 0); }
    } failing;
    ZContentRef content;
    content.Detach().flags = ZContentData::Custom;
    content.Detach().painter = &failing;
    ControlsTestStyle style;
    Label label;
    ZKnob knob;
    label.SetContent(content);
    knob.SetLabel(content);
    for (ZControlContent* control :
         {static_cast<ZControlContent*>(&label), static_cast<ZControlContent*>(&knob)}) {
        control->SetStyle(&style);
        int32_t w = 0, h = 0;
        EXPECT_THROW(control->GetContentSize(w, h), ZException);
        EXPECT_EQ(style.renderer.returned, style.renderer.lent);
    }
    EXPECT_EQ(style.renderer.lent, 3);
    EXPECT_EQ(knob.fontIndex, 0);
}

// The content lock is only ever taken inside the window lock (as SetContent takes them). A
// measure that took the content lock first and then waited for the window would hold it while
// another thread that holds the window waits for it: both would wait for ever.
template <class Control>
class LockWatched : public Control {
public:
    using Control::Control;
    using Control::GetContentLock;
};

TEST(ControlContent, MeasuringTakesTheWindowLockBeforeTheContentLock) {
    class WatchingStyle : public ControlsTestStyle {
    public:
        std::atomic<int32_t> metricCalls{0};
        int32_t GetMetric(int32_t index) override {
            ++metricCalls;
            return ControlsTestStyle::GetMetric(index);
        }
    };
    WatchingStyle style;
    ZControl window;
    window.SetStyle(&style);
    window.SetUpWindow(nullptr, ZString("window"), 0, {0, 0}, {100, 100}, false);
    LockWatched<ZControlContent> label(&window, ZString("label"));
    LockWatched<ZKnob> knob(&window, ZString("knob"));
    label.SetContent(ZContentRef(ZString("aaa"), 24));
    knob.SetLabel(ZContentRef(ZString("aaaa"), 24));

    struct Case {
        const char* name;
        ZControl* control;
        std::recursive_mutex* lock;
        int32_t width;
    } cases[] = {
        {"label", &label, &label.GetContentLock(), 3 * 6},
        {"knob", &knob, &knob.GetContentLock(), 4 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style.metricCalls = 0;
        const int32_t invalidated = c.control->GetInvalidateCount();
        int32_t w = 0, h = 0;
        std::thread measuring;
        {
            ZWindowLock held(&window, true);
            measuring = std::thread([&] { c.control->GetContentSize(w, h); });
            // Long enough for a measure to get as far as the window lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            EXPECT_EQ(style.metricCalls, 0) << "measured while another thread holds the window";
            EXPECT_EQ(c.control->GetInvalidateCount(), invalidated);
            const bool free = c.lock->try_lock();
            EXPECT_TRUE(free) << "the content lock is held by a thread waiting for the window";
            if (free) c.lock->unlock();
        }
        measuring.join();
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, 8);
    }
}

} // namespace
