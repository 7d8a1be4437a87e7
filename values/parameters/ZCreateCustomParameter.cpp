/*
 * Picks the adapter class from the description's kind, then runs one shared sequence that binds,
 * labels and registers the new object.
 */
#include "values/parameters/ZCreateCustomParameter.h"

#include "core/ZException.h"
#include "core/ZTranslate.h"

ParameterBaseCustom* ZCreateCustomParameter(ZAudioPlugin& plugin, ZPluginParameterInfo& d,
                                            const ZString& name, int32_t tag) {
    ParameterBaseCustom* p;
    switch (d.kind) {
    case ZPluginParameterInfo::KindReal:
        p = new ParameterFloatT<ParameterBaseCustom>();
        break;
    case ZPluginParameterInfo::KindInt:
        p = new ParameterIntT<ParameterBaseCustom>();
        break;
    case ZPluginParameterInfo::KindChoice:
        p = new ParameterEnumT<ParameterBaseCustom>();
        break;
    case ZPluginParameterInfo::KindBool:
        p = new ParameterBoolT<ParameterBaseCustom>();
        break;
    default:
        // Thrown before an adapter exists, so neither the plug-in's list nor d has changed.
        ZThrow(ZTranslate(ZString("Invalid plugin parameter type.")));
    }
    // Binding, name and key are set first, so the adapter is already labelled when the plug-in
    // receives it.
    p->Attach(&plugin, &d);
    p->name = name;
    p->sortKey = tag;
    plugin.AddAutomationAdapter(p);
    d.customParameter = p;
    return p;
}
