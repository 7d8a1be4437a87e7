#pragma once
// The product instance the entry points make with its editor open: a "MultiParameters" container
// for the button row and a panel container, the panel's tree as text, and the multiparameters
// named, grouped and moded by the tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "controls/ZButton.h"
#include "controls/ZColorBox.h"
#include "controls/ZRotator.h"
#include "controls/ZStatic.h"
#include "gui/control/ZPanel.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/multiparameters/ZMultiParameterPanel.h"
#include "tests/gui/WindowKit.h"
#include "tests/shell/effect/StateFixture.h"

namespace multipanel {

using statetest::Text;

struct Named {
    const char* name;
    const char* group;
    int32_t mode;
};

// The tree below the control, one line per control: its kind, its name, for a framed panel its
// caption, for a button "on" while switched; unnamed panels as "row".
inline void Dump(ZControl* control, int32_t depth, std::string& out) {
    for (ZControl* c : control->GetChildren()) {
        std::string line(size_t(depth) * 2, ' ');
        const std::string name = Text(c->GetName());
        const bool serial = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
        if (auto* b = dynamic_cast<ZButton*>(c))
            line += "button " + name + (b->GetSwitched() ? " on" : "");
        else if (dynamic_cast<ZRotator*>(c))
            line += "knob " + name;
        else if (dynamic_cast<ZStatic*>(c))
            line += "static " + name;
        else if (name == "spacer")
            line += "spacer";
        else if (dynamic_cast<ZPanel*>(c))
            line += c->controlType == ZControl::TypePanel
                        ? "group " + Text(c->GetCaption())
                        : (serial || name.empty() ? std::string("row") : "cell " + name);
        else
            line += name;
        out += line + "\n";
        Dump(c, depth + 1, out);
    }
}

class MultiPanelTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        shelltest::UseFreshDataFolder();
        made.reset(ZCreateOrvanelPlugin());
        ASSERT_NE(made, nullptr);
        plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made.get());
        ASSERT_TRUE(plugin->CreateEditor());
        editor = plugin->GetEditor();
        row = new ZPanel(editor, ZString("MultiParameters"), false);
        panel = new ZPanel(editor, ZString("Panel"), false);
        plugin->multiParameterControls.panelContainer = panel;
    }
    void TearDown() override {
        made.reset();
        ZGetMultiParameterUIHooks().multiParameterButton = nullptr;
        ZGetMultiParameterUIHooks().refreshMultiParameterControls = nullptr;
        WindowTest::TearDown();
    }
    ZMultiParameter& Mp(int32_t k) { return plugin->multiParameters[k]; }
    // Names, groups and modes of the four multiparameters.
    void Set(const Named (&all)[4]) {
        for (int32_t k = 0; k < 4; ++k) {
            Mp(k).name = ZString(all[k].name);
            Mp(k).group = ZString(all[k].group);
            Mp(k).mode = all[k].mode;
        }
    }
    std::string PanelTree() {
        std::string out;
        Dump(panel, 0, out);
        return out;
    }

    std::unique_ptr<ZAudioPlugin> made;
    ZOrvanelAudioEffectPlugin* plugin = nullptr;
    ZControl* editor = nullptr;
    ZControl* row = nullptr;
    ZControl* panel = nullptr;
};

} // namespace multipanel
