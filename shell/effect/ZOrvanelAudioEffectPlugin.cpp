#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "io/ZXmlItem.h"

ZOrvanelAudioEffectPlugin::ZOrvanelAudioEffectPlugin() : specialEvents(this) {
    defaultEditorMode = 1;
    ZXmlItem root;
    LoadGlobalConfiguration(root);
    SetAutomationCompatibilityMode(ZString::ToInt64(root.GetAttribute("AutomationCompatibilityMode", "1")) !=
                                   0);
}

ZOrvanelAudioEffectPlugin::~ZOrvanelAudioEffectPlugin() = default;

void ZOrvanelAudioEffectPlugin::Initialize(const ZString& product, const ZString& maker,
                                           ZEffectInterfaceFunction function, int32_t editorWidth,
                                           int32_t editorHeight) {
    ZAudioEffectPluginToAudioPluginAdapter::Initialize(product, maker, function, editorWidth, editorHeight);
}

void ZSpecialEventTarget::OnUpsamplingChange(ZOnNotifyParams*) {
    try {
        plugin_->UpdateUpsamplingFactor();
        if (plugin_->editorOpen) plugin_->upsamplingControl.Invalidate();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZSpecialEventTarget::OnUpsamplingChange"));
    }
}
