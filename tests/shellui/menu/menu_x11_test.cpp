// The main menu through the X11 back end under an Xvfb of the test's own, as a user's X server
// shows it over the editor: what another program reads of the menu's window is the headless
// golden picture.

// The framework's headers before the X11 fixture: Xlib's macros would rename their words.
#include <string>

#include "controls/menu/ZMenu.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/menu/ZMainMenu.h"
#include "tests/shell/effect/StateFixture.h"

#include "tests/gui/StyledX11Fixture.h"
#include "tests/gui/X11PixelsDiffering.h"

namespace {

class MainMenuX11 : public StyledX11Fixture<MainMenuX11> {};

void NoContents(ZOrvanelAudioEffectPlugin&) {}

TEST_F(MainMenuX11, TheMenuLooksAsItsHeadlessPicture) {
    ZBitmap golden;
    golden.LoadPNGFile(ZString::Copy8Bit(
        (std::string(VANDREL_SOURCE_DIR) + "/tests/shellui/menu/golden/main_menu.png").c_str()));
    ASSERT_GT(golden.GetWidth(), 0);
    auto saved = ZGetMakerUIHooks().createEditorContents;
    ZGetMakerUIHooks().createEditorContents = &NoContents;
    {
        statetest::Rig<ZOrvanelAudioEffectPlugin> rig;
        ASSERT_TRUE(rig.plugin.CreateEditor());
        rig.plugin.editorMode = 1;
        // The pointer rests outside the menu, so no row follows it.
        XWarpPointer(peer, None, DefaultRootWindow(peer), 0, 0, 0, 0, 1270, 1010);
        XSync(peer, False);
        rig.plugin.ShowMainMenu();
        ZMenu* menu = ZFindMainMenu(rig.plugin);
        ASSERT_NE(menu, nullptr);
        ws->SetRect(menu, {20, 20, 20 + golden.GetWidth() - 1, 20 + golden.GetHeight() - 1});
        menu->PlaceTree();
        menu->Invalidate();
        Pump(300);
        const ::Window xw = ::Window(Win32GetX11Window(static_cast<HWND>(ws->GetNativeHandle(menu))));
        ASSERT_NE(xw, 0u);
        EXPECT_EQ(X11PixelsDiffering(peer, xw, golden), 0);
        menu->Cancel();
        rig.plugin.DestroyEditor();
    }
    ZGetMakerUIHooks().createEditorContents = saved;
}

} // namespace
