// The ABCD pad and the active-presets panel of the product instance in the generated "Silver"
// style, painted through their back buffers and compared with the reviewed pictures in golden/.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "io/ZMemoryStream.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shellui/morph/ZABCDEditor.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/shellui/morph/SilverProductTest.h"

namespace {

class MorphGolden : public SilverProductTest {
protected:
    void Expect(ZControl& window, int32_t width, int32_t height, const char* file) {
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(ws, window, width, height, shown));
        ExpectGoldenPicture(shown, std::string(VANDREL_SOURCE_DIR) + "/tests/shellui/morph/golden/" + file,
                            file);
    }
};

TEST_F(MorphGolden, TheABCDPadWithTheHandleOffCentre) {
    plugin->presetSlots.current = 4;
    ZOrvanelAudioEffectPlugin::ABCDEditor pad(nullptr, plugin);
    pad.x = 0.3;
    pad.y = 0.65;
    pad.DetectMinimalSizes();
    Expect(pad, 340, 380, "abcd_pad.png");
}

TEST_F(MorphGolden, TheActivePresetsPanelWithGainReduction) {
    ZXmlItem state;
    state.SetName("settings");
    plugin->StoreSettings(state, true);
    ZMemoryStream stream;
    state.WriteToStream(stream, false);
    const ZString hex = stream.ReadAllAsHex(true);
    for (const char* name : {"Warm", "Bright", "Wide"})
        plugin->activePresetList.Add(ZString(name), hex);
    plugin->activePresets.current = 1;
    plugin->reportsChannelValues = true;
    plugin->hostChannelsPerBus = 2; // a stereo host
    ASSERT_TRUE(plugin->CreateEditor());
    ZControl* editor = plugin->GetEditor();
    ASSERT_NE(plugin->BuildActivePresetsPanel(), nullptr);
    // The editor at the size a host gives it.
    editor->minClientSizeX = 600;
    editor->minClientSizeY = 260;
    DetectSizes(editor);
    editor->DetectMinimalSizes();
    Expect(*editor, std::max(600, editor->minSizeX), std::max(260, editor->minSizeY),
           "active_presets_panel.png");
}

} // namespace
