// The product's editor as a VST 2.4 host gets it, drawn by the headless window system in the test
// process: the golden pictures that the X11 host test (x11_editor_test.cpp) compares the
// embedded editor's screen with. No audio runs; the style, the state and the size are the
// defaults of a fresh data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "apps/plugin/Module.h"
#include "apps/plugin/ZBuiltinResources.h"
#include "apps/plugin/entries/ZPluginEntries.h"
#include "apps/plugin/entries/ZPluginStyle.h"
#include "apps/plugin/entries/ZPluginUserInterface.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "core/module/ZStyleResources.h"
#include "graphics/ZBitmap.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "plugin/ZAudioPluginEditor.h"
#include "plugin/ZAudioPluginVSTAdapter.h"
#include "tests/gui/support/GoldenPicture.h"
#include "tests/host/EditorStyles.h"
#include "tests/support/TempPattern.h"

namespace {

intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : opcode == audioMasterSizeWindow ? 1 : 0;
}

intptr_t Call(AEffect* e, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
    return e->dispatcher(e, opcode, index, value, ptr, 0);
}

std::string Golden(const char* name) {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/host/golden/" + name;
}

} // namespace

TEST(EditorPicture, TheEditorAtItsDefaultSizeAndResized) {
    unsetenv("DISPLAY");
    std::string folderPattern = TempPattern("vandrel-picture-XXXXXX");
    char* folder = folderPattern.data();
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_DATA_HOME", folder, 1);
    ASSERT_TRUE(InstallEditorStyles(folder));
    // What the library's start-up registers: the module factory and the built-in images.
    ZRegisterGlobalResourceBlob(ZBuiltinResourceBlock, ZBuiltinResourceBlockSize);
    ZSetModuleFactory(ZCreatePluginModule);
    ZInstallPluginStyleHook();
    // What the library installs at load: the real editor.
    ZInstallPluginUserInterface();
    AEffect* e = ZVst2PluginMain(Host);
    ASSERT_NE(e, nullptr);
    auto* adapter = static_cast<Vst2::ZAudioPluginVSTAdapter*>(static_cast<AudioEffect*>(e->object));
    ZAudioPlugin* plugin = adapter->GetPlugin();
    plugin->SetDefaultEditorSize(600, 580);
    ERect* rect = nullptr;
    ASSERT_EQ(Call(e, effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right, 600);
    EXPECT_EQ(rect->bottom, 580);
    // Embedded as in a host's window.
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"PictureHost";
    RegisterClassExW(&wc);
    HWND host = CreateWindowExW(0, u"PictureHost", u"host", WS_POPUP, 0, 0, 800, 700, nullptr, nullptr,
                                nullptr, nullptr);
    ShowWindow(host, SW_SHOWNORMAL);
    ASSERT_EQ(Call(e, effEditOpen, 0, 0, host), 1);
    for (int i = 0; i < 5; ++i)
        Call(e, effEditIdle);
    ZWindowSystemMSWindows* ws = ZWindows::GetLiveRoot()->GetWindowSystem();
    ZBitmap picture;
    ASSERT_TRUE(ws->CaptureWindowImage(plugin->GetEditor(), picture));
    ASSERT_EQ(picture.GetWidth(), 600);
    ASSERT_EQ(picture.GetHeight(), 580);
    ExpectGoldenPicture(picture, Golden("editor_600x580.png"), "editor_600x580.png");

    ASSERT_TRUE(plugin->ResizeEditor(700, 640));
    for (int i = 0; i < 5; ++i)
        Call(e, effEditIdle);
    ZBitmap resized;
    ASSERT_TRUE(ws->CaptureWindowImage(plugin->GetEditor(), resized));
    ASSERT_EQ(resized.GetWidth(), 700);
    ASSERT_EQ(resized.GetHeight(), 640);
    ExpectGoldenPicture(resized, Golden("editor_700x640.png"), "editor_700x640.png");

    Call(e, effEditClose);
    Call(e, effClose);
    DestroyWindow(host);
    ZDestroyModuleInstance();
    ZFile::DeleteTree(ZString(folder), false);
}
