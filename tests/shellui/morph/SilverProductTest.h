#pragma once
// The product instance the entry points make, on a fresh data folder, with a headless root drawn
// in the generated "Silver" style: the ground of the shell panels' golden pictures.

#include <gtest/gtest.h>

#include <memory>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/StyleFile.h"
#include "tests/gui/WindowKit.h"
#include "tests/shell/effect/StateFixture.h"

class SilverProductTest : public GuiTest {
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
    static void DetectSizes(ZControl* control) {
        control->autoDetectMinimalSize = true;
        for (ZControl* child : control->GetChildren())
            DetectSizes(child);
    }
    ZTexturedStyle style;
    std::unique_ptr<ZAudioPlugin> made;
    ZOrvanelAudioEffectPlugin* plugin = nullptr;
};
