#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

#include "core/ZException.h"

void ZSpecialEventTarget::OnUpsamplingChange(ZOnNotifyParams*) {
    try {
        plugin_->UpdateUpsamplingFactor();
        if (plugin_->editorOpen) plugin_->upsamplingControl.Invalidate();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZSpecialEventTarget::OnUpsamplingChange"));
    }
}
