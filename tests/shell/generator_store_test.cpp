// The signal generator's stored form: a fresh generator, the two modes, the step attributes,
// the data texts and the older forms.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/ZEvent.h"
#include "dialogs/ZDialogScript.h"
#include "shell/ZSignalGenerator.h"
#include "tests/io/xml_test_util.h"

namespace {

using G = ZSignalGenerator;
using xmltest::Dump;
using xmltest::LoadText;

// Saves into an empty item, so the text shows only what this one call wrote. The caller of
// SaveSettings names the root item, hence the name set here.
std::string Saved(G& g) {
    ZXmlItem item;
    item.SetName("Signal");
    g.SaveSettings(item);
    return Dump(item);
}

TEST(GeneratorStore, FreshGenerator) {
    auto g = std::make_unique<G>();
    // The whole text is compared, so an added, dropped or renamed attribute fails the test.
    // Settings at their defaults can be missing from it: there is no StepBaseLowest, no Types
    // attribute and no CustomSample child.
    EXPECT_EQ(Saved(*g),
              "Signal[] CurrentPresetIndex=0 EnvelopeDepth=0 Mode=Normal Smoothness=0 value=5\n"
              "  Envelope[]\n"
              "    Point[] Flags=15\n"
              "    Point[] Flags=12 x=0.25 y=1\n"
              "    Point[] Flags=12 x=0.75 y=-1\n"
              "    Point[] Flags=15 x=1\n"
              "  Step[] Item0=1.000000 Item1=-1.000000 Item2=1.000000 Item3=-1.000000 Item4=1.000000 "
              "Item5=-1.000000 Item6=1.000000 Item7=-1.000000 StepDepth=0 StepItemCount=8\n"
              "  Operations[]\n"
              "    Transform[]\n"
              "      Point[] Flags=13\n"
              "      Point[] Flags=13 x=1 y=1\n"
              "    AmplitudeTransform[]\n"
              "      Point[] Flags=13 x=-1 y=-1\n"
              "      Point[] Flags=13 x=1 y=1\n");
}

// Most values set here differ from a fresh generator's, for example shape 7.25 against 5 and
// stepItemCount 3 against 8, so a setting lost on the way shows up as the default in the second
// generator.
TEST(GeneratorStore, NormalRoundTrip) {
    auto g = std::make_unique<G>();
    g->shape = 7.25;
    g->customMorph = 0.5;
    g->stepItemCount = 3;
    g->stepShapes[1] = 4;
    // The default is 1 and an absent attribute loads as 1, so the 0 has to be written out to
    // survive.
    g->stepBaseLowest = 0;
    g->halve = -0.5;
    // Index 6 appears as Harmonic8 in the text below: the attribute's number is two above the
    // index.
    g->shapeHarmonicLevels[6] = 0.5f;
    g->transformations.TransformEnable = 1;
    g->hasCustomSample = 1;
    g->customSampleDepth = 0.5;
    // Sevenths have no finite binary or decimal form, so the exact comparison after loading would
    // catch a rounded store. The last point, 8191, gives 8191 % 7 = 1 and thus 1/7.
    for (int i = 0; i < G::TableSize; ++i)
        g->customSample[i] = float(i % 7) / 7;
    // Renders the fields set above, so that this table can be compared with the one the loading
    // generator makes.
    g->UpdateWaveTable();
    ZXmlItem item;
    item.SetName("Signal");
    g->SaveSettings(item);
    const std::string text = Dump(item);
    EXPECT_NE(text.find("StepBaseLowest=0"), std::string::npos);
    EXPECT_NE(text.find("Types1=4"), std::string::npos);
    // Step 0 keeps its default shape, and only a changed one is written.
    EXPECT_EQ(text.find("Types0"), std::string::npos);
    EXPECT_NE(text.find("Operations[] Halve=-0.5 Harmonic8=0.5 TransformEnable=1"), std::string::npos);
    EXPECT_NE(text.find("CustomSample["), std::string::npos);

    auto back = std::make_unique<G>();
    back->LoadSettings(item);
    EXPECT_EQ(back->shape, 7.25);
    EXPECT_EQ(back->customMorph, 0.5);
    EXPECT_EQ(back->stepItemCount, 3);
    EXPECT_EQ(back->stepShapes[1], 4);
    EXPECT_EQ(back->stepBaseLowest, 0);
    EXPECT_EQ(back->halve, -0.5);
    EXPECT_EQ(back->shapeHarmonicLevels[6], 0.5f);
    EXPECT_EQ(back->transformations.TransformEnable, 1);
    EXPECT_EQ(back->hasCustomSample, 1);
    EXPECT_EQ(back->customSampleDepth, 0.5);
    EXPECT_EQ(back->customSample[8191], float(8191 % 7) / 7);
    // The bound is inclusive because the table holds one point more than TableSize. No render is
    // requested on the loaded generator, so LoadSettings has to do it.
    for (int i = 0; i <= G::TableSize; ++i)
        ASSERT_EQ(back->table[i], g->table[i]) << i; // same render

    // Saving the switches off again removes what was written.
    g->stepBaseLowest = 1;
    g->hasCustomSample = 0;
    g->halve = 0;
    // The item still holds the first save, so these settings vanish only if SaveSettings deletes
    // them; merely not writing them would leave the old text behind.
    g->SaveSettings(item);
    const std::string again = Dump(item);
    EXPECT_EQ(again.find("StepBaseLowest"), std::string::npos);
    EXPECT_EQ(again.find("CustomSample"), std::string::npos);
    EXPECT_EQ(again.find("Halve"), std::string::npos);
}

TEST(GeneratorStore, LoadingDefaultsAndLimits) {
    ZXmlItem item;
    // Gives an unknown mode, two values beyond their limits and only the last of the 32 step
    // values; nearly everything else is absent.
    LoadText(item, "<Signal Mode=\"other\" Smoothness=\"4\"><Step StepItemCount=\"100\" Item31=\"0.5\"/>"
                   "<Operations Skew=\"0.25\"/></Signal>");
    auto g = std::make_unique<G>();
    // These are set away from what an absent attribute loads as, so the checks below can tell a
    // reset setting from one left alone.
    g->customMorph = 0.7;
    g->phase = 0.3;
    g->hasCustomSample = 1;
    g->customSampleDepth = 1;
    g->LoadSettings(item);
    EXPECT_EQ(g->mode, G::Normal);
    EXPECT_EQ(g->shape, 5);          // kept
    EXPECT_EQ(g->smoothness, 1);     // clamped
    EXPECT_EQ(g->customMorph, 0);    // absent: 0
    EXPECT_EQ(g->stepItemCount, 32); // used within 1..32
    EXPECT_EQ(g->steps[31], 0.5f);
    // A fresh generator has 1 here, so the 0 shows that the load overwrote it.
    EXPECT_EQ(g->steps[0], 0.0f); // an absent step value reads 0
    EXPECT_EQ(g->stepBaseLowest, 1);
    EXPECT_EQ(g->phase, 0);
    EXPECT_EQ(g->skew, 0.25);
    EXPECT_EQ(g->hasCustomSample, 0);
    EXPECT_EQ(g->customSampleDepth, 0);
    // Without an Envelope child the four points of a fresh generator stay, unlike the step values,
    // which are reset.
    EXPECT_EQ(g->envelope.GetPointCount(), 4); // kept

    // A compressed data text that is too short fails the load.
    ZXmlItem bad;
    LoadText(bad, "<Signal><CustomSample Depth=\"1\">789C</CustomSample></Signal>");
    EXPECT_EQ(xmltest::ThrownMessage([&] { g->LoadSettings(bad); }), "Value doesn't have correct format.");
}

TEST(GeneratorStore, HarmonicsMode) {
    auto g = std::make_unique<G>();
    // Differs from the default 5, yet must not reach the text, because Harmonics mode leaves the
    // Normal settings out.
    g->shape = 3;
    g->mode = G::Harmonics;
    g->harmonics.Count = 2;
    g->harmonics.Magnitudes[1] = 0.5f;
    g->harmonics.Phases[1] = 0.25f;
    // Above the signed 64-bit range and with more significant bits than a double holds, so only an
    // unsigned 64-bit path brings it back exactly.
    g->harmonics.Seed = 0xFEDCBA9876543210ull;
    g->harmonics.Noise = 0.125;
    g->UpdateWaveTable();
    ZXmlItem item;
    item.SetName("Signal");
    g->SaveSettings(item);
    const std::string text = Dump(item);
    EXPECT_EQ(text.find("value="), std::string::npos);
    EXPECT_EQ(text.find("Envelope"), std::string::npos);
    EXPECT_EQ(text.find("Step"), std::string::npos);
    // The match runs to the line's end, so an extra attribute after Slope would fail it. Of the
    // post-processing settings only the nonzero Noise is written, while the empty SampleFilePath
    // is written all the same.
    EXPECT_NE(text.find("Harmonics[] Count=2 Fullness=0.5 FundamentalMinimum=0.75 Harmonicity=0.5 "
                        "PostProcess.Noise=0.125 SampleFilePath= SamplePosition=0.2 SampleRatio=1 "
                        "Seed=18364758544493064720 Slope=-0.5\n"),
              std::string::npos)
        << text;

    auto back = std::make_unique<G>();
    // Neither the default 5 nor the saved generator's 3, so a shape taken from anywhere else would
    // be noticed.
    back->shape = 9; // Normal settings stay as they are
    // Replaces the saved index with one that a fresh generator does not have, which proves that it
    // is read in this mode too.
    item.SetAttribute("CurrentPresetIndex", int32_t(4));
    back->LoadSettings(item);
    EXPECT_EQ(back->presets.currentPresetIndex, 4);
    EXPECT_EQ(back->mode, G::Harmonics);
    EXPECT_EQ(back->shape, 9);
    EXPECT_EQ(back->harmonics.Count, 2);
    EXPECT_EQ(back->harmonics.Magnitudes[1], 0.5f);
    EXPECT_EQ(back->harmonics.Phases[1], 0.25f);
    EXPECT_EQ(back->harmonics.Seed, 0xFEDCBA9876543210ull);
    EXPECT_EQ(back->harmonics.Noise, 0.125);
    for (int i = 0; i <= G::TableSize; ++i)
        ASSERT_EQ(back->table[i], g->table[i]) << i;

    // The older form: numbered attributes instead of data children; Count is limited.
    ZXmlItem old;
    // X holds the magnitudes and Y the phases, numbered from 0. X1 is left out on purpose: the
    // earlier load left 0.5 in Magnitudes[1], and loading into the same generator must turn it
    // into 0.
    LoadText(old,
             "<Signal Mode=\"Harmonics\"><Harmonics Count=\"3\" X0=\"0.25\" X2=\"1\" Y2=\"0.5\"/></Signal>");
    back->LoadSettings(old);
    EXPECT_EQ(back->presets.currentPresetIndex, 4); // absent: kept
    EXPECT_EQ(back->harmonics.Magnitudes[0], 0.25f);
    EXPECT_EQ(back->harmonics.Magnitudes[1], 0.0f);
    EXPECT_EQ(back->harmonics.Magnitudes[2], 1.0f);
    EXPECT_EQ(back->harmonics.Phases[2], 0.5f);
    ZXmlItem many;
    LoadText(many, "<Signal Mode=\"Harmonics\"><Harmonics Count=\"9999\"/></Signal>");
    back->LoadSettings(many);
    // 256 is the size of the magnitude and phase arrays, so a larger count would run past their
    // ends.
    EXPECT_EQ(back->harmonics.Count, 256);
}

} // namespace

// The generator as a preset kind: a named preset holds its settings, and loading one renders the
// table again and always counts as a change.
TEST(GeneratorStore, PresetsThroughItsManager) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vandrel-generator-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, so that the preset added
    // below is the one at index 0.
    std::filesystem::remove_all(dir);
    // Has to come before the first preset access, so that the presets go below this directory and
    // not into the user's own data.
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    ZDialogScript::Reset();

    auto g = std::make_unique<G>();
    g->shape = 3;
    g->UpdateWaveTable();
    // Supplies the name in advance, since AddNewPreset asks for one and nobody is there to type
    // it.
    ZDialogScript::AnswerTextPrompt("Saw");
    ASSERT_TRUE(g->presets.AddNewPreset());

    auto back = std::make_unique<G>();
    struct Listener : ZEventTarget {
        void OnChange(ZOnNotifyParams*) { ++count; }
        int32_t count = 0;
    } listener;
    back->presets.changeEvent.AddHandler(&listener, &Listener::OnChange);
    // Making the generator may already have rendered, so the check below compares with this count
    // instead of with zero.
    const int32_t renders = back->updateWaveTableCalls;
    ASSERT_TRUE(back->presets.LoadPresetByIndex(nullptr, 0));
    // Runs the waiting events before the count is read; the load must have raised exactly one
    // change.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(back->shape, 3);
    EXPECT_GT(back->updateWaveTableCalls, renders);
    for (int i = 0; i <= G::TableSize; ++i)
        ASSERT_EQ(back->table[i], g->table[i]) << i;
    // Leaves no scripted answers behind for tests that run later in this process.
    ZDialogScript::Reset();
    std::filesystem::remove_all(dir);
}
