// The effect side: its messages as far as the parameter list uses them, and the effect host.

#include <gtest/gtest.h>

#include "tests/plugin/ParamTestSupport.h"

namespace {

// Counts the calls that messages lead to. The list of changes and the count of updates come from
// RecordingEffect.
class Effect : public RecordingEffect {
public:
    void Setup() override { ++setups; }
    void RandomizePresetParameters() override { ++presetRandomizations; }
    int32_t setups = 0;
    int32_t presetRandomizations = 0;
};

Effect* Created = nullptr;

// An interface function that creates the effect on message 0 and forwards everything else.
intptr_t Interface(intptr_t handle, int32_t message, ZServiceParams* params) {
    // Creation has no handle yet, so the new object's own answer to message 0 becomes the handle
    // the host stores. Other messages without a handle get -1.
    if (message == 0 && handle == 0) {
        Created = new Effect();
        return Created->HandleMessage(0, params);
    }
    return handle ? reinterpret_cast<Effect*>(handle)->HandleMessage(message, params) : -1;
}

// Answering 0 to the creation message is how an effect refuses.
intptr_t Refusing(intptr_t, int32_t, ZServiceParams*) {
    return 0;
}

} // namespace

TEST(ParamEffect, MessagesOfTheParameterList) {
    Effect e;
    e.description.parameters.resize(2);
    e.description.parameters[1].flags &= ~uint32_t(ZPluginParameterInfo::FlagUpdateEffect);
    ZServiceParams p;
    for (intptr_t index : {intptr_t(-1), intptr_t(0), intptr_t(1), intptr_t(7)}) {
        p.pairs[0] = {1, index};
        EXPECT_EQ(e.HandleMessage(4, &p), 0);
    }
    EXPECT_EQ(e.changes, (std::vector<int32_t>{-1, 0, 1, 7}));
    // Index 1 has its flag cleared and is left out. The indices -1 and 7 lie outside the two
    // descriptions and still update.
    EXPECT_EQ(e.updates, 3); // not for description 1, which does not ask for it
    EXPECT_EQ(e.HandleMessage(2, nullptr), reinterpret_cast<intptr_t>(&e.description));
    EXPECT_EQ(e.HandleMessage(17, nullptr), -1);

    e.SetUpdateNeeded();
    e.UpdateIfNeeded();
    e.UpdateIfNeeded();
    // The first UpdateIfNeeded takes the count from 3 to 4 and clears the request, so the second
    // does nothing.
    EXPECT_EQ(e.updates, 4);
    EXPECT_FALSE(e.IsUpdateNeeded());

    e.Randomize(1.0);
    e.Randomize(0.5);
    // Only the full amount of 1.0 goes to the preset randomization.
    EXPECT_EQ(e.presetRandomizations, 1);
}

TEST(ParamEffect, HostAttach) {
    ZAudioEffectPluginHost host;
    host.interfaceFunction = &Interface;
    // Attach returns true for failure. With no interface function it also returns false, but the
    // handle stays -1.
    EXPECT_FALSE(host.Attach());
    ASSERT_NE(Created, nullptr);
    EXPECT_EQ(host.effectHandle, reinterpret_cast<intptr_t>(Created));
    EXPECT_EQ(Created->hostHandle, reinterpret_cast<intptr_t>(&host));
    // The effect's messages reach the host's handlers.
    static int notified = 0;
    // The slot takes a plain function, which cannot capture, hence the static counter. Message 2
    // uses slot 1.
    host.notifications[1] = [](ZPluginHost*) { ++notified; };
    EXPECT_EQ(Created->hostCallback(Created->hostHandle, 2, nullptr), 0);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(Created->hostCallback(Created->hostHandle, 9, nullptr), -1);
    // The other direction: the host's message 3 ends in the effect's Setup.
    EXPECT_EQ(host.Send(3, nullptr), 0);
    EXPECT_EQ(Created->setups, 1);
    delete Created;
    Created = nullptr;

    ZAudioEffectPluginHost refused;
    refused.interfaceFunction = &Refusing;
    EXPECT_TRUE(refused.Attach());
    ZAudioEffectPluginHost none;
    EXPECT_FALSE(none.Attach());
    EXPECT_EQ(none.effectHandle, -1);
}
