#include "editors/modulator/ZModulatorButtons.h"

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "editors/modulator/ZModulatorEditorKit.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "values/ZEnumNames.h"

namespace {

// The tag under which the container keeps the row's handlers ('LFOb').
constexpr uint32_t HandlersTag =
    uint32_t('L') | uint32_t('F') << 8 | uint32_t('O') << 16 | uint32_t('b') << 24;

// The handlers of the row, with the shell; each reads the modulator from the sender's tag 0.
class ModulatorButtonHandlers : public ZEventTarget {
public:
    explicit ModulatorButtonHandlers(ZAudioEffectPluginToAudioPluginAdapter& s) : shell(s) {}
    // The row goes with its container: the shell forgets the buttons.
    ~ModulatorButtonHandlers() override {
        for (int32_t i = 0; i < ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount; ++i)
            if (shell.modulatorButtons[i] == buttons[i]) shell.modulatorButtons[i] = nullptr;
    }
    ZControl* buttons[ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount] = {};

    void OnOpen(ZOnClickParams* params) {
        Guarded("ZAudioEffectPluginToAudioPluginAdapter::OpenModulatorEditor",
                [&] { shell.OpenModulatorEditor(IndexOf(params)); });
    }
    void OnLearn(ZOnClickParams* params) {
        Guarded("ZAudioEffectPluginToAudioPluginAdapter::OnModulatorLearnButton", [&] {
            shell.OnModulatorLearnButton(IndexOf(params),
                                         params ? dynamic_cast<ZControl*>(params->sender) : nullptr);
        });
    }
    void OnEnable(ZOnNotifyParams* params) {
        Guarded("ZAudioEffectPluginToAudioPluginAdapter::OnModulatorEnableChanged", [&] {
            const int32_t k = IndexOf(params);
            if (k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount) return;
            auto* box = dynamic_cast<ZCheckBox*>(static_cast<ZControl*>(params->sender));
            if (box) shell.modulators[k].enableSwitch = box->GetCheckState() == 1 ? 1 : 0;
            shell.OnModulatorEnableSwitch(k);
            shell.UpdateModulatorButtons();
        });
    }
    void OnMenu(ZOnClickParams* params) {
        Guarded("ZAudioEffectPluginToAudioPluginAdapter::ShowModulatorsMenu", [&] {
            shell.ShowModulatorsMenu(params ? dynamic_cast<ZControl*>(params->sender) : nullptr);
        });
    }

    ZAudioEffectPluginToAudioPluginAdapter& shell;

private:
    template <class P>
    static int32_t IndexOf(P* params) {
        auto* control = params ? dynamic_cast<ZControl*>(params->sender) : nullptr;
        return control ? int32_t(control->GetSystemData().Lookup(0)) : -1;
    }
    template <class F>
    static void Guarded(const char* where, F&& body) {
        // Opening ends silently on an error; anything else is reported.
        try {
            body();
        } catch (const ZException&) {
        } catch (...) {
            ZReportSystemException(ZString(where));
        }
    }
};

void Tag(ZControl* control, int32_t k) {
    control->GetSystemData().Set(0, 1, k);
}

// The menu button keeps the size of its icon: the editor shares the row's width out among the
// row's buttons anew with every layout, and the menu takes no part in that.
void FitToContents(ZControl* button) {
    button->sizeToMinimum = true;
    button->DetectMinimalSizes();
    button->sizeToMinimum = false;
    button->useDefaultSize = false;
}

// A check box without a caption takes the width of its mark alone: the style frames a check box
// for a caption beside the mark, which would leave the modulator's caption too little room.
void FitToMark(ZControl* box) {
    ZStyle* style = box->GetStyle();
    const int32_t mark = style ? style->GetMetric(ZStyleMetricCheckboxiconsize) : 0;
    box->useDefaultSize = false;
    box->sizeX = (mark > 0 ? mark : 16) + 1; // the mark spans its size and one more pixel
    box->sizeY = mark > 0 ? mark : 16;
}

} // namespace

void ZBuildModulatorButtons(ZAudioEffectPluginToAudioPluginAdapter& shell, ZControl* container) {
    auto* handlers = new ModulatorButtonHandlers(shell);
    container->GetSystemData().Set(HandlersTag, 2,
                                   reinterpret_cast<intptr_t>(static_cast<ZObject*>(handlers)));
    auto* row = new ZLayoutTop(container);
    for (int32_t i = 0; i < ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount; ++i) {
        ZContentRef caption(ZString(), 24);
        caption.Detach().alignment = 1; // left, centred
        auto* button = new ZButton(container, ZString("lfo") + ZString::FromInt64(i), caption);
        button->SetHelp(ZTranslate(
            "<name>Modulator button</name> displays settings of the modulator. It also contains checkbox "
            "which "
            "you can use to enable or disable the modulator. By right clicking the button you get the smart "
            "learn menu: choose <value>Learn</value> and move the parameters the modulator should control. "
            "Learning mode is then stopped by clicking the modulator button."));
        // Only the first modulator's controls are written into the documentation.
        if (i > 0) button->listsHelp = false;
        Tag(button, i);
        button->onClick.AddHandler(handlers, &ModulatorButtonHandlers::OnOpen);
        button->onRightClick.AddHandler(handlers, &ModulatorButtonHandlers::OnLearn);
        row->AddControl(button);
        shell.modulatorButtons[i] = button;
        handlers->buttons[i] = button;

        auto* pencil = new ZButton(button, ZString("Menu"), ZContentRef(ZContentIcon{32}, 0));
        pencil->SetHelp(ZTranslate("<name><img icon=Pencil> button</name> shows <reference>smart "
                                   "learn</reference> menu. You can also use "
                                   "right mouse button. For example choose Learn, move a few parameters and "
                                   "click the modulator button "
                                   "to stop learning."));
        if (i > 0) pencil->listsHelp = false;
        pencil->controlType = 1;
        // As wide as its icon: the caption beside it has the rest.
        pencil->sizeToMinimum = true;
        Tag(pencil, i);
        pencil->onClick.AddHandler(handlers, &ModulatorButtonHandlers::OnLearn);
        pencil->onRightClick.AddHandler(handlers, &ModulatorButtonHandlers::OnLearn);
        (new ZLayoutRight(button))->AddControl(pencil);

        auto* enable = new ZFlagCheckBox(button, ZString("enable") + ZString::FromInt64(i),
                                         ZContentRef(ZString(), 24), &shell.modulators[i].enableSwitch);
        Tag(enable, i);
        enable->layoutRatioX = 0;
        FitToMark(enable);
        enable->layoutRatioY = 100;
        enable->onChange.AddHandler(handlers, &ModulatorButtonHandlers::OnEnable);
        (new ZLayoutLeft(button))->AddControl(enable);
    }
    auto* menu = new ZButton(container, ZString("LFOMenu"), ZContentRef(ZContentIcon{38}, 0));
    menu->layoutRatioX = 0;
    FitToContents(menu);
    menu->SetHelp(
        ZTranslate("<name><img icon=process> button</name> displays additional menu containing features "
                   "for modulator presets and randomization."));
    menu->onClick.AddHandler(handlers, &ModulatorButtonHandlers::OnMenu);
    row->AddControl(menu);

    // The presets of all four modulators together.
    shell.modulatorSet.plugin = &shell;
    for (int32_t i = 0; i < ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount; ++i)
        shell.modulatorSet.modulators[i] = &shell.modulators[i];
    shell.modulatorSet.manager = &shell.modulatorSetPresets;
    shell.modulatorSetPresets.name = ZString("Kelsors");
    shell.modulatorSetPresets.SetOwner(&shell.modulatorSet);
    shell.UpdateModulatorButtons();
}
