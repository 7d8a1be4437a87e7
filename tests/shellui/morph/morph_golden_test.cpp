// The ABCD pad and the active-presets panel of the product instance in the generated "Silver"
// style, painted through their back buffers and compared with the reviewed pictures in golden/.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "shellui/morph/ZABCDEditor.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/HeadlessWindowPicture.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/shell/effect/StateFixture.h"

namespace {

class MorphGolden : public GuiTest {
protected:
    void SetUp() override {
        Win32ResetInput();
        Win32ResetMonitors();
        Win32SetIdleLimitMS(2000);
        LoadStyleFile(style, "Silver.zrf");
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        shelltest::UseFreshDataFolder();
        made.reset(ZCreateOrvanelPlugin());
        ASSERT_NE(made, nullptr);
        plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made.get());
    }
    void TearDown() override {
        made.reset();
        GuiTest::TearDown();
    }
    void Expect(ZControl& window, int32_t width, int32_t height, const char* file) {
        ZBitmap shown;
        ASSERT_TRUE(PaintAndReadWindow(ws, window, width, height, shown));
        ExpectGoldenPicture(shown, std::string(VANDREL_SOURCE_DIR) + "/tests/shellui/morph/golden/" + file,
                            file);
    }
    ZTexturedStyle style;
    std::unique_ptr<ZAudioPlugin> made;
    ZOrvanelAudioEffectPlugin* plugin = nullptr;
};

TEST_F(MorphGolden, TheABCDPadWithTheHandleOffCentre) {
    plugin->presetSlots.current = 4;
    ZOrvanelAudioEffectPlugin::ABCDEditor pad(nullptr, plugin);
    pad.x = 0.3;
    pad.y = 0.65;
    pad.DetectMinimalSizes();
    Expect(pad, 340, 380, "abcd_pad.png");
}

} // namespace
