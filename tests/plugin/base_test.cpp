// The base object's own services: channel counts, time information, tail, program list, MIDI
// output and the oversampling factor.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/module/ZModule.h"
#include "core/module/ZStyleResources.h"
#include "io/ZMemoryStream.h"
#include "io/ZZLibStream.h"
#include "tests/plugin/ParamTestSupport.h"

namespace {

class CountingPlugin : public ZAudioPlugin {
public:
    // Counts the preparations and does not call the base, so these tests see when one is asked for
    // without any buffers being set up.
    void InitProcessing() override { ++inits; }
    int32_t GetEffectValue() override { return tail; }
    int32_t inits = 0;
    int32_t tail = -1;
};

class MidiHost : public RecordingHost {
public:
    void GenerateMIDIEvent(int32_t delta, const unsigned char* bytes) override {
        // The bytes are widened to int, so a status of 0x93 compares as 147, and copied because
        // the pointer is not kept.
        events.push_back({delta, bytes[0], bytes[1], bytes[2], bytes[3]});
    }
    std::vector<std::vector<int32_t>> events;
};

TEST(PluginBase, EdgeCases) {
    CountingPlugin p;
    p.inputChannelNames.Add("In L");
    p.inputChannelNames.Add("In R");
    p.outputChannelNames.Add("Out L");
    p.outputChannelNames.Add("Out R");
    p.effectChannelCount = 2;
    p.busChannelCount = 2;
    // Never told: the bus width.
    EXPECT_EQ(p.GetInputChannelCount(), 2);
    EXPECT_EQ(p.GetSideChainChannelCount(), 2);
    EXPECT_EQ(p.GetOutputChannelCountIfInputs(), 2);
    EXPECT_EQ(p.GetOutputChannelCount(), 2);
    EXPECT_EQ(p.GetInputBusCount(), 1);
    EXPECT_EQ(p.GetOutputBusCount(), 1);
    // The first call raises the width from untold to 2 and prepares once; the repeat changes
    // nothing and must not prepare again.
    p.SetHostChannelsPerBus(2, 2);
    p.SetHostChannelsPerBus(2, 2);
    EXPECT_EQ(p.inits, 1);
    p.SetHostChannelsPerBus(1, 2); // the larger of the two stays 2
    EXPECT_EQ(p.inits, 1);
    // The new input width is stored even though the larger of the two, and with it the
    // preparation, stayed the same.
    EXPECT_EQ(p.hostInputChannelsPerBus, 1);

    // Above factor 1 the tail is divided by the factor and 16384 is added: 1000 at 4 gives 250 +
    // 16384. A tail of -1 at 2 gives 16383, as if the half were rounded down to -1. At factor 1
    // the value passes through unchanged, -1 included.
    struct TailCase {
        int32_t tail, factor, expected;
    } tails[] = {{-1, 1, -1},
                 {-1, 2, 16383},
                 {1000, 4, 250 + 16384},
                 {1000, 1, 1000},
                 {0, 2, 16384},
                 // Stored factors outside 1..16 count as their nearest limit.
                 {1000, 0, 1000},
                 {1000, -3, 1000},
                 {3200, 40, 200 + 16384}};
    for (const TailCase& c : tails) {
        p.tail = c.tail;
        p.oversamplingFactor = c.factor;
        EXPECT_EQ(p.GetTailSamples(), c.expected) << c.tail << " x" << c.factor;
    }

    p.tempo = 98;
    p.beatPosition = 12.5;
    ZTimeInfo info;
    // While stopped, the tempo is given but position, bar start and time signature read -1 for
    // unknown, although beatPosition holds 12.5.
    p.GetTimeInfo(info);
    EXPECT_EQ(info.tempo, 98);
    EXPECT_EQ(info.songPosition, -1.0);
    EXPECT_EQ(info.barStart, -1.0);
    EXPECT_EQ(info.numerator, -1);
    EXPECT_EQ(info.denominator, -1);
    p.playing = true;
    p.GetTimeInfo(info);
    EXPECT_EQ(info.songPosition, 12.5);
    EXPECT_EQ(info.numerator, 4);

    // Written to the field directly, so no preparation runs; SetSampleRate then derives 48000 * 2
    // for the processing rate.
    p.oversamplingFactor = 2;
    p.SetSampleRate(48000);
    EXPECT_EQ(p.hostSampleRate, 48000);
    EXPECT_EQ(p.processingSampleRate, 96000);

    // The tab has to go as well as the blank.
    p.productName = "Van drel\tPro";
    EXPECT_EQ(Utf8(p.GetNameWithoutSpaces()), "VandrelPro");
    EXPECT_TRUE(p.GetProgramList().empty()); // no "zpresets" resource: constructed all the same
}

TEST(PluginBase, ProgramListFromPlainAndCompressedStreams) {
    // The group between A and B is not a preset; it must be skipped without ending the list.
    const std::string text =
        "<Presets><preset name=\"A\"/><group/><preset name=\"B\"/><preset name=\"C\"/></Presets>";
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        ZMemoryStream stream;
        if (compressed) {
            ZZLibStream zlib(&stream, true);
            zlib.Write(text.data(), int32_t(text.size()));
            // Finish and Close come before the memory stream is read, so that the compressed data
            // is complete. Closing the zlib stream leaves the memory stream beneath it usable.
            zlib.Finish();
            zlib.Close();
        } else {
            stream.Write(text.data(), int32_t(text.size()));
        }
        // Writing left the position at the end, and a load from there would find nothing.
        stream.Seek(0, 0);
        ZAudioPlugin p;
        if (compressed) {
            ZZLibStream zlib(&stream, false);
            p.LoadProgramList(zlib);
        } else {
            p.LoadProgramList(stream);
        }
        std::vector<std::string> names;
        for (ZXmlItem* item : p.GetProgramList())
            names.push_back(Utf8(item->GetAttribute("name", "")));
        EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));

        // A broken document keeps the programs.
        ZMemoryStream broken;
        // The 16 bytes are the whole text, which breaks off inside a tag.
        broken.Write("<Presets><preset", 16);
        broken.Seek(0, 0);
        p.LoadProgramList(broken);
        EXPECT_EQ(p.GetProgramList().size(), 3u);
    }
}

TEST(PluginBase, ProgramsFromTheZpresetsResource) {
    const std::string text = "<Presets><preset name=\"Warm\"/><other/><preset name=\"Bright\"/></Presets>";
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        ZMemoryStream bytes;
        if (compressed) {
            ZZLibStream zlib(&bytes, true);
            zlib.Write(text.data(), int32_t(text.size()));
            zlib.Finish();
            zlib.Close();
        } else {
            bytes.Write(text.data(), int32_t(text.size()));
        }
        // The plug-in loads its programs while it is constructed, so the module and its resources
        // have to be in place before that.
        ZModuleInstance = new ZModule;
        ZStyleResources& resources = ZModuleInstance->GetResources();
        ZXmlItem* entry = resources.GetIndex().GetOrAddSubItem("resources")->AddSubItem("resource");
        entry->SetAttribute("id", "zpresets");
        entry->SetAttribute("compressed", compressed ? "1" : "0");
        // The size of the stored bytes, which for the compressed round is that of the zlib data
        // and not of the text.
        entry->SetAttribute("size", int32_t(bytes.GetSize()));
        entry->SetAttribute("offset", "0");
        resources.SetData(bytes.GetData(), int32_t(bytes.GetSize()));
        resources.BuildResources();
        {
            // The inner scope ends the plug-in's life before the module instance is destroyed
            // below.
            ZAudioPlugin p;
            std::vector<std::string> names;
            for (ZXmlItem* item : p.GetProgramList())
                names.push_back(Utf8(item->GetAttribute("name", "")));
            EXPECT_EQ(names, (std::vector<std::string>{"Warm", "Bright"}));
        }
        ZDestroyModuleInstance();
    }
}

// The status byte is 0x90 for note on or 0x80 for note off, plus the channel: channel 3 gives 0x93
// and 15 gives 0x8F. The velocity is scaled by 127 and cut: 0.5 gives 63.5 and so 63, 0.999 gives
// 126.87 and so 126.
TEST(PluginBase, SendNoteBytes) {
    ZAudioPlugin p;
    MidiHost host;
    p.SetHostAdapter(&host);
    p.SendNote(5, 3, 60, 0.5, true);
    p.SendNote(7, 15, 127, 1.0, false);
    p.SendNote(0, 0, 1, 0.999, true); // truncated, not rounded
    EXPECT_EQ(host.events, (std::vector<std::vector<int32_t>>{
                               {5, 0x93, 60, 63, 1}, {7, 0x8F, 127, 127, 1}, {0, 0x90, 1, 126, 1}}));
}

TEST(PluginBase, OversamplingFactorTakesTheLocksOnlyForAChange) {
    CountingPlugin p;
    std::atomic<bool> holding{false}, release{false};
    std::thread holder([&] {
        // Held on another thread, so that a call here which wants the state lock has to wait.
        ZSynchronizerGuard guard(p.GetStateLock(), -1);
        holding = true;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!holding.load())
        std::this_thread::yield();
    // Were the lock taken for an unchanged factor, this call would never return, as release is set
    // further down.
    p.SetOversamplingFactor(1); // the current factor: returns at once
    EXPECT_EQ(p.inits, 0);
    std::atomic<bool> changed{false};
    std::thread changer([&] {
        p.SetOversamplingFactor(4);
        changed = true;
    });
    // Gives the changer time to reach the lock. If it starts late, changed is still false, so a
    // slow machine cannot make the check fail wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(changed.load()); // waits for the state lock
    // Must come before the joins, since both threads wait for it, the changer by way of the lock.
    release = true;
    holder.join();
    changer.join();
    EXPECT_EQ(p.oversamplingFactor, 4);
    // The call with the same factor and the one with a new factor together prepared once.
    EXPECT_EQ(p.inits, 1);
    // A factor outside 1..16 is stored as its nearest limit (it sizes the high-rate buffers).
    p.SetOversamplingFactor(40);
    EXPECT_EQ(p.oversamplingFactor, 16);
    p.SetOversamplingFactor(0);
    EXPECT_EQ(p.oversamplingFactor, 1);
}

} // namespace
