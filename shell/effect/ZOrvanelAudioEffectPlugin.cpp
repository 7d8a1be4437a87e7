#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"

ZOrvanelAudioEffectPlugin::ZOrvanelAudioEffectPlugin() : specialEvents(this) {
    defaultEditorMode = 1;
    ZXmlItem root;
    LoadGlobalConfiguration(root);
    SetAutomationCompatibilityMode(ZString::ToInt64(root.GetAttribute("AutomationCompatibilityMode", "1")) !=
                                   0);
}

ZOrvanelAudioEffectPlugin::~ZOrvanelAudioEffectPlugin() {
    delete effectHost;
    effectHost = nullptr;
    effect = nullptr;
}

void ZOrvanelAudioEffectPlugin::Initialize(const ZString& product, const ZString& maker,
                                           ZEffectInterfaceFunction function, int32_t editorWidth,
                                           int32_t editorHeight) {
    productName = product;
    makerName = maker;
    defaultEditorSize[0] = editorWidth;
    defaultEditorSize[1] = editorHeight;
    ZPluginSystem system;
    ZAudioEffectPluginHost* host = nullptr;
    if (ZAudioEffectPluginHost::Create(&system, function, product, &host) != 0)
        ZThrow(ZTranslate("Error creating plugin."), ZException::General);
    host->system = nullptr; // the system was only for the creation
    SetEffect(host, reinterpret_cast<ZPlugin*>(host->effectHandle));
}

void ZOrvanelAudioEffectPlugin::Store(ZStoreArchive& archive) {
    if (!effectHost || !archive.item) return;
    ZServiceParams params;
    params.pairs[0] = {1, reinterpret_cast<intptr_t>(archive.item)};
    effectHost->Send(archive.IsSaving() ? 11 : 12, &params);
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
