// The preset window of each managed kind that has one here: it opens over a small presets file
// of its own and lists the rows its kind makes (names, or pictures the same as the kind's row
// builder makes for the preset).

#include "analyzer/advanced/ZAdvancedSettings.h"
#include "analyzer/graphs/ZAreasListBox.h"
#include "analyzer/graphs/ZValueToColorEditor.h"
#include "editors/color/ZColorEditor.h"
#include "graphics/ZBitmap.h"
#include "presets/ZPresetDocument.h"
#include "shell/ZSignalGenerator.h"
#include "shell/effect/ZLFO.h"
#include "tests/presetui/PresetWindowSupport.h"
#include "tests/shell/effect/StateFixture.h"

namespace presetuitest {
namespace {

ZBitmap* PictureOf(const ZContentRef& content) {
    return content.Get() ? dynamic_cast<ZBitmap*>(content.Get()->userObject) : nullptr;
}

class PresetInstances : public PresetTest {
protected:
    void SetUp() override {
        PresetTest::SetUp();
        ZInstallPresetWindows();
    }
    // Opens T's window over the file and checks each row: the names when given, else a picture
    // of the size, pixel for pixel what the kind's builder draws for that preset.
    template <class T>
    void Check(ZPresetManagerT<T>& manager, const std::string& presets, const std::vector<std::string>& names,
               int32_t rows, int32_t width, int32_t height) {
        SCOPED_TRACE(Str(manager.name));
        const std::string file = Str(manager.name);
        WritePresets("<" + file + "presets>" + presets + "</" + file + "presets>", file.c_str());
        typename ZPresetManagerT<T>::PresetWindow window(manager, nullptr);
        EXPECT_EQ(Str(window.GetName()), file + "presets");
        ASSERT_EQ(window.list->GetItemCount(), rows);
        for (int32_t i = 0; i < rows; ++i) {
            const ZContentRef& row = window.list->GetItem(i)->content;
            if (!names.empty()) {
                EXPECT_EQ(Str(row.GetText()), names[size_t(i)]);
                continue;
            }
            EXPECT_TRUE(row.GetText().IsEmpty());
            ZBitmap* shown = PictureOf(row);
            ASSERT_NE(shown, nullptr) << i;
            EXPECT_EQ(shown->GetWidth(), window.StyleScaleX(width));
            EXPECT_EQ(shown->GetHeight(), window.StyleScaleY(height));
            ZContentRef built;
            ASSERT_TRUE(manager.FillPresetContent(
                *static_cast<ZXmlItem*>(window.list->GetItem(i)->userData.data), built, &window));
            ZBitmap* expected = PictureOf(built);
            ASSERT_NE(expected, nullptr);
            for (int32_t y = 0; y < shown->GetHeight(); ++y)
                for (int32_t x = 0; x < shown->GetWidth(); ++x)
                    ASSERT_EQ(shown->GetRow(y)[x], expected->GetRow(y)[x]) << i << ": " << x << "," << y;
        }
    }
};

const char* Named = "<preset name=\"First\"/><preset/><preset name=\"\"/><Directory Name=\"F\"><preset "
                    "name=\"Inner\"/></Directory><preset name=\"Last\"/>";
const std::vector<std::string> NamedRows = {"First", "Unnamed preset", "Last"};

TEST_F(PresetInstances, NameKindsListTheNamesOfTheRootsPresets) {
    ZSignalGenerator generator;
    Check(generator.presets, Named, NamedRows, 3, 0, 0);
    ZLFO modulator;
    Check(modulator.presets, Named, NamedRows, 3, 0, 0);
    ZFrequencyAreasGraph areas;
    ZFrequencyAreasGraph::Editor editor(nullptr, ZString("areas"), areas);
    Check(editor.presets, Named, NamedRows, 3, 0, 0);
    ZSpectralAnalyzerAdvancedT<float, 1024> analyzer;
    ZSpectralAnalyzerAdvancedT<float, 1024>::ZAdvancedSettings settings(ZString("AnalyzerSettings"),
                                                                        &analyzer, true);
    Check(settings.presets, Named, NamedRows, 3, 0, 0);
}

TEST_F(PresetInstances, TheShellsWholePluginAndModulatorSetListNames) {
    const std::string folder = PresetsPath().parent_path().parent_path().string();
    statetest::Rig<ZAudioEffectPluginToAudioPluginAdapter> rig;
    setenv("XDG_DATA_HOME", folder.c_str(), 1); // the rig makes a data folder of its own
    Check(rig.plugin.presetManager, Named, NamedRows, 3, 0, 0);
    rig.plugin.modulatorSetPresets.name = Z("VandrelModulators"); // the shell leaves it unnamed so far
    Check(rig.plugin.modulatorSetPresets, Named, NamedRows, 3, 0, 0);
}

TEST_F(PresetInstances, PictureKindsListEveryPresetAsItsBuilderDrawsIt) {
    ZColorEditor color(nullptr, ZString("color"));
    Check(color.presets,
          "<preset value=\"FF000080\"/><preset/><preset value=\"zz\"/><preset value=\"00FF00\"/>", {}, 4, 48,
          24);
    ZValueToColor<5> gradient;
    ZValueToColor<5>::Editor gradientEditor(nullptr, ZString("gradient"), &gradient);
    Check(gradientEditor.presets, "<preset/><preset Color0=\"00FF00FF\" Color4=\"FF000080\"/>", {}, 2, 200,
          24);
}

} // namespace
} // namespace presetuitest
