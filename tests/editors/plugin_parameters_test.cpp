// The parameter panel's handlers: the effect is told through its interface function, the panel's
// events are posted and the GUI thread is woken to run them.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/module/ZModule.h"
#include "editors/ZPluginParameters.h"
#include "gui/ZControl.h"
#include "gui/control/ZCaptionButton.h"
#include "plugin/ZPlugin.h"
#include "tests/gui/HeadlessGuiThread.h"
#include "tests/gui/stml/StmlDump.h"
#include "values/ZPluginParameterInfo.h"

namespace {

// Calls the parameter panel's handlers directly, on controls tagged by hand, and checks both
// results of an edit. The message to the effect is sent inside the handler call, so
// RecordingEffect has it in Messages as soon as the handler returns. The panel's own events go
// through the global queue to Listener, either on the woken GUI thread or when the test runs the
// queue itself. Messages is shared by the whole file, so the fixture clears it before each test.
struct Message {
    intptr_t handle;
    int32_t code;
    ZServicePair pairs[4];
};
std::vector<Message> Messages;

// Copies the four pairs out of params, so the record does not depend on how long the caller's
// block lives.
intptr_t RecordingEffect(intptr_t handle, int32_t code, ZServiceParams* params) {
    Message m{handle, code, {}};
    for (int32_t i = 0; i < 4; ++i)
        m.pairs[i] = params->pairs[i];
    Messages.push_back(m);
    return 0;
}

class Host : public ZPluginHost {
public:
    bool Attach() override { return false; }
};

// A panel whose controls show a fixed text, and a target that counts the posted events.
class Panel : public ZPluginParameters {
public:
    bool ReadControlText(ZControl*, ZString& text) override {
        text = ZString("typed");
        return true;
    }
};

class Listener : public ZEventTarget {
public:
    void OnParameter(ZOnPluginParameterChangedParams* p) {
        items.push_back(p->item);
        indexes.push_back(p->index);
        guiThread = std::this_thread::get_id();
        // Counted last: a thread that sees the new count also sees the plain fields written before
        // it.
        ++runs;
    }
    void OnChange(ZOnItemParams<intptr_t>* p) {
        changes.push_back(p->item);
        ++runs;
    }
    std::vector<intptr_t> items, changes;
    std::vector<int32_t> indexes;
    std::thread::id guiThread;
    std::atomic<int32_t> runs{0};
};

// Polls once a millisecond for up to two seconds. The count is read again at the end, so events
// that arrive right at the deadline still count as success.
bool WaitFor(const std::atomic<int32_t>& runs, int32_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (runs.load() < count && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return runs.load() >= count;
}

class PluginParametersTest : public ::testing::Test {
protected:
    // The host is assigned to the field and not attached through SetPlugin, so no controls are
    // built. The interface function stays unset here; a test that wants an effect to answer sets
    // it.
    void SetUp() override {
        Messages.clear();
        description.parameters.resize(3);
        description.parameters[1].kind = ZPluginParameterInfo::KindText;
        host.description = &description;
        host.effectHandle = 77;
        panel.plugin = &host;
        panel.onParameterChange.AddHandler(&listener, &Listener::OnParameter);
        panel.onChange.AddHandler(&listener, &Listener::OnChange);
    }
    // Members are destroyed in reverse order, so the panel goes before the host and the
    // description it points to.
    ZPluginDescription description;
    Host host;
    Panel panel;
    Listener listener;
};

} // namespace

TEST_F(PluginParametersTest, ControlChangesReachTheEffectAndTheGuiThread) {
    HeadlessGuiThread gui;
    host.interfaceFunction = &RecordingEffect;
    ZControl text(nullptr, ZString("text"));
    // The tag's value is the parameter index the handlers read back. Index 1 is the text parameter
    // of the fixture, index 2 is not a text.
    text.GetSystemData().Set(ZPluginParameters::ParameterTag, 0, 1);
    ZControl real(nullptr, ZString("real"));
    real.GetSystemData().Set(ZPluginParameters::ParameterTag, 0, 2);
    ZCaptionButton button(ZString("b"), ZContentRef(), true);
    button.GetTags().Set(ZPluginParameters::ParameterTag, 0, 1);

    panel.OnValueControlChanged(&text, 11);
    EXPECT_EQ(StmlUtf8(description.parameters[1].textValue), "typed") << "copied before the message";
    panel.OnValueControlChanged(&real, 12);
    // The button below carries the same index 1, so a wrong text copy would replace "kept" with
    // "typed".
    description.parameters[1].textValue = ZString("kept");
    panel.OnCaptionButtonClicked(&button, 13);
    EXPECT_EQ(StmlUtf8(description.parameters[1].textValue), "kept") << "a caption button copies no text";

    ASSERT_EQ(Messages.size(), 3u);
    const int32_t indexes[] = {1, 2, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Messages[i].handle, 77);
        EXPECT_EQ(Messages[i].code, 4);
        EXPECT_EQ(Messages[i].pairs[0].kind, 1);
        EXPECT_EQ(Messages[i].pairs[0].pointer, indexes[i]);
        // The index travels in the first pair; the other three must still be filled in, as kind 1
        // with a zero pointer.
        for (int32_t s = 1; s < 4; ++s) {
            EXPECT_EQ(Messages[i].pairs[s].kind, 1);
            EXPECT_EQ(Messages[i].pairs[s].pointer, 0);
        }
    }
    EXPECT_EQ(panel.changedParameters, (std::vector<int32_t>{1, 2, 1}));

    // Nothing here runs the queue: the woken GUI thread does.
    ASSERT_TRUE(WaitFor(listener.runs, 3));
    EXPECT_EQ(listener.guiThread, gui.GetId());
    EXPECT_EQ(listener.items, (std::vector<intptr_t>{11, 12, 13}));
    EXPECT_EQ(listener.indexes, (std::vector<int32_t>{1, 2, 1}));

    // The plug-in's notification record leads to the panel; one without it is left alone.
    ZTagTable<8> record;
    ZTagTable<8> empty;
    record.Set(ZPluginParameters::PanelTag, 0, reinterpret_cast<intptr_t>(&panel));
    ZPluginParameters::OnPluginChanged(empty);
    ZPluginParameters::OnPluginChanged(record);
    ZPluginParameters::OnPluginChanged(record, 99);
    // Three runs from the edits plus two from the record make five; the empty table adds none.
    ASSERT_TRUE(WaitFor(listener.runs, 5));
    EXPECT_EQ(listener.changes, (std::vector<intptr_t>{0, 99}));
    EXPECT_EQ(Messages.size(), 3u);
}

// No GUI thread is started here, so the posted events wait until the test runs the queue itself.
TEST_F(PluginParametersTest, WithoutAnEffectOnlyThePanelHears) {
    ZControl text(nullptr, ZString("text"));
    text.GetSystemData().Set(ZPluginParameters::ParameterTag, 0, 1);
    // No interface function: nothing sent, the text still taken.
    panel.OnValueControlChanged(&text, 1);
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(StmlUtf8(description.parameters[1].textValue), "typed");
    // No plug-in at all: no text taken either.
    panel.plugin = nullptr;
    // Emptied first, so that a text copied without a plug-in would show.
    description.parameters[1].textValue = ZString();
    panel.OnValueControlChanged(&text, 2);
    EXPECT_TRUE(description.parameters[1].textValue.IsEmpty());
    EXPECT_EQ(panel.changedParameters, (std::vector<int32_t>{1, 1}));
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(listener.indexes, (std::vector<int32_t>{1, 1}));
}
