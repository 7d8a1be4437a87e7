// MIDI input: decoding of raw messages, the held-note and sustain counters, the dispatch to the
// sub-processors and the bounds of the note tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/ZMIDIProcessor.h"

namespace {

// One dispatched event, compared field by field. Events that carry no held count leave held at 0,
// so the expected lists can omit it.
struct Heard {
    std::string what;
    int32_t delta;
    int32_t channel;
    int32_t number;
    double value;
    int32_t held = 0;
    bool operator==(const Heard&) const = default;
};

// Google Test uses this to print failed comparisons, so a mismatch shows readable fields.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << "{" << h.what << " d" << h.delta << " ch" << h.channel << " #" << h.number << " v" << h.value
              << " held" << h.held << "}";
}

// Notes and volume are recorded and passed on to the base class; aftertouch, program changes, pan
// and bend stop here, so they do not reach sub-processors added to a Recorder.
class Recorder : public ZMIDIProcessor {
public:
    void ProcessNote(ZMIDINoteEvent& e) override {
        // Recorded before the base call, with the held count the event already carries on arrival.
        heard.push_back({e.on ? "on" : "off", e.deltaFrames, e.channel, e.note, e.velocity, e.heldCount});
        ZMIDIProcessor::ProcessNote(e);
    }
    void ProcessAftertouch(int32_t d, double, int32_t ch, int32_t note, double v) override {
        heard.push_back({"touch", d, ch, note, v});
    }
    void ProgramChange(int32_t d, double, int32_t ch, int32_t p) override {
        heard.push_back({"program", d, ch, p, 0});
    }
    void ProcessVolume(int32_t d, double pos, int32_t ch, double v) override {
        heard.push_back({"volume", d, ch, 0, v});
        ZMIDIProcessor::ProcessVolume(d, pos, ch, v);
    }
    void ProcessPan(int32_t d, double, int32_t ch, double v) override {
        heard.push_back({"pan", d, ch, 0, v});
    }
    void ProcessPitchBend(int32_t d, double, int32_t ch, double v) override {
        heard.push_back({"bend", d, ch, 0, v});
    }
    std::vector<Heard> heard;
};

using Message = std::vector<std::vector<int>>;

// There is one result per message, but expect can be shorter or longer: an unheld note off
// dispatches nothing, while controller 123 can dispatch several offs.
struct Case {
    const char* name;
    Message messages;          // {delta, status, data1, data2}
    std::vector<Heard> expect; // what the dispatch saw, in order
    std::vector<bool> results;
};

TEST(MIDIInput, DecodingAndCounters) {
    // A note-on velocity v becomes (v - 1) / 127, so 100 gives 99/127 and 1 gives 0.
    const double v100 = 99 / 127.0;
    // Numbers worth tracing: a positive delta is lowered by one, so the pedal release sent at 5 is
    // heard at 4. Bend bytes 0 and 64 make 64 x 128 = 8192, which maps to 2 x 8192 / 16383 - 1,
    // slightly above zero. Note byte 0xBC is 188, and its low seven bits are 60. Under sustain the
    // key's off arrives still holding 1, and the pedal's off brings it to 0.
    const Case cases[] = {
        {"note on velocity 1 is 0, 127 is 126/127",
         {{0, 0x90, 60, 1}, {0, 0x90, 61, 127}},
         {{"on", 0, 0, 60, 0.0, 1}, {"on", 0, 0, 61, 126 / 127.0, 1}},
         {true, true}},
        {"note on with velocity 0 is a note off; unheld offs reach nobody",
         {{0, 0x90, 60, 100}, {0, 0x90, 60, 0}, {0, 0x80, 60, 64}},
         {{"on", 0, 0, 60, v100, 1}, {"off", 0, 0, 60, 0.0, 0}},
         {true, true, true}},
        {"two ons need two offs",
         {{0, 0x93, 64, 100}, {0, 0x93, 64, 100}, {0, 0x83, 64, 0}, {0, 0x83, 64, 0}},
         {{"on", 0, 3, 64, v100, 1},
          {"on", 0, 3, 64, v100, 2},
          {"off", 0, 3, 64, 0.0, 1},
          {"off", 0, 3, 64, 0.0, 0}},
         {true, true, true, true}},
        {"sustain holds the off back and releases it with the pedal",
         {{0, 0x90, 60, 100}, {0, 0xB0, 64, 127}, {0, 0x80, 60, 0}, {5, 0xB0, 64, 0}},
         {{"on", 0, 0, 60, v100, 1}, {"off", 0, 0, 60, 0.0, 1}, {"off", 4, 0, 60, 0.0, 0}},
         {true, true, true, true}},
        {"controller 123 on channel 5 releases every channel",
         {{0, 0x90, 60, 100}, {0, 0x92, 62, 100}, {0, 0xB5, 123, 0}},
         {{"on", 0, 0, 60, v100, 1},
          {"on", 0, 2, 62, v100, 1},
          {"off", 0, 0, 60, 0.0, 0},
          {"off", 0, 2, 62, 0.0, 0}},
         {true, true, true}},
        {"delta 10 is dispatched as 9, delta 0 stays 0",
         {{10, 0xA1, 60, 127}, {0, 0xD1, 64, 0}},
         {{"touch", 9, 1, 60, 1.0}, {"touch", 0, 1, -1, 64 / 127.0}},
         {true, true}},
        {"a program change is passed on and answers false",
         {{0, 0xC4, 7, 0}},
         {{"program", 0, 4, 7, 0}},
         {false}},
        {"volume and pan",
         {{0, 0xB0, 7, 127}, {0, 0xB0, 10, 0}, {0, 0xB0, 1, 64}},
         {{"volume", 0, 0, 0, 1.0}, {"pan", 0, 0, 0, -1.0}},
         {true, true, false}},
        {"pitch bend 0, 8192, 16383",
         {{0, 0xE0, 0, 0}, {0, 0xE0, 0, 64}, {0, 0xE0, 127, 127}},
         {{"bend", 0, 0, 0, -1.0}, {"bend", 0, 0, 0, 16384 / 16383.0 - 1}, {"bend", 0, 0, 0, 1.0}},
         {true, true, true}},
        {"data bytes and system messages are ignored",
         {{0, 0x40, 60, 100}, {0, 0xF0, 1, 2}, {0, 0xF8, 0, 0}},
         {},
         {false, false, false}},
        {"note numbers are masked to 7 bits", {{0, 0x90, 0xBC, 100}}, {{"on", 0, 0, 60, v100, 1}}, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so held notes and a pressed pedal do not carry over.
        Recorder r;
        std::vector<bool> results;
        for (const auto& m : c.messages) {
            const unsigned char bytes[3] = {uint8_t(m[1]), uint8_t(m[2]), uint8_t(m[3])};
            // The answer is kept apart from the dispatch because the two can differ: a program
            // change is heard and still answers false.
            results.push_back(r.ProcessMIDIEvent(m[0], bytes));
        }
        EXPECT_EQ(r.heard, c.expect);
        EXPECT_EQ(results, c.results);
    }
}

TEST(MIDIInput, PitchBendValues) {
    Recorder r;
    // The centre position is not exactly 0, as 16383 is odd: the result is 1/16383, about
    // 0.000061.
    const unsigned char middle[3] = {0xE0, 0, 64};
    r.ProcessMIDIEvent(0, middle);
    EXPECT_NEAR(r.heard.at(0).value, 0.000061, 1e-6);
}

TEST(MIDIInput, PositionFollowsTempoAndRate) {
    class Positions : public ZMIDIProcessor {
    public:
        void ProcessNote(ZMIDINoteEvent& e) override { positions.push_back(e.position); }
        std::vector<double> positions;
    } p;
    p.tempo = 120;
    p.processingSampleRate = 48000;
    p.beatPosition = 8;
    const unsigned char on[3] = {0x90, 60, 100};
    p.ProcessMIDIEvent(12001, on); // dispatched at 12000: a quarter second, half a beat
    ASSERT_EQ(p.positions.size(), 1u);
    EXPECT_DOUBLE_EQ(p.positions[0], 8.5);
}

TEST(MIDIInput, NotesOutsideTheTablesAreDropped) {
    Recorder r;
    // Events are passed in directly because a status byte can only name channels 0 to 15. Of the
    // 16 pairs, only channel 16 with notes 0 and 127 gets through.
    for (int channel : {16, 17, 200, 255}) {
        for (int note : {0, 127, 128, 255}) {
            ZMIDINoteEvent e;
            e.channel = uint8_t(channel);
            e.note = uint8_t(note);
            e.on = true;
            r.ProcessNotePerform(e);
        }
    }
    // Channel 16 is the slot of events without a channel; notes above 127 and channels above it go.
    EXPECT_EQ(r.heard.size(), 2u);
    // The table has a row of 128 notes for each channel, so channel 16 starts at 2048 and its last
    // note is 2175.
    EXPECT_EQ(r.held[16 * 128 + 0], 1);
    EXPECT_EQ(r.held[16 * 128 + 127], 1);
    EXPECT_EQ(r.heldPerChannel[16], 2);
}

TEST(MIDIInput, SubProcessorsByChannelMaskAndEnableFlag) {
    Recorder top, all, channel2, disabled;
    // Bit n admits channel n, so this processor hears channel 2 alone.
    channel2.channelMask = 1 << 2;
    // The processor keeps a pointer to this flag, so the flag must outlive it and can be switched
    // without adding the processor again.
    bool off = false;
    disabled.enabled = &off;
    for (Recorder* sub : {&all, &channel2, &disabled})
        top.AddSubProcessor(sub);
    const unsigned char on0[3] = {0x90, 60, 100}, on2[3] = {0x92, 60, 100}, bend2[3] = {0xE2, 0, 64};
    top.ProcessMIDIEvent(0, on0);
    top.ProcessMIDIEvent(0, on2);
    top.ProcessMIDIEvent(0, bend2);
    EXPECT_EQ(all.heard.size(), 2u); // the recorder overrides bend without passing it on
    ASSERT_EQ(channel2.heard.size(), 1u);
    EXPECT_EQ(channel2.heard[0].channel, 2);
    EXPECT_TRUE(disabled.heard.empty());
    off = true;
    top.ProcessMIDIEvent(0, on0);
    // One, not three: events sent while the flag was false are not delivered later.
    EXPECT_EQ(disabled.heard.size(), 1u);

    // All notes off reaches every sub-processor's own counters, filter or not.
    ZMIDIProcessor base;
    // A mask of 0 admits no channel, so the sub-processor is played directly below. Its own
    // counters then hold a note that base knows nothing of, and only the release from base can end
    // it.
    Recorder sub;
    sub.channelMask = 0;
    base.AddSubProcessor(&sub);
    const unsigned char subOn[3] = {0x95, 70, 100};
    sub.ProcessMIDIEvent(0, subOn);
    const unsigned char allOff[3] = {0xB5, 123, 0};
    base.ProcessMIDIEvent(0, allOff);
    ASSERT_EQ(sub.heard.size(), 2u);
    EXPECT_EQ(sub.heard[1].what, "off");
}

TEST(MIDIInput, MonoModeReleasesEverythingThroughAllNotesOff) {
    Recorder r;
    // The mono message is on channel 3 while one of the notes is on channel 0, so releasing just
    // the message's channel would give three events instead of four.
    const unsigned char a[3] = {0x90, 60, 100}, b[3] = {0x93, 61, 100}, mono[3] = {0xB3, 126, 0};
    r.ProcessMIDIEvent(0, a);
    r.ProcessMIDIEvent(0, b);
    EXPECT_TRUE(r.ProcessMIDIEvent(0, mono));
    EXPECT_EQ(r.heard.size(), 4u);
    EXPECT_EQ(r.heldPerChannel[0] + r.heldPerChannel[3], 0);
}

} // namespace
