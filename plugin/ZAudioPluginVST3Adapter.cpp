#include "plugin/ZAudioPluginVST3Adapter.h"

#include "core/ZException.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginInstances.h"

using namespace Vst3;

ZAudioPluginVST3Adapter::ZAudioPluginVST3Adapter(ZAudioPlugin* plugin) : plugin_(plugin) {
    if (plugin_) plugin_->SetHostAdapter(this);
}

ZAudioPluginVST3Adapter::~ZAudioPluginVST3Adapter() {
    try {
        delete plugin_;
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZAudioPluginVST3Adapter::~ZAudioPluginVST3Adapter");
    }
    plugin_ = nullptr;
    if (counted_) ZUncountPluginInstance(ZPluginInstanceKind::Vst3);
}

tresult ZAudioPluginVST3Adapter::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid.Is(iid) || IPluginBase::iid.Is(iid) || IComponent::iid.Is(iid)) {
        *obj = static_cast<IComponent*>(this);
    } else if (IAudioProcessor::iid.Is(iid)) {
        *obj = static_cast<IAudioProcessor*>(this);
    } else {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 ZAudioPluginVST3Adapter::addRef() {
    return ++references_;
}

uint32 ZAudioPluginVST3Adapter::release() {
    uint32 left = --references_;
    if (left == 0) delete this;
    return left;
}

tresult ZAudioPluginVST3Adapter::initialize(FUnknown*) {
    if (!plugin_) return kNotInitialized;
    if (!counted_) {
        ZSynchronizerGuard guard(&ZPluginInstanceLock(), -1);
        ZEnsurePluginModule();
        counted_ = true;
        ZCountPluginInstance(ZPluginInstanceKind::Vst3);
    }
    return kResultOk;
}

tresult ZAudioPluginVST3Adapter::terminate() {
    return kResultOk;
}
