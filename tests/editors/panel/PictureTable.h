#pragma once
// The description table of the panel's pictures, in a captioned window of the generated "Silver"
// style: loose controls, then a framed group with an enable switch and a boolean in its caption.

#include <string>

#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/editors/panel/PanelKit.h"

namespace panelkit {

inline void LoadSilver(ZTexturedStyle& style) {
    ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                      ZStdFileStream::OpenRead);
    style.LoadResources(in);
    style.LoadStyle(nullptr);
}

inline const char* const PictureChoices[] = {"Peak", "Shelf", "Notch"};

inline void PictureTable(ZPluginDescription& t, uint8_t* enable) {
    AddReal(t, "Output", "output", -24, 24, 0, 6).format = ZString("{0.1} dB");
    AddReal(t, "Mix", "mix", 0, 100, 100, 75).format = ZString("{0.1} %");
    ZPluginParameterInfo& g = AddGroup(t, "Band", true, enable);
    g.help = ZString("The band.");
    AddBool(t, "Solo", "solo", true, true);
    ZPluginParameterInfo& f = AddReal(t, "Frequency", "frequency", 20, 20000, 1000, 1000);
    f.v.real.scale = ZPluginParameterInfo::ScaleFourth;
    f.format = ZString("{0.1} Hz");
    f.flags |= ZPluginParameterInfo::FlagEmphasised;
    ZPluginParameterInfo& shape = Add(t, ZPluginParameterInfo::KindChoice, "Shape", "shape");
    shape.v.choice = {PictureChoices, 3, 0, 1, 0, 1};
    ZPluginParameterInfo& order = Add(t, ZPluginParameterInfo::KindInt, "Order", "order");
    order.v.integer = {1, 8, 2, 4, 4, 1};
    AddBool(t, "Phase invert", "invert", false);
}

// The window, its panel and the effect, for one editor mode.
struct PictureScene {
    enum : int32_t { Width = 360, Height = 300 };
    explicit PictureScene(int32_t editorMode)
        : mode(editorMode), effect([this](ZPluginDescription& t) { PictureTable(t, &enable); }),
          window(nullptr, ZString("Parameters"), ZString("Parameters")) {
        effect.Table().editorMode = &mode;
        window.SetCaption(ZString("Parameters"), 2);
        window.captionType = 2;
        panel = new ZPluginParameters(&window, ZString("MainPluginParameters"), false, false);
        window.SetOverlayControl(panel);
        panel->SetPlugin(effect.host);
    }
    ~PictureScene() { panel->SetPlugin(nullptr); }
    int32_t mode;
    uint8_t enable = 1;
    EffectHost effect;
    ZWindow window;
    ZPluginParameters* panel = nullptr;
};

} // namespace panelkit
