// The effect protocol as one table: every message with its arguments, what the effect does and
// what it answers; and the host side's table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ZXmlItem.h"
#include "tests/plugin/ParamTestSupport.h"

namespace {

// Feeds message numbers with hand-built arguments to an effect's HandleMessage and compares the
// answer and the hooks that ran with a table. The effect's hooks append a text to calls, so the
// choice of hook and the order of several hooks both show, and odd return values such as 140 prove
// that a hook's answer is passed back. The second test goes the other way: it calls the static
// HostCallback with a host's address as the handle and checks which notification functions run.
class Recording : public ZAudioEffectPlugin {
public:
    void Setup() override { calls.push_back("Setup"); }
    void OnParameterChanged(int32_t d) override { calls.push_back("Changed " + std::to_string(d)); }
    void Update() override { calls.push_back("Update"); }
    void ResetSmoothing() override { calls.push_back("Reset"); }
    void CreateEditor(intptr_t parent) override { calls.push_back("CreateEditor " + std::to_string(parent)); }
    void DestroyEditor(intptr_t parent) override {
        calls.push_back("DestroyEditor " + std::to_string(parent));
    }
    bool SaveSettings(ZXmlItem& item) override {
        calls.push_back("Save " + Utf8(item.GetName()));
        return true;
    }
    // The opposite answer to SaveSettings, so messages 11 and 12 must come back as 1 and 0; a
    // handler with one fixed answer would fail a row.
    bool LoadSettings(ZXmlItem& item) override {
        calls.push_back("Load " + Utf8(item.GetName()));
        return false;
    }
    void OnMessage13() override { calls.push_back("13"); }
    int32_t OnMessage14(intptr_t a) override {
        calls.push_back("14 " + std::to_string(a));
        return 140;
    }
    int32_t Randomize(double amount) override {
        calls.push_back("Randomize " + std::to_string(amount));
        return 0;
    }
    int32_t OnMessage20(intptr_t a, intptr_t b) override {
        calls.push_back("20 " + std::to_string(a) + " " + std::to_string(b));
        return 200;
    }
    int32_t SetFormat(int32_t channels, double rate) override {
        calls.push_back("SetFormat " + std::to_string(channels) + " " + std::to_string(int(rate)));
        return 1;
    }
    void Process(void* time, float** in, float** out, int32_t count) override {
        // Records the count and whether time is null. The channel pointers are not followed, which
        // lets the test pass null channels.
        calls.push_back("Process " + std::to_string(count) + (time ? " time" : ""));
    }
    // Leaves no entry in calls, so its row has an empty list and is checked by the answer alone,
    // as with GetProcessingLatency and GetEffectValue.
    int32_t OnMessage102() override { return 102; }
    int32_t GetProcessingLatency() override { return 64; }
    void OnMessage104(intptr_t a) override { calls.push_back("104 " + std::to_string(a)); }
    int32_t GetEffectValue() override { return 4410; }
    void ProcessUpdate() override { calls.push_back("ProcessUpdate"); }
    void InitProcessingGUI() override { calls.push_back("InitProcessingGUI"); }
    std::vector<std::string> calls;
};

TEST(Protocol, EveryMessage) {
    // Lives on the stack, so message 1, which deletes the effect, must stay out of the table
    // below.
    Recording e;
    e.description.parameters.resize(2);
    // Taken from parameter 1 alone: message 4 with 1 then runs OnParameterChanged without Update,
    // while 0 still runs both.
    e.description.parameters[1].flags &= ~uint32_t(ZPluginParameterInfo::FlagUpdateEffect);
    ZXmlItem item;
    item.SetName("Item");
    // Passed by address, because an argument slot holds an intptr_t and not a double; both must
    // outlive the loop.
    double amount = 0.25, rate = 48000;
    float* channels[2] = {};
    int marker = 0;
    const auto p = [](intptr_t a0 = 0, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0) {
        ZServiceParams params;
        params.pairs[0] = {1, a0};
        params.pairs[1] = {1, a1};
        params.pairs[2] = {1, a2};
        params.pairs[3] = {1, a3};
        return params;
    };
    struct Case {
        int32_t message;
        ZServiceParams params;
        intptr_t result;
        std::vector<std::string> calls;
    } cases[] = {
        {2, p(), reinterpret_cast<intptr_t>(&e.description), {}},
        {3, p(), 0, {"Setup"}},
        {4, p(0), 0, {"Changed 0", "Update"}},
        {4, p(-1), 0, {"Changed -1", "Update"}},
        {4, p(1), 0, {"Changed 1"}},           // a description that does not update the effect at once
        {4, p(2), 0, {"Changed 2", "Update"}}, // past the descriptions
        {5, p(77), 0, {"CreateEditor 77"}},
        {6, p(77), 0, {"DestroyEditor 77"}},
        {11, p(reinterpret_cast<intptr_t>(&item)), 1, {"Save Item"}},
        {12, p(reinterpret_cast<intptr_t>(&item)), 0, {"Load Item"}},
        {13, p(), 0, {"13"}},
        {14, p(9), 140, {"14 9"}},
        {15, p(reinterpret_cast<intptr_t>(&amount)), 0, {"Randomize 0.250000"}},
        {20, p(3, 4), 200, {"20 3 4"}},
        {100, p(2, reinterpret_cast<intptr_t>(&rate)), 1, {"SetFormat 2 48000", "Update", "Reset"}},
        {101,
         p(reinterpret_cast<intptr_t>(&marker), reinterpret_cast<intptr_t>(channels),
           reinterpret_cast<intptr_t>(channels), 32),
         0,
         {"Process 32 time"}},
        {102, p(), 102, {}},
        {103, p(), 64, {}},
        {104, p(5), 0, {"104 5"}},
        {105, p(), 4410, {}},
        {106, p(), 0, {"ProcessUpdate"}},
        {107, p(), 0, {"InitProcessingGUI"}},
    };
    for (Case& c : cases) {
        e.calls.clear();
        EXPECT_EQ(e.HandleMessage(c.message, &c.params), c.result) << c.message;
        EXPECT_EQ(e.calls, c.calls) << c.message;
    }
    // Numbers without a handler answer -1, which keeps them apart from handled messages that
    // answer 0. 99 and 108 are the neighbours of the block from 100 to 107.
    for (int32_t message : {7, 8, 9, 10, 16, 17, 18, 19, 21, 99, 108, -1}) {
        ZServiceParams none;
        EXPECT_EQ(e.HandleMessage(message, &none), -1) << message;
    }
    // Message 0 attaches the host.
    ZServiceParams attach = p(1234, reinterpret_cast<intptr_t>(&ZAudioEffectPluginHost::HostCallback));
    // Pair 0 carries the host's handle and pair 1 its callback; the answer is the effect's own
    // address, which a host keeps as the handle for later messages.
    EXPECT_EQ(e.HandleMessage(0, &attach), reinterpret_cast<intptr_t>(&e));
    EXPECT_EQ(e.hostHandle, 1234);
}

TEST(Protocol, HostSideTable) {
    ZAudioEffectPluginHost host;
    // Static, so the lambdas below can reach it without a capture; it also outlives a run of the
    // test, hence the clear.
    static std::vector<std::string> heard;
    heard.clear();
    // Message m sits at index m - 1. Message 3 is left out because it has a function of its own
    // that also takes a value.
    for (int32_t m : {1, 2, 4, 5, 6, 7})
        host.notifications[m - 1] = [](ZPluginHost*) { heard.push_back("n"); };
    host.notification3 = [](ZPluginHost*, int32_t v) { heard.push_back("3:" + std::to_string(v)); };
    ZServiceParams params;
    params.pairs[0] = {1, 42};
    const intptr_t handle = reinterpret_cast<intptr_t>(&host);
    EXPECT_EQ(ZAudioEffectPluginHost::HostCallback(handle, 0, &params), -1); // the base's OnHostMessage0
    for (int32_t m : {1, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(ZAudioEffectPluginHost::HostCallback(handle, m, &params), 0) << m;
    EXPECT_EQ(heard, (std::vector<std::string>{"n", "n", "3:42", "n", "n", "n", "n"}));
    for (int32_t m : {8, 11, 100})
        EXPECT_EQ(ZAudioEffectPluginHost::HostCallback(handle, m, &params), -1) << m;
    // Message 1 has a function and answered 0 above, so the -1 here comes from the zero handle.
    EXPECT_EQ(ZAudioEffectPluginHost::HostCallback(0, 1, &params), -1);
    // Without a function nothing is sent.
    EXPECT_EQ(host.ForwardMessage105(), -1);
}

} // namespace
