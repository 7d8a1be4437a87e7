// The whole state of the shell: the keys of a fresh instance and their omissions, how each key
// loads (ranges, names, the mode-7 rule), round trips, and documents that must leave the previous
// settings working.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "io/ZMemoryStream.h"
#include "plugin/ZPluginState.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "tests/shell/effect/StateFixture.h"

using namespace statetest;
using ShellRig = Rig<ZAudioEffectPluginToAudioPluginAdapter>;

namespace {

// Parses XML text into root; false when it is no document.
bool ParseXml(const std::string& text, ZXmlItem& root) {
    ZMemoryStream stream;
    stream.Write(text.data(), int32_t(text.size()));
    stream.Seek(0, 0);
    return root.LoadFromStream(stream);
}

// Loads a document given as XML text.
void LoadText(ShellRig& rig, const std::string& text) {
    ZXmlItem root;
    ASSERT_TRUE(ParseXml(text, root)) << text;
    rig.Load(root);
}

std::string Attribute(ZXmlItem& item, const char* name) {
    return item.HasAttribute(name) ? Text(item.GetAttribute()) : std::string("<none>");
}

std::string StateBytes(ShellRig& rig) {
    int32_t size = 0;
    ZBuffer b = ZPluginState::Save(rig.plugin, size);
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(size));
}

} // namespace

TEST(ShellState, FreshInstanceWritesItsKeysAndOmitsDefaults) {
    ShellRig rig;
    ZXmlItem root;
    rig.Save(root);
    EXPECT_EQ(Attribute(root, "Version"), "460800");
    EXPECT_EQ(Attribute(root, "ChannelMode"), "Left + Right");
    EXPECT_EQ(Attribute(root, "MaxLFOBlockSize"), "32"); // a new instance holds 32, not the omitted 256
    for (const char* omitted : {"SurroundChannelsEnable", "EnableSurroundProcessing", "ControllersEnabled",
                                "NoteControllersEnabled", "Bypass"})
        EXPECT_EQ(Attribute(root, omitted), "<none>") << omitted;
    EXPECT_EQ(Attribute(root, "CurrentPresetIndex"), "0");
    EXPECT_EQ(Attribute(root, "parameterGain"), "0"); // the effect's own key

    // The sub-items are there, empty for a fresh instance but for the controller entries, which
    // are all kept, switched off.
    for (const char* name : {"PreviousNextPresetController", "LFOs", "Controllers", "NoteControllers",
                             "MultiParameters", "ActivePreset"}) {
        ZXmlItem* sub = root.FindSubItem(name);
        ASSERT_NE(sub, nullptr) << name;
        EXPECT_EQ(sub->GetAttributeCount(), 0) << name;
        const bool entries =
            std::strcmp(name, "Controllers") == 0 || std::strcmp(name, "NoteControllers") == 0;
        EXPECT_EQ(sub->GetSubItemCount(), entries ? 32 : 0) << name;
        for (int32_t i = 0; entries && i < 32; ++i)
            EXPECT_EQ(Attribute(*sub->GetSubItemAt(i), "Enabled"), "<none>") << name;
    }
}

TEST(ShellState, KeysLoadByTheirRules) {
    struct Case {
        const char* document;
        int32_t channelsPerBus;
        int32_t mode;
        int32_t blockSize;
        bool bypass;
        int32_t version;
    };
    const Case cases[] = {
        // Without "Version" a document is of 328448; without "MaxLFOBlockSize" it holds 256.
        {"<settings/>", 2, 0, 256, false, 328448},
        {"<settings Version=\"1\" ChannelMode=\"Mono\"/>", 2, 3, 256, false, 1},
        {"<settings ChannelMode=\"mono + STEREO\"/>", 2, 5, 256, false, 328448}, // names fold case
        {"<settings ChannelMode=\"Sideways\"/>", 2, 0, 256, false, 328448},      // unknown name: 0
        {"<settings ChannelMode=\"\"/>", 2, 0, 256, false, 328448},
        {"<settings ChannelMode=\"Surround\"/>", 2, 0, 256, false, 328448}, // mode 7 needs > 2 channels
        {"<settings ChannelMode=\"Surround\"/>", 8, 7, 256, false, 328448},
        {"<settings ChannelMode=\"Surround\"/>", 16, 7, 256, false, 328448},
        {"<settings ChannelMode=\"Mono\" EnableSurroundProcessing=\"1\"/>", 8, 7, 256, false, 328448},
        {"<settings ChannelMode=\"Surround\" EnableSurroundProcessing=\"0\"/>", 8, 0, 256, false, 328448},
        {"<settings EnableSurroundProcessing=\"1\"/>", 2, 0, 256, false, 328448},
        {"<settings MaxLFOBlockSize=\"8\" Bypass=\"1\"/>", 2, 0, 8, true, 328448},
        {"<settings MaxLFOBlockSize=\"0\" Bypass=\"0\"/>", 2, 0, 1, false, 328448},
        {"<settings MaxLFOBlockSize=\"-40\"/>", 2, 0, 1, false, 328448},
        {"<settings MaxLFOBlockSize=\"99999999999\" Version=\"99999999999\"/>", 2, 0, 2048, false,
         2147483647},
        {"<settings Bypass=\"7\"/>", 2, 0, 256, true, 328448},
    };
    for (const Case& c : cases) {
        ShellRig rig(c.channelsPerBus);
        LoadText(rig, c.document);
        EXPECT_EQ(rig.plugin.requestedChannelMode, c.mode) << c.document;
        EXPECT_EQ(rig.plugin.channelMode, c.mode) << c.document; // the load's preparation applied it
        EXPECT_EQ(rig.plugin.maxLFOBlockSizeSetting, c.blockSize) << c.document;
        EXPECT_EQ(rig.plugin.bypass, c.bypass) << c.document;
        EXPECT_EQ(rig.plugin.processingState.version, c.version) << c.document;
        // The version read is the version written back.
        ZXmlItem again;
        rig.Save(again);
        EXPECT_EQ(Attribute(again, "Version"), std::to_string(c.version)) << c.document;
    }
}

TEST(ShellState, MissingChannelModeLeavesTheModeAndSurroundSwitchesLoadPartly) {
    ShellRig rig(8);
    LoadText(rig, "<settings ChannelMode=\"Mono\"/>");
    LoadText(rig, "<settings/>");
    EXPECT_EQ(rig.plugin.channelMode, 3);

    for (bool& f : rig.plugin.requestedSurroundFlags)
        f = false;
    LoadText(rig, "<settings ChannelMode=\"Surround\" SurroundChannelsEnable=\"1011\"/>");
    const bool expected[8] = {true, false, true, true, false, false, false, false};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(rig.plugin.requestedSurroundFlags[c], expected[c]) << c;
        EXPECT_EQ(rig.plugin.activeSurroundFlags[c], expected[c]) << c;
    }
    // Any character but "0" is on; nine characters set eight switches.
    LoadText(rig, "<settings ChannelMode=\"Surround\" SurroundChannelsEnable=\"x0000000 0\"/>");
    EXPECT_TRUE(rig.plugin.requestedSurroundFlags[0]);
    for (int c = 1; c < 8; ++c)
        EXPECT_FALSE(rig.plugin.requestedSurroundFlags[c]) << c;

    ZXmlItem saved;
    rig.Save(saved);
    EXPECT_EQ(Attribute(saved, "ChannelMode"), "Surround");
    EXPECT_EQ(Attribute(saved, "SurroundChannelsEnable"), "10000000");
}

TEST(ShellState, SubItemsLoadTheirSwitches) {
    ShellRig rig;
    LoadText(rig, "<settings ControllersEnabled=\"1\" NoteControllersEnabled=\"256\">"
                  "<PreviousNextPresetController Enabled=\"1\" Controller=\"300\" Channel=\"5\"/>"
                  "<LFOs Enabled=\"0\"/><ActivePreset Edit=\"0\" CurrentActivePreset=\"3\"/></settings>");
    EXPECT_TRUE(rig.plugin.controllersEnabled);
    EXPECT_FALSE(rig.plugin.noteControllersEnabled); // a switch is its lowest byte
    EXPECT_TRUE(rig.plugin.presetController.enabled);
    EXPECT_EQ(rig.plugin.presetController.source, 131); // the largest source
    EXPECT_EQ(rig.plugin.presetController.channel, 5);
    EXPECT_FALSE(rig.plugin.modulatorsEnabled);
    EXPECT_FALSE(rig.plugin.activePresets.edit);
    EXPECT_EQ(rig.plugin.activePresets.current, 3);

    // Without "ActivePreset" the full editing view is shown; without "LFOs" modulators are on.
    LoadText(rig, "<settings/>");
    EXPECT_TRUE(rig.plugin.activePresets.edit);
    EXPECT_TRUE(rig.plugin.modulatorsEnabled);
    EXPECT_FALSE(rig.plugin.controllersEnabled);
    EXPECT_FALSE(rig.plugin.presetController.enabled);
}

TEST(ShellState, RoundTripKeepsEveryValue) {
    ShellRig a(8);
    a.plugin.requestedChannelMode = 7;
    a.plugin.requestedSurroundFlags[6] = false;
    a.plugin.bypass = true;
    a.plugin.maxLFOBlockSizeSetting = 8;
    a.plugin.controllersEnabled = true;
    a.plugin.noteControllersEnabled = true;
    a.plugin.presetController = {true, 129, 16, 0.5};
    a.plugin.modulatorsEnabled = false;
    a.plugin.activePresets.edit = true;
    a.plugin.activePresets.current = 2;
    a.plugin.presetManager.currentPresetIndex = 4;
    a.SetGain(-7.25);
    ZXmlItem first;
    a.Save(first);

    ShellRig b(8);
    b.Load(first);
    EXPECT_EQ(b.plugin.channelMode, 7);
    EXPECT_DOUBLE_EQ(b.Gain(), -7.25);
    EXPECT_EQ(b.plugin.presetManager.currentPresetIndex, 4);
    ZXmlItem second;
    b.Save(second);
    EXPECT_EQ(Flat(first), Flat(second));

    // Through the host's bytes as well, and from plain XML text.
    ShellRig c(8);
    const std::string bytes = StateBytes(a);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(uint8_t(bytes[0]), 0x78);
    EXPECT_EQ(uint8_t(bytes[1]), 0xDA);
    ZPluginState::Load(c.plugin, bytes.data(), int64_t(bytes.size()));
    ZXmlItem third;
    c.Save(third);
    EXPECT_EQ(Flat(first), Flat(third));

    ZMemoryStream plain;
    first.WriteToStream(plain, false);
    ShellRig d(8);
    ZPluginState::Load(d.plugin, plain.GetData(), plain.GetSize());
    ZXmlItem fourth;
    d.Save(fourth);
    EXPECT_EQ(Flat(first), Flat(fourth));
}

// A controller that is off keeps its values through the state, and so does a multiparameter
// without targets once it differs from the one the instance made; documents without their items
// (older ones) switch the controller off with the values it had and reset the multiparameter.
TEST(ShellState, UnusedControllersAndMultiparametersKeepTheirValues) {
    ShellRig a;
    a.plugin.controllers[3].value.v.real.value = 0.25;
    a.plugin.noteControllers[5].maxValue.v.real.value = 0.75;
    a.plugin.multiParameters[2].value.v.real.value = 0.125;
    ZXmlItem state;
    a.Save(state);
    ZXmlItem& controllers = *state.FindSubItem("Controllers");
    ZXmlItem& notes = *state.FindSubItem("NoteControllers");
    ZXmlItem& multi = *state.FindSubItem("MultiParameters");
    EXPECT_EQ(controllers.GetSubItemCount(), 32);
    EXPECT_EQ(notes.GetSubItemCount(), 32);
    EXPECT_EQ(multi.GetSubItemCount(), 1);

    ShellRig b;
    b.plugin.controllers[3].value.v.real.value = 0.5;
    b.plugin.controllers[3].SetEnabled(true);
    b.plugin.controllers[4].value.v.real.value = 0.5;
    b.plugin.noteControllers[5].maxValue.v.real.value = 0.1;
    b.plugin.multiParameters[2].value.v.real.value = 0.9;
    b.Load(state);
    EXPECT_FALSE(b.plugin.controllers[3].IsEnabled());
    EXPECT_DOUBLE_EQ(b.plugin.controllers[3].value.v.real.value, 0.25);
    EXPECT_DOUBLE_EQ(b.plugin.controllers[4].value.v.real.value, 0.0); // as saved, untouched
    EXPECT_DOUBLE_EQ(b.plugin.noteControllers[5].maxValue.v.real.value, 0.75);
    EXPECT_DOUBLE_EQ(b.plugin.multiParameters[2].value.v.real.value, 0.125);
    EXPECT_FALSE(b.plugin.multiParameters[2].HasTargets());

    controllers.RemoveSubItems("Controller3");
    notes.RemoveSubItems("NoteController5");
    multi.RemoveSubItems("MultiParameter2");
    b.plugin.controllers[3].SetEnabled(true);
    b.plugin.controllers[3].value.v.real.value = 0.5;
    b.plugin.multiParameters[2].value.v.real.value = 0.9;
    b.Load(state);
    EXPECT_FALSE(b.plugin.controllers[3].IsEnabled());
    EXPECT_DOUBLE_EQ(b.plugin.controllers[3].value.v.real.value, 0.5);
    EXPECT_DOUBLE_EQ(b.plugin.noteControllers[5].maxValue.v.real.value, 0.75);
    EXPECT_DOUBLE_EQ(b.plugin.multiParameters[2].value.v.real.value, 0.5);
}

TEST(ShellState, UnusableDocumentsLeaveThePreviousSettingsWorking) {
    ShellRig rig;
    LoadText(rig, "<settings ChannelMode=\"Mono\" MaxLFOBlockSize=\"8\" parameterGain=\"-3\"/>");
    ZXmlItem before;
    rig.Save(before);
    const std::string valid = StateBytes(rig);

    std::vector<std::string> bad;
    std::mt19937 random(1234);
    for (int n : {1, 7, 300}) {
        std::string garbage(size_t(n), '\0');
        for (char& ch : garbage)
            ch = char(random() & 0xFF);
        bad.push_back(garbage);
    }
    // Every cut of a valid state, and a plain document cut after its first keys were complete:
    // nothing of it may be stored before the whole document has parsed.
    for (size_t cut = 1; cut < valid.size(); cut += 3)
        bad.push_back(valid.substr(0, cut));
    bad.push_back("<settings ChannelMode=\"Stereo\" Bypass=\"1\" MaxLFOBlockSize=\"1\"><LFOs");
    bad.push_back("<other ChannelMode=\"Stereo\"/>");
    bad.push_back("");

    for (const std::string& b : bad) {
        EXPECT_ANY_THROW(ZPluginState::Load(rig.plugin, b.data(), int64_t(b.size())));
        ZXmlItem after;
        rig.Save(after);
        ASSERT_EQ(Flat(before), Flat(after)) << "after " << b.size() << " bytes";
        EXPECT_TRUE(rig.Block());
    }
    EXPECT_EQ(rig.plugin.channelMode, 3);
    EXPECT_DOUBLE_EQ(rig.Gain(), -3);
}

TEST(ShellState, CraftedValuesLoadWithinTheirRanges) {
    ShellRig rig;
    LoadText(
        rig,
        "<settings Version=\"-5\" ChannelMode=\"Surround\" SurroundChannelsEnable=\"\" "
        "MaxLFOBlockSize=\"-2147483649\" Bypass=\"-1\" ControllersEnabled=\"abc\" parameterGain=\"1e300\">"
        "<PreviousNextPresetController Controller=\"-9\" Channel=\"99\"/>"
        "<ActivePreset CurrentActivePreset=\"-4\"/><LFOs><LFO0/><LFO0/></LFOs></settings>");
    EXPECT_EQ(rig.plugin.channelMode, 0);
    EXPECT_EQ(rig.plugin.maxLFOBlockSizeSetting, 1);
    EXPECT_TRUE(rig.plugin.bypass);
    EXPECT_FALSE(rig.plugin.controllersEnabled);
    EXPECT_EQ(rig.plugin.presetController.source, 0);
    EXPECT_EQ(rig.plugin.presetController.channel, 16);
    EXPECT_EQ(rig.plugin.activePresets.current, 0);
    rig.plugin.bypass = false;
    EXPECT_TRUE(rig.Block());
}

TEST(ShellState, LoadingHoldsTheStateLockSoBlocksMeetingItAreSilent) {
    ShellRig rig;
    ASSERT_TRUE(rig.Block());
    // The effect's preparation inside the load runs while the state lock is held: a block from
    // another thread at that moment is silent, never half loaded.
    static ShellRig* Current = nullptr;
    static bool Silent = false;
    Current = &rig;
    rig.effect->lockProbe = [] {
        std::thread audio([] { Silent = !Current->Block(); });
        audio.join();
    };
    LoadText(rig, "<settings ChannelMode=\"Mono\"/>");
    rig.effect->lockProbe = nullptr;
    EXPECT_TRUE(Silent);
    EXPECT_TRUE(rig.Block());
}
