// Storing and loading parameter descriptions, byte-exact against the expected XML, and the
// protocol messages and host creation around them.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "io/ZMemoryStream.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "tests/plugin/ParamTestSupport.h"

namespace {

// Saves an effect's parameters into a ZXmlItem, compares the XML text, and loads attributes back
// to check limits, defaults and choice texts. StoringEffect supplies seven descriptions of
// different kinds and records its hooks in calls, while hostMessages records what reaches the
// host. The last tests send the storing and deleting messages through HandleMessage and create
// hosts from small callback functions that stand for a missing effect, a missing description and a
// working one.
const char* const Shapes[3] = {"Sine", "Square", "Saw"};

std::string Xml(const ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, true);
    // Back to the start, so that the loop below reads the text just written; it stops when Read
    // returns 0 or less.
    stream.Seek(0, 0);
    std::string text;
    char buffer[256];
    for (int32_t n; (n = stream.Read(buffer, sizeof(buffer))) > 0;)
        text.append(buffer, size_t(n));
    return text;
}

// An effect that records the order of its calls.
class StoringEffect : public ZAudioEffectPlugin {
public:
    StoringEffect() {
        auto& list = description.parameters;
        list.resize(7);
        list[0].SetFloat("Gain", "Gain2", "", -24, 24, 1.5);
        list[1].SetInt("Bands", "Band3Count", "", 1, 6, 4);
        list[2].kind = ZPluginParameterInfo::KindChoice;
        list[2].key = "Shape";
        // Default index 1 and current index 2: saving writes Saw, while loading without the
        // attribute falls back to Square.
        list[2].v.choice = {Shapes, 3, 1, 2, 0, 0};
        list[3].SetBool("On", "On", "", true);
        list[4].kind = ZPluginParameterInfo::KindGroup;
        list[4].key = "Group";
        // The value lives in the effect's own byte, so storing and loading reach group through
        // this pointer.
        list[4].v.group.state = &group;
        list[5].kind = ZPluginParameterInfo::KindReserved;
        list[5].key = "Nothing";
        list[6].kind = ZPluginParameterInfo::KindText;
        list[6].key = "Title";
        list[6].textValue = "A & B";
    }
    // Serves both directions, told apart by IsSaving. It runs for whole settings but not for
    // parameter ranges.
    void StoreExtra(ZStoreArchive& archive) override {
        calls.push_back(archive.IsSaving() ? "extra save" : "extra load");
    }
    void OnLoaded() override { calls.push_back("loaded"); }
    void Update() override { calls.push_back("update"); }
    void ResetSmoothing() override {
        calls.push_back("reset");
        ZPlugin::ResetSmoothing();
    }
    uint8_t group = 1;
    std::vector<std::string> calls;
};

// Global because the callback is a plain function without an object to record into; clear it
// before relying on its contents.
std::vector<int32_t> hostMessages;
intptr_t RecordingHostCallback(intptr_t, int32_t message, ZServiceParams*) {
    hostMessages.push_back(message);
    return 0;
}

TEST(ParamStorage, KeysOfEveryKind) {
    StoringEffect e;
    e.description.parameters[0].v.real.value = 0.123456789012345;
    ZXmlItem item;
    item.SetName("Settings");
    // False does not mean that nothing was stored, as the next check shows. It is also why message
    // 11 answers 0 for this effect.
    EXPECT_EQ(e.SaveSettings(item), false);
    // Attributes come out in alphabetical order, not list order. The real value is written with
    // twelve decimals, the choice as its text under a key ending in Enum, and the reserved
    // description leaves nothing.
    EXPECT_EQ(Xml(item),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Settings parameterBand3Count=\"4\" parameterGain2=\"0.123456789012\" parameterGroup=\"1\" "
              "parameterOn=\"1\" parameterShapeEnum=\"Saw\" parameterTitle=\"A &amp; B\"/>\n");
    EXPECT_EQ(e.calls, std::vector<std::string>{"extra save"});
}

TEST(ParamStorage, StrippingTrailingNumbers) {
    struct Case {
        const char* key;
        const char* stripped;
    } cases[] = {{"Gain 2", "parameterGain"},
                 {"Band3Count", "parameterBand3Count"},
                 {"Q 12 ", "parameterQ"},
                 {"7", "parameter"}};
    for (const Case& c : cases) {
        ZPluginParameterInfo d;
        d.key = c.key;
        // Stripping takes digits and spaces off the end until it meets something else: "Q 12 "
        // becomes Q, while the 3 inside Band3Count stays. A key made of digits leaves the bare
        // prefix.
        EXPECT_EQ(Utf8(ZPlugin::GetParameterKey(d, true)), c.stripped) << c.key;
        EXPECT_EQ(Utf8(ZPlugin::GetParameterKey(d, false)), std::string("parameter") + c.key);
    }
    // Two descriptions of one range that differ only in their number share the key: the later
    // one's value is stored, and both load it.
    StoringEffect e;
    auto& list = e.description.parameters;
    list.resize(2);
    list[0].key = "Gain 2";
    list[1].SetFloat("Gain", "Gain 3", "", -24, 24, 0);
    list[0].v.real.value = 3;
    list[1].v.real.value = -6;
    ZXmlItem item;
    item.SetName("Range");
    // Both entries write parameterGain: first 3, then -6 over it.
    e.SaveParameterRange(0, item);
    EXPECT_EQ(Utf8(item.GetAttribute("parameterGain", "")), "-6");
    list[0].v.real.value = list[1].v.real.value = 0;
    e.LoadParameterRange(0, item);
    EXPECT_EQ(list[0].v.real.value, -6);
    EXPECT_EQ(list[1].v.real.value, -6);
}

TEST(ParamStorage, LoadingClampsAndMatchesChoiceTexts) {
    struct Case {
        const char* attributes;
        double gain;
        int32_t bands, shape;
        // 1 when a text attribute was present, even if its text is unknown, as with Triangle.
        uint8_t loadedByText;
    } cases[] = {
        // Missing attributes give the defaults (the real one through six decimals).
        {"", 1.5, 4, 1, 0},
        {"parameterGain2=\"99\" parameterBand3Count=\"-5\"", 24, 1, 1, 0},
        {"parameterShapeEnum=\"sine\"", 1.5, 4, 0, 1},
        {"parameterShapeEnum=\"Triangle\"", 1.5, 4, 1, 1}, // unknown text: the default stays
        {"parameterShape=\"7\"", 1.5, 4, 2, 0},            // stored index 7 of 3
        {"parameterShape=\"2\" parameterShapeEnum=\"Square\"", 1.5, 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // New for each row, because loading changes the values and resets that the next row would
        // start from.
        StoringEffect e;
        ZXmlItem item;
        ZMemoryStream stream;
        std::string text = std::string("<S ") + c.attributes + "/>";
        stream.Write(text.data(), int32_t(text.size()));
        stream.Seek(0, 0);
        ASSERT_TRUE(item.LoadFromStream(stream));
        // Values outside a range are held to its ends: 99 becomes 24, -5 becomes 1 and choice
        // index 7 becomes 2. The text "sine" finds Sine regardless of case, and where a text and
        // an index are both stored, the text decides.
        e.LoadSettings(item);
        auto& list = e.description.parameters;
        EXPECT_EQ(list[0].v.real.value, c.gain);
        EXPECT_EQ(list[0].v.real.reset, c.gain);
        EXPECT_EQ(list[1].v.integer.value, c.bands);
        EXPECT_EQ(list[2].v.choice.value, c.shape);
        EXPECT_EQ(list[2].v.choice.loadedByText, c.loadedByText);
        EXPECT_EQ(e.calls, (std::vector<std::string>{"extra load", "loaded", "update", "reset"}));
    }
    StoringEffect e;
    ZXmlItem item;
    // These differ from what the constructor sets, so an ignored attribute would show.
    item.SetAttribute("parameterGroup", "0");
    item.SetAttribute("parameterOn", "0");
    item.SetAttribute("parameterTitle", "New");
    e.LoadSettings(item);
    EXPECT_EQ(e.group, 0);
    EXPECT_EQ(e.description.parameters[3].v.boolean.value, 0);
    EXPECT_EQ(Utf8(e.description.parameters[6].textValue), "New");
}

TEST(ParamStorage, RangesEndBeforeTheNextGroup) {
    StoringEffect e;
    e.SetHost(0, RecordingHostCallback);
    ZXmlItem item;
    item.SetName("R");
    e.SaveParameterRange(1, item); // 1, 2, 3, stops before the group at 4
    EXPECT_EQ(Xml(item), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                         "<R parameterBand3Count=\"4\" parameterOn=\"1\" parameterShapeEnum=\"Saw\"/>\n");
    ZXmlItem group;
    group.SetName("G");
    // The reserved entry at 5 writes nothing but does not end the range, so Title at 6 is still
    // stored.
    e.SaveParameterRange(4, group); // a group opens its own range: 4, 5, 6
    EXPECT_EQ(Xml(group), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<G parameterGroup=\"1\" parameterTitle=\"A &amp; B\"/>\n");

    hostMessages.clear();
    e.LoadParameterRange(1, item);
    // calls was not cleared after the two range saves, so this also shows that they ran none of
    // the recorded hooks, StoreExtra included.
    EXPECT_EQ(e.calls, (std::vector<std::string>{"loaded", "update", "reset"}));
    EXPECT_EQ(hostMessages, std::vector<int32_t>{2});
}

TEST(ParamStorage, SettingsMessagesAndAudioMessages) {
    // On the heap because message 1 deletes it at the end; it must not be used after the Unlock
    // below.
    auto* e = new StoringEffect;
    ZXmlItem item;
    item.SetName("S");
    ZServiceParams p;
    p.pairs[0] = {1, reinterpret_cast<intptr_t>(&item)};
    EXPECT_EQ(e->HandleMessage(11, &p), 0);
    EXPECT_TRUE(item.HasAttribute("parameterOn"));
    EXPECT_EQ(e->HandleMessage(12, &p), 0);
    for (int32_t message : {17, 99, 108, 21})
        EXPECT_EQ(e->HandleMessage(message, &p), -1) << message;
    EXPECT_EQ(e->HandleMessage(103, nullptr), 0);
    // A plain effect knows no audio messages.
    RecordingEffect plain;
    for (int32_t message = 100; message <= 107; ++message)
        EXPECT_EQ(plain.HandleMessage(message, nullptr), -1) << message;
    // Message 1 waits for the lock in use, then deletes the effect.
    e->GetLockInUse()->Lock(-1);
    std::atomic<bool> deleted{false};
    std::thread closer([&] {
        e->HandleMessage(1, nullptr);
        deleted = true;
    });
    // Gives the closer time to reach the lock. If it is slower, the check still passes, so a
    // loaded machine cannot cause a false failure here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(deleted.load());
    e->GetLockInUse()->Unlock();
    closer.join();
    EXPECT_TRUE(deleted.load());
}

// The effect host's creation answers.
intptr_t NoDescription(intptr_t handle, int32_t message, ZServiceParams* params) {
    static StoringEffect* effect = nullptr;
    if (message == 0) {
        effect = new StoringEffect;
        return effect->HandleMessage(0, params);
    }
    // Answers that there is no description, which makes Create fail with 6. Other messages still
    // go to the effect through its handle, so that it can be deleted.
    if (message == 2) return 0;
    return handle ? reinterpret_cast<ZPlugin*>(handle)->HandleMessage(message, params) : -1;
}
// 0 in answer to message 0 means that no effect was made, which Create reports as 5.
intptr_t NoEffect(intptr_t, int32_t, ZServiceParams*) {
    return 0;
}
intptr_t Good(intptr_t handle, int32_t message, ZServiceParams* params) {
    // The first message comes without a handle and creates the effect; the answer, its address, is
    // the handle of the later ones.
    if (!handle) handle = reinterpret_cast<intptr_t>(new StoringEffect);
    return reinterpret_cast<ZPlugin*>(handle)->HandleMessage(message, params);
}

TEST(ParamStorage, HostCreation) {
    ZPluginSystem system;
    ZAudioEffectPluginHost* host = nullptr;
    // The answers tell which step failed: 4 for no function, 5 for no effect, 6 for no
    // description. host stays null in these three cases.
    EXPECT_EQ(ZAudioEffectPluginHost::Create(&system, nullptr, "Vandrel", &host), 4);
    EXPECT_EQ(ZAudioEffectPluginHost::Create(&system, NoEffect, "Vandrel", &host), 5);
    EXPECT_EQ(ZAudioEffectPluginHost::Create(&system, NoDescription, "Vandrel", &host),
              6); // effect deleted too
    EXPECT_EQ(host, nullptr);
    ASSERT_EQ(ZAudioEffectPluginHost::Create(&system, Good, "Vandrel", &host), 0);
    ASSERT_NE(host, nullptr);
    auto* effect = reinterpret_cast<StoringEffect*>(host->effectHandle);
    // The host points at the effect's own description and holds no copy, so the pointer is good
    // only while the effect lives.
    EXPECT_EQ(host->description, &effect->description);
    EXPECT_EQ(host->system, &system);
    EXPECT_EQ(Utf8(host->name), "Vandrel");
    EXPECT_EQ(effect->hostHandle, reinterpret_cast<intptr_t>(host));
    delete host; // with its effect (asan reports a leak otherwise)
}

} // namespace
