// The rebuild after the effect changed its parameter list.

#include <gtest/gtest.h>

#include <set>

#include "editors/ZObjectEditors.h"
#include "shell/objects/ZEnvelope.h"
#include "tests/shell/ParamShellFixture.h"
#include "values/parameters/ZParameterAdapters.h"

namespace {

// The fixture with external lists: a real "Extra" and an envelope "Curve".
struct ExternalFixture : FixtureShell {
    ExternalFixture() {
        // The flag makes the shell read the external lists; without it the entries added below
        // would be ignored and RebuildParameters would do nothing.
        effect.description.flags[0] |= ZPluginDescription::ListHasExternal;
        extra.SetFloat("Extra", "Extra", "", 0, 1, 0.5);
        // The description keeps pointers to members of this fixture, so a copied or moved fixture
        // would still refer to the old one.
        effect.description.externalParameters.push_back(&extra);
        curve.kind = ZPluginSpecialParameterInfo::Envelope;
        curve.name = "Curve";
        curve.object = &envelope;
        curve.editorPlace = &curveEditor;
        envelope.points = {{0.0, 0.0}, {1.0, 1.0}};
        effect.description.externalSpecials.push_back(&curve);
    }
    ZPluginParameterInfo extra;
    ZPluginSpecialParameterInfo curve;
    ZEnvelope envelope;
    ZEnvelopeGraph* curveEditor = nullptr;
};

std::vector<std::string> Visible(ZAudioEffectPluginToAudioPluginAdapter& s) {
    std::vector<std::string> ids;
    for (int32_t g = 0; g < s.GetParameterCount(); ++g)
        ids.push_back(Utf8(s.GetParameterID(g)));
    return ids;
}

} // namespace

TEST(BuildRebuild, KeepsWhatTheHostSees) {
    ExternalFixture f;
    f.Build();
    ASSERT_TRUE(f.shell.externalParameters);
    const std::vector<std::string> before = Visible(f.shell);
    const int32_t adaptersBefore = f.shell.GetAdapterCount();
    const int32_t totalBefore = f.shell.GetTotalParameterCount();
    // Looked up before the rebuild and used after it, as a host would use a number it has
    // remembered.
    const int32_t gainIndex = f.shell.FindParameterByID(ZString("Gain"));
    ASSERT_GE(gainIndex, 0);
    f.shell.controllers[0].parameterName = "MultiParameter 2";
    f.shell.controllers[0].parameterIndex = f.shell.FindParameterByName(ZString("MultiParameter 2"));
    const int32_t mp2 = f.shell.controllers[0].parameterIndex;
    // Each modulator's row names "Gain" but holds a stale index: the rebuild resolves it by name.
    for (ZModulatorObject& m : f.shell.modulators) {
        m.rows[0]->parameterName = "Gain";
        m.rows[0]->parameterIndex = 0;
    }

    f.shell.RebuildParameters();

    EXPECT_EQ(Visible(f.shell), before);
    EXPECT_EQ(f.shell.GetAdapterCount(), adaptersBefore);
    EXPECT_EQ(f.shell.GetTotalParameterCount(), totalBefore);
    // Inserting a pointer that is already present reports false, which exposes duplicates. The set
    // then serves to find table entries whose adapter is no longer listed.
    std::set<ZAudioPlugin::AutomationAdapter*> live;
    for (int32_t k = 0; k < f.shell.GetAdapterCount(); ++k)
        EXPECT_TRUE(live.insert(f.shell.GetAdapter(k)).second) << "adapter listed twice";
    // Every table entry points at a listed adapter bound to its own description index.
    EXPECT_EQ(f.shell.table.GetCount(), 5);
    for (int32_t b = 0; b < ZBucketTable8::BucketCount; ++b)
        for (const ZBucketTable8::Entry& e : f.shell.table.GetBucket(b)) {
            EXPECT_TRUE(live.count(e.adapter));
            EXPECT_EQ(static_cast<ParameterBase*>(e.adapter)->index, e.index);
        }
    // The external description is reachable again (behind the visible list).
    auto* extra = dynamic_cast<ParameterBase*>(f.shell.table.Find(5));
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->description, &f.extra);
    EXPECT_TRUE(extra->temporary);

    // A value set by host index reaches the same description as before.
    f.shell.SetParameter(gainIndex, 0.75, false);
    // 0.75 on the host's scale is 12 in the units of "Gain", which is description 2.
    EXPECT_DOUBLE_EQ(f.effect.description.parameters[2].v.real.value, 12);
    EXPECT_EQ(f.shell.controllers[0].parameterIndex, mp2);
    EXPECT_EQ(Utf8(f.shell.GetParameterID(mp2)), "MultiParameter 2");
    // The rebuild must resolve each multiparameter's targets, and do so just once.
    for (const ZMultiParameterObject& mp : f.shell.multiParameters)
        EXPECT_EQ(mp.resolveCalls, 1);
    for (const ZModulatorObject& m : f.shell.modulators)
        EXPECT_EQ(m.rows[0]->parameterIndex, gainIndex);
}

TEST(BuildRebuild, EditorsAttachedAgain) {
    ExternalFixture f;
    ZADSREditor editor;
    f.effect.adsrEditor = &editor;
    f.Build();
    f.shell.RebuildParameters();
    f.shell.RebuildParameters();
    // One build and two rebuilds each attach a handler; a single one remains only if the earlier
    // one is removed every time.
    EXPECT_EQ(editor.changed.GetHandlerCount(), 1);
    // The editor is declared after the fixture and so destroyed before it; clearing the pointer
    // keeps the effect from holding a dead editor during teardown.
    f.effect.adsrEditor = nullptr;
}

TEST(BuildRebuild, NothingWithoutExternalLists) {
    FixtureShell f;
    f.Build();
    ZAudioPlugin::AutomationAdapter* first = f.shell.GetAdapter(0);
    f.shell.RebuildParameters();
    // The same pointer shows that the adapters were not made anew.
    EXPECT_EQ(f.shell.GetAdapter(0), first);
    EXPECT_EQ(f.shell.multiParameters[0].resolveCalls, 0);
}
