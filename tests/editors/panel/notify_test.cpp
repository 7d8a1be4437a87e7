// The parameter panel and its effect both ways: edits reach the effect as message 4 before the
// panel's own hook and change event; the effect's reports from other threads reach the GUI thread
// only; attaching, re-attaching and detaching; the host's editor table; a detached or destroyed
// panel hears nothing more.

#include <atomic>
#include <chrono>
#include <thread>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/ZTracker.h"
#include "controls/edit/ZEdit.h"
#include "gui/control/ZCaptionButton.h"
#include "tests/editors/panel/PanelKit.h"
#include "tests/gui/HeadlessGuiThread.h"
#include "tests/gui/stml/StmlDump.h"

using namespace panelkit;

namespace {

std::atomic<int32_t> ActionIndex{-1};

void TableOfEdits(ZPluginDescription& t) {
    AddReal(t, "Gain", "gain", 0, 1, 0.5, 0.25);
    Add(t, ZPluginParameterInfo::KindText, "Title", "title").textValue = ZString("old");
    AddBool(t, "Solo", "solo", false);
    Add(t, ZPluginParameterInfo::KindReserved, "Reset", "reset").v.button.action = [](int32_t i) {
        ActionIndex = i;
    };
    AddGroup(t, "Band", true);
    AddBool(t, "Mute", "mute", false, true);
}

using PanelEdits = PanelTest;

TEST_F(PanelEdits, AnEditReachesTheEffectThenThePanelThenTheChangeEvent) {
    EffectHost effect(&TableOfEdits);
    LoggingPanel* panel = MakePanel();
    ChangeListener listener(*panel);
    panel->SetPlugin(effect.host);
    ASSERT_EQ(TakeLog(), (std::vector<std::string>{"5:ref"}));

    auto* tracker = As<ZTracker>(panel->GetParameterControl(0));
    ASSERT_NE(tracker, nullptr);
    tracker->sizeX = 100;
    tracker->sizeY = 20;
    Send(*tracker, Mouse(ZSystemEvent::LeftButtonDown, 60, 5));
    Send(*tracker, Mouse(ZSystemEvent::LeftButtonUp, 60, 5));
    EXPECT_DOUBLE_EQ(effect.Table().parameters[0].v.real.value, 0.6) << "written through the binding";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"4:0", "panel:0", "event:0"}));
    ASSERT_EQ(listener.senders.size(), 1u);
    EXPECT_EQ(listener.senders[0], panel);
    EXPECT_EQ(listener.controls[0], tracker);

    // An edit's text is in the description before the effect hears.
    auto* edit = As<ZEdit>(panel->GetParameterControl(1));
    ASSERT_NE(edit, nullptr);
    edit->SetText(ZString("new"));
    effect.Effect().textAtMessage4 = [&] { return StmlUtf8(effect.Table().parameters[1].textValue); };
    edit->PostChange();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(effect.Effect().textsSeen, (std::vector<std::string>{"new"}));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"4:1", "panel:1", "event:1"}));

    // A check box click: its state reaches the description's byte.
    auto* box = As<ZCheckBox>(panel->GetParameterControl(2));
    ASSERT_NE(box, nullptr);
    window->ShowWindow();
    ClickOn(box, 4, box->sizeY / 2);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(effect.Table().parameters[2].v.boolean.value, 1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"4:2", "panel:2", "event:2"}));

    // A push button calls its action with its index and tells the effect nothing.
    auto* button = As<ZButton>(Child(panel->GetFillContainer(), "Button3"));
    ASSERT_NE(button, nullptr);
    ClickOn(button, button->sizeX / 2, button->sizeY / 2);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(ActionIndex.load(), 3);
    EXPECT_TRUE(TakeLog().empty());

    // A boolean in a group's caption: the button's state reaches the byte, then message 4.
    ZCaptionButton* mute = panel->GetCaptionSwitch(5);
    ASSERT_NE(mute, nullptr);
    mute->SetChecked(true);
    ZOnItemParams<ZCaptionButton*> click;
    click.item = mute;
    mute->onClick.Call(click);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(effect.Table().parameters[5].v.boolean.value, 1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"4:5", "panel:5", "event:5"}));

    delete panel;
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"6:ref"}));
}

TEST_F(PanelEdits, AGroupsEnableButtonSwitchesItsChildrenAndTellsTheEffect) {
    uint8_t enable = 1;
    EffectHost effect([&](ZPluginDescription& t) {
        AddGroup(t, "Band", true, &enable);
        AddReal(t, "Gain", "gain", 0, 1, 0.5, 0.5);
    });
    LoggingPanel* panel = MakePanel();
    ChangeListener listener(*panel);
    panel->SetPlugin(effect.host);
    TakeLog();
    ZControl* group = panel->GetParameterControl(0);
    ASSERT_NE(group, nullptr);
    ZCaptionButton* button = group->GetCaptionButtonList().at(0);
    ASSERT_EQ(Ascii(button->name), "enable");
    button->SetChecked(false); // as the button the style made for it hands its state over
    ZOnItemParams<ZCaptionButton*> click;
    click.item = button;
    button->onClick.Call(click);
    EXPECT_EQ(enable, 0);
    EXPECT_FALSE(panel->GetParameterControl(1)->enabled);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"4:0", "panel:0", "event:0"}));
    ASSERT_EQ(listener.controls.size(), 1u);
    EXPECT_EQ(listener.controls[0], group);
    button->SetChecked(true);
    button->onClick.Call(click);
    EXPECT_EQ(enable, 1);
    EXPECT_TRUE(panel->GetParameterControl(1)->enabled);
    delete panel;
}

TEST_F(PanelEdits, ReportsRefreshControlsStatesAndTheWholeContainer) {
    EffectHost effect(&TableOfEdits);
    LoggingPanel* panel = MakePanel();
    panel->SetPlugin(effect.host);
    TakeLog();
    // Call 3: the control shows the description's new value.
    auto* edit = As<ZEdit>(panel->GetParameterControl(1));
    effect.Table().parameters[1].textValue = ZString("preset");
    effect.Effect().Report(1);
    EXPECT_EQ(Ascii(edit->GetText()), "old") << "nothing is touched on the reporting call";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Ascii(edit->GetText()), "preset");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"panel:1"}));
    effect.Table().parameters[5].v.boolean.value = 1;
    effect.Effect().Report(5);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(panel->GetCaptionSwitch(5)->IsChecked());

    // Call 2: enabled states from the descriptions, caption buttons too.
    effect.Table().parameters[0].flags &= ~uint32_t(ZPluginParameterInfo::FlagEnabled);
    effect.Table().parameters[5].flags &= ~uint32_t(ZPluginParameterInfo::FlagEnabled);
    effect.Effect().ReportAll();
    EXPECT_TRUE(panel->GetParameterControl(0)->enabled);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(panel->GetParameterControl(0)->enabled);
    EXPECT_FALSE(panel->GetCaptionSwitch(5)->HasFlag(ZCaptionButton::Enabled));
    EXPECT_TRUE(panel->GetParameterControl(1)->enabled);

    // Index -1: the whole container.
    const int32_t refreshed = panel->GetFillContainer()->GetRefreshCount();
    effect.Effect().Report(-1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(panel->GetFillContainer()->GetRefreshCount(), refreshed + 1);
    delete panel;
}

// The check boxes, edits, caption switches and enable buttons keep copies of their descriptions'
// values: a whole refresh, a report of every parameter and a group's report bring the effect's
// changes into them, so that a later click starts from what the effect holds.
TEST_F(PanelEdits, AWholeRefreshAndAGroupsReportBringTheEffectsValuesIntoEveryCopy) {
    uint8_t enable = 1;
    EffectHost effect([&](ZPluginDescription& t) {
        TableOfEdits(t);
        AddGroup(t, "Tone", true, &enable);
        AddReal(t, "Bass", "bass", 0, 1, 0.5, 0.5);
    });
    LoggingPanel* panel = MakePanel();
    panel->SetPlugin(effect.host);
    ZGlobalEventProcessor.ExecuteEvents();
    std::vector<ZPluginParameterInfo>& d = effect.Table().parameters;
    d[1].textValue = ZString("preset");
    d[2].v.boolean.value = 1;
    d[5].v.boolean.value = 1;
    effect.Effect().Report(-1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Ascii(As<ZEdit>(panel->GetParameterControl(1))->GetText()), "preset");
    EXPECT_EQ(As<ZCheckBox>(panel->GetParameterControl(2))->GetCheckState(), ZCheckBoxOn);
    EXPECT_TRUE(panel->GetCaptionSwitch(5)->IsChecked());

    // The effect switches a group off and reports the group.
    ZCaptionButton* button = panel->GetParameterControl(6)->GetCaptionButtonList().at(0);
    enable = 0;
    effect.Effect().Report(6);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(button->IsChecked());
    EXPECT_FALSE(panel->GetParameterControl(7)->enabled);
    enable = 1;
    effect.Effect().Report(-1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(button->IsChecked());
    EXPECT_TRUE(panel->GetParameterControl(7)->enabled);

    // Call 2 (every parameter changed) brings them in as well.
    d[2].v.boolean.value = 0;
    d[1].textValue = ZString("second");
    effect.Effect().ReportAll();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(As<ZCheckBox>(panel->GetParameterControl(2))->GetCheckState(), ZCheckBoxOff);
    EXPECT_EQ(Ascii(As<ZEdit>(panel->GetParameterControl(1))->GetText()), "second");
    d[2].v.boolean.value = 1;
    effect.Effect().ReportAll();
    ZGlobalEventProcessor.ExecuteEvents();

    // A click on the box now turns off what the effect had turned on.
    window->ShowWindow();
    auto* box = As<ZCheckBox>(panel->GetParameterControl(2));
    ClickOn(box, 4, box->sizeY / 2);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(d[2].v.boolean.value, 0);
    delete panel;
}

// A click or a keystroke whose change the panel has not handled yet is not undone by a report
// of the effect queued before it: the copy keeps the edit until it reaches the description.
TEST_F(PanelEdits, AReportQueuedBeforeAnEditLeavesTheEdit) {
    EffectHost effect(&TableOfEdits);
    LoggingPanel* panel = MakePanel();
    panel->SetPlugin(effect.host);
    window->ShowWindow();
    ZGlobalEventProcessor.ExecuteEvents();
    std::vector<ZPluginParameterInfo>& d = effect.Table().parameters;
    auto* box = As<ZCheckBox>(panel->GetParameterControl(2));
    auto* edit = As<ZEdit>(panel->GetParameterControl(1));
    for (int32_t report : {-2, -1, 2}) { // -2 stands for call 2
        SCOPED_TRACE(report);
        if (report == -2)
            effect.Effect().ReportAll();
        else
            effect.Effect().Report(report);
        ClickOn(box, 4, box->sizeY / 2);
        edit->SetCursorPos(edit->GetText().GetLength());
        edit->InsertChar(u'x');
        const uint8_t clicked = box->GetCheckState() != ZCheckBoxOff;
        const std::string typed = Ascii(edit->GetText());
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(d[2].v.boolean.value, clicked);
        EXPECT_EQ(Ascii(d[1].textValue), typed);
        EXPECT_EQ(Ascii(edit->GetText()), typed);
    }
    delete panel;
}

// Two panels on one host: the one that detaches takes neither the other's entry nor the hooks
// that lead the effect's reports to it.
TEST_F(PanelEdits, APanelThatDetachesLeavesAnotherPanelOfItsHostHearing) {
    EffectHost effect(&TableOfEdits);
    LoggingPanel* first = MakePanel();
    panelkit::LoggingPanel* second = new LoggingPanel(window, ZString("Second"), false, false);
    first->SetPlugin(effect.host);
    second->SetPlugin(effect.host);
    first->SetPlugin(nullptr);
    EXPECT_EQ(effect.host->GetEditorTag(ZPluginParameters::PanelTag), reinterpret_cast<intptr_t>(second));
    TakeLog();
    effect.Effect().Report(0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"panel:0"}));
    delete first;
    effect.Effect().Report(0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"panel:0"}));
    // The last panel to go takes the hooks with it.
    delete second;
    EXPECT_EQ(effect.host->notification3, nullptr);
    EXPECT_EQ(effect.host->notifications[1], nullptr);
}

TEST_F(PanelEdits, AttachingTheSameHostBuildsNothingAndAnotherHostIsToldInTurn) {
    EffectHost first(&TableOfEdits);
    EffectHost second([](ZPluginDescription& t) { AddReal(t, "Only", "only", 0, 1, 0, 0); });
    LoggingPanel* panel = MakePanel();
    panel->SetPlugin(first.host);
    ZControl* gain = panel->GetParameterControl(0);
    panel->SetPlugin(first.host);
    EXPECT_EQ(panel->GetParameterControl(0), gain);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"5:ref"}));

    // The focus inside the controls that go moves to the new controls.
    window->ShowWindow();
    gain->SetFocus();
    ASSERT_TRUE(gain->IsFocused());
    panel->SetPlugin(second.host);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"6:ref", "5:ref"}));
    EXPECT_EQ(first.Effect().editorRecords.size(), 2u);
    EXPECT_EQ(second.Effect().editorRecords.size(), 1u);
    EXPECT_EQ(window->GetFocus(), panel->GetParameterControl(0));
    EXPECT_EQ(Ascii(panel->GetParameterControl(0)->name), "only");
    // The first host no longer leads to the panel.
    EXPECT_EQ(first.host->GetEditorTag(ZPluginParameters::PanelTag), 0);
    EXPECT_EQ(first.host->notification3, nullptr);
    EXPECT_EQ(first.host->notifications[1], nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    first.Effect().Report(0);
    EXPECT_EQ(ZGlobalEventProcessor.GetQueueCount(), 0);
    panel->SetPlugin(nullptr);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"6:ref"}));
    EXPECT_TRUE(panel->GetFillContainer()->GetChildren().empty());
    EXPECT_EQ(panel->GetParameterControl(0), nullptr);
    delete panel;
    EXPECT_TRUE(TakeLog().empty()) << "a detached panel tells nobody";
}

TEST_F(PanelEdits, ThePanelTakesItsSlotInTheHostsEditorTable) {
    EffectHost effect(&TableOfEdits);
    ZPluginHost& host = *effect.host;
    LoggingPanel* panel = MakePanel();
    panel->SetPlugin(effect.host);
    const intptr_t self = reinterpret_cast<intptr_t>(panel);
    EXPECT_EQ(host.GetEditorTags().GetEntry(5).key, ZPluginParameters::PanelTag);
    EXPECT_EQ(host.GetEditorTags().GetEntry(5).kind, 1);
    EXPECT_EQ(host.GetEditorTags().GetEntry(5).value, self);
    panel->SetPlugin(nullptr);
    EXPECT_EQ(host.GetEditorTags().GetEntry(5).key, ZTagTable<8>::EmptyKey);

    // An entry of the tag is overwritten; another tag at home slot 5 pushes the panel to 6.
    host.SetEditorTag(ZPluginParameters::PanelTag, 1234);
    panel->SetPlugin(effect.host);
    EXPECT_EQ(host.GetEditorTag(ZPluginParameters::PanelTag), self);
    int32_t entries = 0;
    for (int32_t slot = 0; slot < 8; ++slot)
        entries += host.GetEditorTags().GetEntry(slot).key == ZPluginParameters::PanelTag;
    EXPECT_EQ(entries, 1);
    panel->SetPlugin(nullptr);
    ASSERT_EQ(ZTagTable<8>::HomeSlot(0x05), 5);
    host.SetEditorTag(0x05, 77);
    panel->SetPlugin(effect.host);
    EXPECT_EQ(host.GetEditorTags().GetEntry(6).value, self);
    EXPECT_EQ(host.GetEditorTags().GetEntry(5).value, 77);
    delete panel;
    EXPECT_EQ(host.GetEditorTag(0x05), 77) << "only the panel's own entry goes";
    EXPECT_EQ(host.GetEditorTag(ZPluginParameters::PanelTag), 0);
}

TEST_F(PanelEdits, NothingReachesAPanelThatWentAway) {
    EffectHost effect(&TableOfEdits);
    // A report posted for a panel that is destroyed before the GUI thread runs it is dropped.
    LoggingPanel* panel = MakePanel();
    panel->SetPlugin(effect.host);
    ZGlobalEventProcessor.ExecuteEvents();
    std::thread([&] {
        effect.Effect().Report(0);
        effect.Effect().ReportAll();
    }).join();
    EXPECT_EQ(ZGlobalEventProcessor.GetQueueCount(), 2);
    delete panel;
    EXPECT_EQ(ZGlobalEventProcessor.GetQueueCount(), 0);
    ZGlobalEventProcessor.ExecuteEvents();
    // Nor is one posted for the host a panel has just left.
    panel = MakePanel();
    panel->SetPlugin(effect.host);
    ZGlobalEventProcessor.ExecuteEvents();
    TakeLog();
    std::thread([&] {
        effect.Effect().Report(0);
        effect.Effect().ReportAll();
    }).join();
    panel->SetPlugin(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"6:ref"}));
    delete panel;
    // Reports after detaching and destroying: the host no longer leads anywhere.
    panel = MakePanel();
    panel->SetPlugin(effect.host);
    panel->SetPlugin(nullptr);
    delete panel;
    TakeLog();
    std::thread([&] {
        effect.Effect().Report(0);
        effect.Effect().ReportAll();
    }).join();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PanelEdits, DetachingWhileTheEffectReportsInALoop) {
    EffectHost effect(&TableOfEdits);
    LoggingPanel* panel = MakePanel();
    std::atomic<bool> stop{false};
    std::thread reporter([&] {
        for (int32_t i = 0; i < 20000 && !stop; ++i)
            effect.Effect().Report(i % 3);
    });
    for (int32_t round = 0; round < 40; ++round) {
        panel->SetPlugin(effect.host);
        ZGlobalEventProcessor.ExecuteEvents();
        panel->SetPlugin(nullptr);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    stop = true;
    reporter.join();
    // After the last detach nothing was posted any more.
    EXPECT_EQ(ZGlobalEventProcessor.GetQueueCount(), 0);
    delete panel;
}

// The GUI thread of a host: it runs the deferred calls only when woken.
TEST(PanelReports, AReportFromAnotherThreadIsShownByTheGuiThread) {
    HeadlessGuiThread gui;
    EffectHost effect(&TableOfEdits);
    struct ThreadPanel : ZPluginParameters {
        using ZPluginParameters::ZPluginParameters;
        void OnParameterChanged(int32_t index) override {
            thread = std::this_thread::get_id();
            shown = As<ZControlValue>(GetParameterControl(0))->GetValue()->Get01();
            heard = index;
        }
        std::thread::id thread;
        double shown = -1;
        std::atomic<int32_t> heard{-1};
    };
    ValueTestStyle style;
    ThreadPanel panel(nullptr, ZString("MainPluginParameters"), false, false);
    panel.SetStyle(&style);
    panel.SetPlugin(effect.host);
    std::thread([&] {
        effect.Table().parameters[0].v.real.value = 0.75;
        effect.Effect().Report(0);
    }).join();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (panel.heard.load() < 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(panel.heard.load(), 0);
    EXPECT_EQ(panel.thread, gui.GetId());
    EXPECT_DOUBLE_EQ(panel.shown, 0.75);
}

} // namespace
