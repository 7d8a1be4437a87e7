// Randomising the effect: the randomisable global parameters move (Gain never does), then the
// bands move with the seeded band randomisation, and the section list follows.

#include <gtest/gtest.h>

#include "core/ZRandomState.h"
#include "tests/equalizer/effect/EffectFixture.h"

namespace {

using Effect = TorvaneAudioEffectPlugin;

TEST(EffectRandomize, GainStaysAndTheBandsFollowTheSeededDraws) {
    for (double amount : {0.3, 1.0}) {
        Effect effect;
        effect.SetFormat(2, 44100);
        effect.description.parameters[Effect::Gain].v.real.value = 3;
        const uint32_t seed = 977;
        ZRandomState::Set(seed);
        EXPECT_EQ(effect.Randomize(amount), 0);
        EXPECT_EQ(effect.description.parameters[Effect::Gain].v.real.value, 3) << amount;

        // The reference: the same draws for Dry/wet, Soft saturation and Parallel mode (one
        // each; Gain draws none), then the band randomisation of a fresh engine.
        ZRandomState::Set(seed);
        Effect reference;
        for (int d : {Effect::DryWet, Effect::SoftSaturation, Effect::ParallelMode})
            ZPluginParameterInfo::Randomize(reference.description.parameters[size_t(d)], false, amount);
        reference.engine.RandomizeBands(amount);
        EXPECT_EQ(ZRandomState::Get(), [&] {
            ZRandomState::Set(seed);
            Effect again;
            again.Randomize(amount);
            return ZRandomState::Get();
        }()) << amount;
        for (int d : {Effect::DryWet, Effect::SoftSaturation})
            EXPECT_EQ(effect.description.parameters[size_t(d)].v.real.value,
                      reference.description.parameters[size_t(d)].v.real.value)
                << amount;
        for (int b = 0; b < 6; ++b) {
            const TorvaneBase::BandPoint& x = effect.engine.GetBand(b);
            const TorvaneBase::BandPoint& r = reference.engine.GetBand(b);
            EXPECT_EQ(x.x, r.x) << amount << " band " << b;
            EXPECT_EQ(x.y, r.y) << amount << " band " << b;
            EXPECT_EQ(x.q, r.q) << amount << " band " << b;
            EXPECT_EQ(x.type, r.type) << amount << " band " << b;
            EXPECT_EQ(x.enabled, r.enabled) << amount << " band " << b;
        }
        // The section list was rebuilt from the moved bands.
        Effect rebuilt;
        rebuilt.SetFormat(2, 44100);
        for (int b = 0; b < 6; ++b)
            rebuilt.engine.GetBand(b) = effect.engine.GetBand(b);
        rebuilt.description.parameters[Effect::DryWet].v.real.value =
            effect.description.parameters[Effect::DryWet].v.real.value;
        rebuilt.description.parameters[Effect::ParallelMode].v.choice.value =
            effect.description.parameters[Effect::ParallelMode].v.choice.value;
        rebuilt.Update();
        EXPECT_EQ(effect.engine.stage.activeSections, rebuilt.engine.stage.activeSections) << amount;
    }
}

} // namespace
