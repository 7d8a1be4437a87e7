#pragma once
// The product effect behind a real effect host, its editor built the way the shell builds it: a
// parameter panel in a headless window attached to the host, which sends the effect message 5
// with the panel's editor record.

#include <gtest/gtest.h>

#include <string>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "editors/panel/ZPluginParameters.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "gui/control/ZCaptionButton.h"
#include "plugin/ZPlugin.h"
#include "tests/controls/ControlWindowKit.h"

namespace torvanetest {

inline ZControl* Named(ZControl* control, const std::string& name) {
    if (Ascii(control->GetName()) == name) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = Named(child, name)) return found;
    return nullptr;
}

inline ZCaptionButton* CaptionButton(ZControl* control, const std::string& name) {
    for (ZCaptionButton* b : control->GetCaptionButtonList())
        if (Ascii(b->name) == name) return b;
    return nullptr;
}

// A click of a caption button as the button the style makes for it reports it.
inline void Press(ZCaptionButton* button) {
    ZOnItemParams<ZCaptionButton*> params;
    params.item = button;
    button->onClick.Call(params);
}

class EqualizerEditorTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ASSERT_EQ(ZAudioEffectPluginHost::Create(&system, TorvaneAudioEffectPluginInterface,
                                                 ZString("Vandrel"), &host),
                  0);
        effect = dynamic_cast<TorvaneAudioEffectPlugin*>(reinterpret_cast<ZPlugin*>(host->effectHandle));
        ASSERT_NE(effect, nullptr);
        panel = new ZPluginParameters(window, ZString("MainPluginParameters"), false, false);
        window->SetOverlayControl(panel);
    }
    void TearDown() override {
        // The panel sends message 6 while the effect still lives.
        if (panel) panel->SetPlugin(nullptr);
        ZGlobalEventProcessor.ExecuteEvents();
        delete window;
        window = nullptr;
        delete host;
        host = nullptr;
        ZGlobalEventProcessor.ExecuteEvents();
        ControlWindowTest::TearDown();
    }
    void Open() {
        panel->SetPlugin(host);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    ZControl* User() const { return panel->GetUserContainer(); }
    ZGraphEditor* Graph() const { return dynamic_cast<ZGraphEditor*>(Named(User(), "Graph")); }
    ZControl* Bands() const { return Named(User(), "editors"); }

    ZPluginSystem system;
    ZAudioEffectPluginHost* host = nullptr;
    TorvaneAudioEffectPlugin* effect = nullptr;
    ZPluginParameters* panel = nullptr;
};

} // namespace torvanetest
