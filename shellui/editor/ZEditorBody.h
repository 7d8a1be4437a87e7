#pragma once
// The shell's main parameter panel ("MainPluginParameters"): the generic parameter panel over the
// wrapped effect, knowing the shell, its multiparameters and the effect's description.

#include "editors/panel/ZPluginParameters.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

class ZAudioEffectPluginToAudioPluginAdapter::PluginParametersExt : public ZPluginParameters {
public:
    // Unframed, without a scroller of its own.
    PluginParametersExt(ZControl* parent, ZAudioEffectPluginToAudioPluginAdapter& shell);
    // The host hears every parameter of the edited description's host parameter object; a
    // description without one sends nothing.
    void OnParameterEdited(int32_t index) override;

    ZAudioEffectPluginToAudioPluginAdapter* shell;
    ZAudioEffectPluginToAudioPluginAdapter::ZMultiParameter* multiParameters;
    // The wrapped effect's description, set once the effect is attached (null before).
    ZPluginDescription* description = nullptr;
};

// The tag under which the editor window keeps the record of its body and header ('EdBH', owned;
// replaced at every build).
constexpr uint32_t ZEditorRecordTag =
    uint32_t('E') | uint32_t('d') << 8 | uint32_t('B') << 16 | uint32_t('H') << 24;
