// The editor side's messages to the effect through the effect host: parameter changed, editor
// opened and closed, each reaching a real effect's dispatch.

#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/ZPlugin.h"

namespace {

// One call of an override, in the order of arrival. Calls without an argument of their own store
// 0.
struct Heard {
    const char* what;
    intptr_t argument;
};

class ListeningEffect : public ZPlugin {
public:
    ListeningEffect() {
        // Two descriptions make 0 and 1 the indexes in range, so the test can use 5 as one beyond
        // them.
        description.parameters.resize(2);
        for (ZPluginParameterInfo& d : description.parameters)
            d.flags = 0;
    }
    void OnParameterChanged(int32_t d) override { heard.push_back({"changed", d}); }
    void Update() override { heard.push_back({"update", 0}); }
    void CreateEditor(intptr_t parent) override { heard.push_back({"create", parent}); }
    void DestroyEditor(intptr_t parent) override {
        // The call is recorded before the throw, so a failing close still shows up in heard.
        heard.push_back({"destroy", parent});
        if (throwOnDestroy) throw std::runtime_error("destroy failed");
    }
    std::vector<Heard> heard;
    bool throwOnDestroy = false;
};

std::vector<ZServiceParams> Records;

intptr_t Effect(intptr_t handle, int32_t message, ZServiceParams* params) {
    // A zero handle creates the effect. The test later reads the same object back from
    // host->effectHandle.
    if (!handle) handle = reinterpret_cast<intptr_t>(new ListeningEffect);
    // The copy is taken before the effect handles the message, so it shows what the host sent,
    // even if the effect throws.
    if (params && message >= 4 && message <= 6) Records.push_back(*params);
    return reinterpret_cast<ZPlugin*>(handle)->HandleMessage(message, params);
}

class Host : public ZPluginHost {
public:
    bool Attach() override { return false; }
};

} // namespace

TEST(HostMessages, ParameterAndEditorMessagesReachTheEffect) {
    Records.clear();
    ZPluginSystem system;
    ZAudioEffectPluginHost* host = nullptr;
    ASSERT_EQ(ZAudioEffectPluginHost::Create(&system, Effect, "Vandrel", &host), 0);
    auto* effect = reinterpret_cast<ListeningEffect*>(host->effectHandle);
    EXPECT_FALSE(host->editorOpen);
    // The effect must receive the address of this struct, not the container pointer stored in it.
    struct {
        void* container;
    } editor{&system};
    const intptr_t record = reinterpret_cast<intptr_t>(&editor);

    host->NotifyParameterChanged(1);
    host->NotifyParameterChanged(5); // beyond the descriptions: the effect updates as well
    host->OpenEditor(&editor);
    EXPECT_TRUE(host->editorOpen);
    host->CloseEditor(&editor);
    EXPECT_FALSE(host->editorOpen);

    // Four messages give five calls, because index 5 causes both a change and an update.
    ASSERT_EQ(effect->heard.size(), 5u);
    const Heard expected[] = {
        {"changed", 1}, {"changed", 5}, {"update", 0}, {"create", record}, {"destroy", record}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(effect->heard[i].what, expected[i].what) << i;
        EXPECT_EQ(effect->heard[i].argument, expected[i].argument) << i;
    }
    // Every record refers to its argument and to nothing else; it owns nothing.
    ASSERT_EQ(Records.size(), 4u);
    // The update is missing here: the effect makes that call itself while handling index 5, so no
    // message of its own passes through Effect.
    const intptr_t arguments[] = {1, 5, record, record};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Records[i].pairs[0].kind, 1);
        EXPECT_EQ(Records[i].pairs[0].pointer, arguments[i]);
        // The unused pairs carry the same kind as the used one, so only their zero pointer tells
        // them apart.
        for (int32_t s = 1; s < 4; ++s) {
            EXPECT_EQ(Records[i].pairs[s].kind, 1);
            EXPECT_EQ(Records[i].pairs[s].pointer, 0);
        }
    }

    // A failing effect's exception passes through; the flag keeps its new value.
    host->OpenEditor(&editor);
    effect->throwOnDestroy = true;
    // The exception must not leave editorOpen set, or the host would go on reporting an editor
    // that it was told to close.
    EXPECT_THROW(host->CloseEditor(&editor), std::runtime_error);
    EXPECT_FALSE(host->editorOpen);
    delete host;
}

TEST(HostMessages, WithoutAnEffectOnlyTheFlagChanges) {
    Records.clear();
    Host host;
    // Only an address is needed here, since no effect is there to read the editor.
    int32_t editor = 0;
    host.OpenEditor(&editor);
    EXPECT_TRUE(host.editorOpen);
    host.NotifyParameterChanged(0);
    host.CloseEditor(&editor);
    EXPECT_FALSE(host.editorOpen);
    EXPECT_TRUE(Records.empty());
}
