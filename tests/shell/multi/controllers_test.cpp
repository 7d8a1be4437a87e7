// MIDI controllers, note controllers, the previous/next-preset controller, attaching controllers,
// learning from sent automation and the entries' stored forms.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZGlobalLock.h"
#include "gui/ZGlobalWindows.h"
#include "tests/shell/multi/MultiFixture.h"

using namespace multitest;
using Link = ZShellTargetTypes::ZParameterLink;

namespace {

struct Rig : MultiShell {
    Rig() {
        // Preset steps stay pending for the test to read.
        shell.deferredWork.Shutdown();
        shell.controllersEnabled = true;
        shell.noteControllersEnabled = true;
    }
    void Send(std::initializer_list<int> bytes) {
        unsigned char m[3] = {0, 0, 0};
        int i = 0;
        for (int b : bytes)
            m[i++] = static_cast<unsigned char>(b);
        shell.ProcessMIDIEvent(0, m);
    }
    // Controller entry k on parameter id over the interval lo .. hi.
    ZControllerEntry& Controller(int k, const char* id, int channel, int source, double lo = 0,
                                 double hi = 1) {
        ZControllerEntry& c = shell.controllers[k];
        c.parameterName = id;
        c.parameterIndex = Index(id);
        c.channel = channel;
        c.source = source;
        Link::Write(c.value, lo);
        Link::Write(c.maxValue, hi);
        c.SetEnabled(true);
        return c;
    }
    ZNoteControllerEntry& Note(int k, const char* id, int mode, int note = 48, int channel = 0) {
        ZNoteControllerEntry& n = shell.noteControllers[k];
        n.parameterName = id;
        n.parameterIndex = Index(id);
        n.mode = mode;
        n.note = note;
        n.channel = channel;
        n.SetEnabled(true);
        return n;
    }
    double A() const { return effect.Value(0); }
};

struct LearnSink : ZEventTarget {
    void OnSource(ZOnItemParams<ZIntPair>* p) { sources.emplace_back(p->item.first, p->item.second); }
    void OnNote(ZOnItemParams<ZIntPair>* p) { notes.emplace_back(p->item.first, p->item.second); }
    std::vector<std::pair<int, int>> sources, notes;
};

} // namespace

TEST(Controllers, Dispatch) {
    struct Case {
        const char* name;
        int channel; // the entry's, 0 any
        int source;
        std::vector<int> message;
        double expected; // parameter "A", 0.5 when untouched
    } cases[] = {
        {"controller, any channel", 0, 1, {0xB0 | 9, 1, 127}, 1.0},
        {"controller on channel 5 from event channel 4", 5, 1, {0xB0 | 4, 1, 127}, 1.0},
        {"controller on channel 5 ignores channel 3", 5, 1, {0xB0 | 3, 1, 127}, 0.5},
        {"another controller number", 0, 2, {0xB0, 1, 127}, 0.5},
        {"channel aftertouch", 0, 128, {0xD0, 64}, 64 / 127.0},
        {"polyphonic aftertouch", 0, 128, {0xA0, 60, 127}, 1.0},
        {"pitch bend down", 0, 129, {0xE0, 0, 0}, 0.0},
        {"pitch bend up", 0, 129, {0xE0, 127, 127}, 1.0},
        {"velocity of a note-on", 0, 130, {0x90, 60, 128 - 1}, 126 / 127.0},
        {"velocity of note-ons only", 0, 131, {0x90, 60, 64}, 63 / 127.0},
        // The controller number is an unmasked data byte; 128 is the VST 3 adapter's aftertouch.
        {"controller 128 is aftertouch", 0, 128, {0xB0, 0x80, 127}, 1.0},
        {"a data byte past 128 is no pitch bend", 0, 129, {0xB0, 0x81, 127}, 0.5},
        {"a data byte past 128 is no velocity", 0, 131, {0xB0, 0x83, 127}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.Controller(3, "A", c.channel, c.source);
        unsigned char m[3] = {0, 0, 0};
        for (size_t i = 0; i < c.message.size(); ++i)
            m[i] = static_cast<unsigned char>(c.message[i]);
        r.shell.ProcessMIDIEvent(0, m);
        EXPECT_NEAR(r.A(), c.expected, 1e-12);
    }
}

TEST(Controllers, NoteOffVelocityAndSwitches) {
    Rig r;
    r.Controller(0, "A", 0, 130, 0.2, 0.8);
    r.Controller(1, "B", 0, 131, 0.2, 0.8);
    r.Send({0x90, 60, 127});
    r.Send({0x80, 60, 1}); // velocity 0: source 130 reacts, 131 does not
    EXPECT_NEAR(r.A(), 0.2, 1e-12);
    EXPECT_NEAR(r.effect.Value(1), 0.2 + 0.6 * 126 / 127.0, 1e-12);

    // Pitch bend in the interval mode: -1 gives Value, +1 MaxValue; inverted the other way round.
    ZControllerEntry& bend = r.Controller(2, "C", 0, 129, 0.3, 0.7);
    r.Send({0xE0, 0, 0});
    EXPECT_NEAR(r.effect.Value(2), 0.3, 1e-12);
    r.Send({0xE0, 127, 127});
    EXPECT_NEAR(r.effect.Value(2), 0.7, 1e-12);
    bend.invert.v.boolean.value = 1;
    r.Send({0xE0, 127, 127});
    EXPECT_NEAR(r.effect.Value(2), 0.3, 1e-12);

    // Controllers switched off, or a disabled entry: nothing.
    r.shell.controllersEnabled = false;
    r.Send({0xE0, 0, 0});
    EXPECT_NEAR(r.effect.Value(2), 0.3, 1e-12);
    r.shell.controllersEnabled = true;
    bend.Disable();
    r.Send({0xE0, 0, 0});
    EXPECT_NEAR(r.effect.Value(2), 0.3, 1e-12);
}

TEST(Controllers, NoteMapping) {
    ZNoteControllerEntry n;
    EXPECT_NEAR(n.MapFrequency(20), 0.0, 1e-12);
    EXPECT_NEAR(n.MapFrequency(20000), 1.0, 1e-12);
    EXPECT_NEAR(n.MapNote(60, 0), 0.472, 1e-3);
    EXPECT_NEAR(ZNoteFrequencyReference(), 440 * std::pow(2.0, 0.25), 1e-9);
    n.mode = ZNoteControllerLinear;
    EXPECT_NEAR(n.MapFrequency(20), 0.0, 1e-12);
    EXPECT_NEAR(n.MapNote(60, 0), (440 * std::pow(2.0, 0.25) - 20) / 19980, 1e-12);
    Link::Write(n.value, 0.2);
    Link::Write(n.maxValue, 0.6);
    EXPECT_NEAR(n.MapFrequency(20000), 0.6, 1e-12);
}

TEST(Controllers, NoteControllers) {
    Rig r;
    const ZNoteControllerEntry& track = r.Note(0, "A", ZNoteControllerLogarithmic);
    r.Send({0x90, 60, 100});
    EXPECT_NEAR(r.A(), track.MapNote(60, 0), 1e-12);
    EXPECT_EQ(r.shell.heldNoteCount, 1);
    // A bend moves the tracking target of the last note while it is held.
    r.Send({0xE0, 127, 127});
    EXPECT_NEAR(r.A(), track.MapNote(60, ZAudioEffectPluginToAudioPluginAdapter::PitchBendSemitones), 1e-12);
    r.Send({0x80, 60, 0});
    EXPECT_EQ(r.shell.heldNoteCount, 0);
    const double held = r.A();
    r.Send({0xE0, 0, 64});
    EXPECT_EQ(r.A(), held);

    struct Case {
        const char* name;
        int mode;
        int note; // the entry's
        std::vector<std::vector<int>> messages;
        double expected; // parameter "B" (0.5 before), Value 0.1, MaxValue 0.9
    } cases[] = {
        {"on/off: note on", ZNoteControllerOnOff, 62, {{0x90, 62, 100}}, 0.9},
        {"on/off: note off", ZNoteControllerOnOff, 62, {{0x90, 62, 100}, {0x80, 62, 0}}, 0.1},
        {"on/off: another note", ZNoteControllerOnOff, 62, {{0x90, 74, 100}}, 0.5},
        {"on/off all octaves", ZNoteControllerOnOffAllOctaves, 62, {{0x90, 74, 100}}, 0.9},
        {"switch: low becomes MaxValue", ZNoteControllerSwitch, 62, {{0x90, 62, 100}}, 0.1},
        {"switch twice", ZNoteControllerSwitch, 62, {{0x90, 62, 100}, {0x90, 62, 100}}, 0.9},
        {"switch ignores note-off", ZNoteControllerSwitch, 62, {{0x90, 62, 100}, {0x80, 62, 0}}, 0.1},
        {"switch all octaves", ZNoteControllerSwitchAllOctaves, 50, {{0x90, 86, 100}}, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig q;
        ZNoteControllerEntry& n = q.Note(5, "B", c.mode, c.note);
        Link::Write(n.value, 0.1);
        Link::Write(n.maxValue, 0.9);
        for (const std::vector<int>& m : c.messages) {
            unsigned char bytes[3] = {static_cast<unsigned char>(m[0]), static_cast<unsigned char>(m[1]),
                                      static_cast<unsigned char>(m[2])};
            q.shell.ProcessMIDIEvent(0, bytes);
        }
        EXPECT_NEAR(q.effect.Value(1), c.expected, 1e-12);
    }
}

TEST(Controllers, PresetRuleAndLearnEvents) {
    Rig r;
    auto& pc = r.shell.presetController;
    pc.enabled = true;
    pc.source = 7;
    const struct {
        int value; // controller 7
        int step;
    } steps[] = {{50, 0}, {40, -1}, {90, 1}, {127, 0}, {42, -1}, {43, 0}, {84, 0}, {85, 1}, {10, -1}};
    // 42/127 lies below 1/3, 43/127 above it; 84/127 below 2/3, 85/127 above it.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        r.Send({0xB0, 7, s.value});
        EXPECT_EQ(r.shell.TakePendingPresetStep(), s.step);
    }
    // Notes step forward with the velocity sources.
    pc.source = 131;
    r.Send({0x80, 60, 0});
    EXPECT_EQ(r.shell.TakePendingPresetStep(), 0);
    r.Send({0x90, 60, 10});
    EXPECT_EQ(r.shell.TakePendingPresetStep(), 1);

    // With a window system each message also goes to the GUI thread for MIDI learn.
    LearnSink sink;
    r.shell.midiLearnEvent.AddHandler(&sink, &LearnSink::OnSource);
    r.shell.noteLearnEvent.AddHandler(&sink, &LearnSink::OnNote);
    int dummy = 0;
    ZGlobalWindows = reinterpret_cast<ZWindows*>(&dummy);
    r.Send({0xB0 | 2, 0xC8, 5}); // no controller: nothing to learn
    r.Send({0xB0 | 2, 11, 5});
    r.Send({0x90 | 2, 64, 5});
    r.Send({0xE0 | 15, 0, 64});
    ZGlobalWindows = nullptr;
    // The deferred work posts them (its worker is stopped in this rig).
    EXPECT_EQ(r.shell.PostLearnEvents(), 4);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(sink.sources, (std::vector<std::pair<int, int>>{{3, 11}, {3, 131}, {16, 129}}));
    EXPECT_EQ(sink.notes, (std::vector<std::pair<int, int>>{{3, 64}}));
}

namespace {

// The global lock, counting how often the thread that sends the MIDI takes it while counting is on.
class CountingLock : public ZSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        if (counting.load() && std::this_thread::get_id() == sender) ++takes;
        return inner.Lock(timeout);
    }
    void Unlock() override { inner.Unlock(); }
    ZLock inner;
    std::atomic<bool> counting{false};
    std::thread::id sender;
    std::atomic<int> takes{0};
};

} // namespace

TEST(Controllers, ALearnFloodNeitherLocksTheBlockNorGrowsTheQueue) {
    // 10,000 controller messages per block from two controllers on two channels and their notes,
    // while the GUI learns: the block never takes the global lock (the GUI holds it while it runs
    // the queue), and each GUI pass gets one learn call per key that arrived, however long the
    // stream, in the order of the keys' latest arrivals.
    static CountingLock lock; // stays installed for the rest of the process
    ZGlobalLock::SetHostLock(&lock);
    lock.sender = std::this_thread::get_id();
    Rig r;
    LearnSink sink;
    r.shell.midiLearnEvent.AddHandler(&sink, &LearnSink::OnSource);
    r.shell.noteLearnEvent.AddHandler(&sink, &LearnSink::OnNote);
    int dummy = 0;
    ZGlobalWindows = reinterpret_cast<ZWindows*>(&dummy);
    constexpr int Blocks = 20, PerBlock = 10000;
    for (int b = 0; b < Blocks; ++b) {
        sink.sources.clear();
        sink.notes.clear();
        lock.counting = true;
        for (int m = 0; m < PerBlock; ++m) {
            const int channel = m & 1;
            r.Send({0xB0 | channel, 20 + (m >> 1) % 2, m % 128});
            if (m % 1000 < 2) r.Send({0x90 | channel, 60, 100});
        }
        lock.counting = false;
        EXPECT_EQ(r.shell.PostLearnEvents(), 8);
        EXPECT_EQ(ZGlobalEventProcessor.GetQueueCount(), 8);
        ZGlobalEventProcessor.ExecuteEvents();
        // The velocity source each note-on also brings, then sources 20 and 21 on channels 1 and
        // 2 in the order they were last sent.
        EXPECT_EQ(sink.sources,
                  (std::vector<std::pair<int, int>>{{1, 131}, {2, 131}, {1, 20}, {2, 20}, {1, 21}, {2, 21}}));
        EXPECT_EQ(sink.notes, (std::vector<std::pair<int, int>>{{1, 60}, {2, 60}}));
    }
    ZGlobalWindows = nullptr;
    EXPECT_EQ(lock.takes.load(), 0);
    EXPECT_EQ(r.shell.PostLearnEvents(), 0);
}

TEST(Controllers, AttachController) {
    Rig r;
    static std::vector<int32_t> opened;
    opened.clear();
    ZGetMultiParameterUIHooks().showControllerEditor = [](ZAudioEffectPluginToAudioPluginAdapter&,
                                                          int32_t row) { opened.push_back(row); };
    r.shell.controllersEnabled = false;
    r.Controller(7, "D", 3, 9);
    r.shell.controllersEnabled = false;
    r.shell.AttachController(ZString("B"));
    // The first use switches controllers on and starts from 32 disabled entries.
    EXPECT_TRUE(r.shell.controllersEnabled);
    EXPECT_FALSE(r.shell.controllers[7].IsEnabled());
    const ZControllerEntry& c = r.shell.controllers[0];
    EXPECT_TRUE(c.IsEnabled());
    EXPECT_EQ(c.parameterIndex, r.Index("B"));
    EXPECT_EQ(c.source, 1);
    EXPECT_EQ(c.rangeMode, ZRangeModeInterval);
    r.shell.AttachController(ZString("b")); // the same parameter: the same entry
    EXPECT_EQ(opened, (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(r.shell.controllers[1].IsEnabled());

    // The multiparameter menu asks for "Multiparameter n", which finds its host parameter.
    r.shell.multiParameters[1].OnMenuCommand(ZMultiParameter::CommandAssignController);
    EXPECT_EQ(r.shell.controllers[1].parameterIndex, r.Index("MultiParameter 2"));

    for (int k = 2; k < 32; ++k)
        r.shell.AttachController(ZString::FromInt64(k));
    try {
        r.shell.AttachController(ZString("C"));
        ADD_FAILURE() << "no error";
    } catch (const ZException& e) {
        EXPECT_EQ(Utf8(e.GetMessage()), "Sorry, all controllers are already in use.");
        EXPECT_EQ(e.GetCode(), 0);
    }
    static std::string shown;
    ZGetMultiParameterUIHooks().errorBox = [](ZAudioEffectPluginToAudioPluginAdapter&, const ZString& m) {
        shown = Utf8(m);
    };
    r.shell.multiParameters[3].OnMenuCommand(ZMultiParameter::CommandAssignController);
    EXPECT_EQ(shown, "Sorry, all controllers are already in use.");
}

TEST(Controllers, LearningWidensTheInterval) {
    Rig r;
    ZMultiParameter& mp = r.shell.multiParameters[0];
    mp.StartLearn(false);
    const int32_t a = r.Index("C"); // the first row stands on parameter 0
    r.shell.SendAutomationToHost(a, 0.3);
    ASSERT_EQ(mp.rows.GetCount(), 2); // a new row for the parameter
    const ZMultiParameter::Row& row = *mp.rows[1];
    EXPECT_EQ(row.parameterIndex, a);
    EXPECT_EQ(row.learnMinimum, 0.3);
    EXPECT_EQ(row.learnMaximum, 0.3);
    EXPECT_EQ(row.valueBackup, -1.0);
    EXPECT_EQ(row.GetValue(), 0.5);
    r.shell.SendAutomationToHost(a, 0.7);
    r.shell.SendAutomationToHost(a, 0.5);
    EXPECT_EQ(mp.rows.GetCount(), 2);
    EXPECT_EQ(row.rangeMode, ZRangeModeInterval);
    EXPECT_EQ(row.GetValue(), 0.3);
    EXPECT_EQ(row.GetMaxValue(), 0.7);
    EXPECT_NEAR(row.GetRange(), 0.4, 1e-12);
    // A source that is not learning records nothing.
    EXPECT_EQ(r.shell.multiParameters[1].rows.GetCount(), 1);
    mp.EndLearn();
    EXPECT_TRUE(row.parameterEnabled);
}

TEST(Controllers, LearningTakesTheProcessingLockBeforeTheTargetLock) {
    // A new row reads its parameter, which takes the processing lock. A thread that holds the
    // processing lock (a queued write being applied, a bank being stored) takes the target lock
    // inside it, so learning must not hold the target lock while it waits for the processing lock.
    Rig r;
    ZMultiParameter& mp = r.shell.multiParameters[0];
    mp.StartLearn(false);
    const int32_t c = r.Index("C");
    ZLock& processing = r.shell.GetProcessingLock();
    processing.Lock();
    std::atomic<bool> started{false};
    std::thread sender([&] {
        started = true;
        r.shell.SendAutomationToHost(c, 0.3);
    });
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int32_t taken = ZMultiParameter::TargetLock().Lock(0);
    if (taken == 0) ZMultiParameter::TargetLock().Unlock();
    processing.Unlock();
    sender.join();
    EXPECT_EQ(taken, 0);
    ASSERT_EQ(mp.rows.GetCount(), 2); // the row was learnt all the same
    EXPECT_EQ(mp.rows[1]->parameterIndex, c);
    mp.EndLearn();
}

TEST(Controllers, EntryStores) {
    Rig r;
    ZControllerEntry& c = r.Controller(4, "C", 2, 129, 0.25, 0.75);
    c.invert.v.boolean.value = 1;
    ZXmlItem item;
    item.SetName("Controller4");
    c.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    EXPECT_EQ(MultiShell::Text(item),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Controller4 Channel=\"2\" Controller=\"129\" Enabled=\"1\" FullRange=\"4\" "
              "Invert=\"1\" MaxValue=\"0.75\" ParameterName=\"C\" Value=\"0.25\"/>\n");
    ZControllerEntry back;
    back.owner = &r.shell;
    back.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_EQ(back.parameterIndex, r.Index("C"));
    EXPECT_EQ(back.channel, 2);
    EXPECT_EQ(back.source, 129);
    EXPECT_EQ(back.invert.v.boolean.value, 1);
    EXPECT_EQ(back.value.v.real.value, 0.25);

    ZXmlItem bare;
    bare.SetAttribute("ParameterName", "A");
    back.Store(ZStoreArchive(ZStoreArchive::Load, &bare));
    EXPECT_EQ(back.rangeMode, ZRangeModeUpOnly); // "FullRange" missing
    EXPECT_EQ(back.source, 1);
    EXPECT_EQ(back.range.v.real.value, 1.0);
    EXPECT_FALSE(back.IsEnabled());

    struct Case {
        const char* mode;
        const char* legacy;
        int expected;
    } modes[] = {
        {nullptr, nullptr, ZNoteControllerLogarithmic}, {"Switch (all octaves)", nullptr, 5},
        {"on/off", nullptr, ZNoteControllerOnOff},      {"Switch", "0", ZNoteControllerLinear},
        {nullptr, "1", ZNoteControllerLogarithmic},     {"Nonsense", nullptr, ZNoteControllerLinear}};
    for (const Case& m : modes) {
        ZXmlItem n;
        if (m.mode) n.SetAttribute("Mode", m.mode);
        if (m.legacy) n.SetAttribute("Logarithmic", m.legacy);
        ZNoteControllerEntry e;
        e.mode = ZNoteControllerSwitch;
        e.Store(ZStoreArchive(ZStoreArchive::Load, &n));
        EXPECT_EQ(e.mode, m.expected) << (m.mode ? m.mode : "-") << " " << (m.legacy ? m.legacy : "-");
        EXPECT_EQ(e.note, 48);
        EXPECT_EQ(e.maxValue.v.real.value, 1.0);
    }
    ZNoteControllerEntry& n = r.Note(2, "D", ZNoteControllerOnOffAllOctaves, 50, 4);
    ZXmlItem saved;
    saved.SetName("NoteController2");
    n.Store(ZStoreArchive(ZStoreArchive::Save, &saved));
    EXPECT_EQ(MultiShell::Text(saved),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<NoteController2 Channel=\"4\" Enabled=\"1\" Mode=\"On/Off (all octaves)\" Note=\"50\" "
              "ParameterName=\"D\"/>\n");
}

TEST(Controllers, WholeStateKeepsEnabledEntries) {
    Rig r;
    r.Controller(6, "B", 0, 20);
    r.Note(9, "C", ZNoteControllerSwitch, 61);
    ZXmlItem state;
    r.shell.StoreSettings(state, true);

    Rig g;
    g.Controller(2, "A", 0, 5);
    g.shell.StoreSettings(state, false);
    EXPECT_FALSE(g.shell.controllers[2].IsEnabled());
    EXPECT_TRUE(g.shell.controllers[6].IsEnabled());
    EXPECT_EQ(g.shell.controllers[6].source, 20);
    EXPECT_EQ(g.shell.noteControllers[9].note, 61);
    EXPECT_EQ(g.shell.noteControllers[9].mode, ZNoteControllerSwitch);
}
