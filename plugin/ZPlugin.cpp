#include "plugin/ZPlugin.h"

#include <cmath>

ZPlugin::ZPlugin() : lockInUse(&effectLock) {}

ZPlugin::~ZPlugin() = default;

ZPlugin* ZPlugin::SetHost(intptr_t handle, ZPluginHostCallback callback) {
    hostHandle = handle;
    hostCallback = callback;
    return this;
}

void ZPlugin::ResetSmoothing() {
    for (ZPluginParameterInfo& d : description.parameters)
        if (d.kind == ZPluginParameterInfo::KindReal) d.v.real.reset = d.v.real.value;
}

int32_t ZPlugin::Randomize(double amount) {
    for (ZPluginParameterInfo& d : description.parameters)
        ZPluginParameterInfo::Randomize(d, false, amount);
    if (std::fabs(amount - 1) < 1e-50) RandomizePresetParameters();
    Update();
    return 0;
}

void ZPlugin::UpdateIfNeeded() {
    if (!IsUpdateNeeded()) return;
    Update();
    description.flags[1] &= uint8_t(~ZPluginDescription::UpdateNeeded);
}

intptr_t ZPlugin::HandleMessage(int32_t message, ZServiceParams* params) {
    const auto arg = [&](int k) { return params ? params->pairs[k].pointer : intptr_t(0); };
    switch (message) {
    case 0:
        return reinterpret_cast<intptr_t>(SetHost(arg(0), reinterpret_cast<ZPluginHostCallback>(arg(1))));
    case 2:
        return reinterpret_cast<intptr_t>(&description);
    case 3:
        Setup();
        return 0;
    case 4: {
        const intptr_t d = arg(0);
        OnParameterChanged(int32_t(d));
        if (d < 0 || d >= intptr_t(description.parameters.size()) ||
            description.parameters[size_t(d)].HasFlag(ZPluginParameterInfo::FlagUpdateEffect))
            Update();
        return 0;
    }
    case 13:
        OnMessage13();
        return 0;
    case 14:
        return OnMessage14(arg(0));
    case 15:
        return arg(0) ? Randomize(*reinterpret_cast<const double*>(arg(0))) : -1;
    case 20:
        return OnMessage20(arg(0), arg(1));
    default:
        return -1;
    }
}

ZPluginHost::~ZPluginHost() {
    if (ownsEffect && effectHandle && effectHandle != -1) delete reinterpret_cast<ZPlugin*>(effectHandle);
}

intptr_t ZPluginHost::HandleEffectMessage(int32_t message, ZServiceParams* params) {
    switch (message) {
    case 0:
        return OnHostMessage0(params ? params->pairs[0].pointer : 0);
    case 3:
        if (notification3) notification3(this, params ? int32_t(params->pairs[0].pointer) : 0);
        return 0;
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
        if (notifications[message - 1]) notifications[message - 1](this);
        return 0;
    default:
        return -1;
    }
}

bool ZPluginHost::Attach(ZPluginHostCallback callback) {
    if (!interfaceFunction) {
        effectHandle = -1;
        return false;
    }
    ZServiceParams params;
    params.pairs[0] = {1, reinterpret_cast<intptr_t>(this)};
    params.pairs[1] = {1, reinterpret_cast<intptr_t>(callback)};
    effectHandle = interfaceFunction(effectHandle, 0, &params);
    return effectHandle == 0;
}

intptr_t ZPluginHost::Send(int32_t message, ZServiceParams* params) {
    if (!interfaceFunction) return -1;
    return interfaceFunction(effectHandle, message, params);
}

intptr_t ZAudioEffectPluginHost::HostCallback(intptr_t hostHandle, int32_t message, ZServiceParams* params) {
    auto* host = reinterpret_cast<ZPluginHost*>(hostHandle);
    return host ? host->HandleEffectMessage(message, params) : -1;
}

int32_t ZAudioEffectPluginHost::Create(ZPluginSystem* system, ZEffectInterfaceFunction function, const ZString& name,
                                       ZAudioEffectPluginHost** out) {
    if (!function) return 4;
    auto* host = new ZAudioEffectPluginHost;
    host->interfaceFunction = function;
    host->ownsEffect = system != nullptr;
    if (host->Attach()) {
        delete host;
        return 5;
    }
    ZServiceParams params;
    intptr_t description = host->Send(2, &params);
    if (!description || description == -1) {
        delete host;
        return 6;
    }
    host->description = reinterpret_cast<ZPluginDescription*>(description);
    host->PrepareHost();
    ZServiceParams setup;
    host->Send(3, &setup);
    host->system = system;
    host->name = name;
    if (out) *out = host;
    return 0;
}
