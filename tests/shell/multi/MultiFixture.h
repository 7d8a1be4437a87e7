#pragma once
// A shell around an effect with four plain parameters "A" to "D" (0..1) and a frequency
// "Freq" (20 Hz to 20 kHz, shown in Hz), its host parameter list built as at initialisation.
// MultiShellT takes a shell class derived from the plug-in's for tests that replace its
// operations.

#include <string>

#include "core/ZBuffer.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "plugin/ZPlugin.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "values/ZParameterText.h"

namespace multitest {

inline std::string Utf8(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

class PlainEffect : public ZPlugin {
public:
    PlainEffect() {
        ZPluginDescription& d = description;
        d.parameters.resize(5);
        const char* names[4] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i)
            d.parameters[i].SetFloat(names[i], names[i], "", 0, 1, 0.5);
        d.parameters[4].SetFloat("Freq", "Freq", "", 20, 20000, 1000, "", &ZParameterTextFrequency);
    }
    double Value(int i) const { return description.parameters[i].v.real.value; }
};

template <class Shell = ZAudioEffectPluginToAudioPluginAdapter>
struct MultiShellT {
    MultiShellT() {
        ZGetMultiParameterUIHooks() = ZMultiParameterUIHooks();
        host.description = &effect.description;
        // Messages reach the effect, so that the whole state holds its parameters.
        host.interfaceFunction = [](intptr_t handle, int32_t message, ZServiceParams* params) -> intptr_t {
            return handle ? reinterpret_cast<ZPlugin*>(handle)->HandleMessage(message, params) : 0;
        };
        host.effectHandle = reinterpret_cast<intptr_t>(&effect);
        shell.SetEffect(&host, &effect);
        shell.InitializeParameters();
        for (ZMultiParameter& mp : shell.multiParameters)
            mp.sampleRate = 1024; // with 1 s, blocks of 128 move a glide by exactly 1/8
    }
    ~MultiShellT() { ZGetMultiParameterUIHooks() = ZMultiParameterUIHooks(); }

    int32_t Index(const char* id) { return shell.FindParameterByID(ZString(id)); }
    // Binds row r of multiparameter k (adding rows as needed) to parameter id, enabled.
    ZMultiParameter::Row& Target(int32_t k, int32_t r, const char* id) {
        ZMultiParameter& mp = shell.multiParameters[k];
        while (mp.rows.GetCount() <= r)
            mp.Add(new ZMultiParameter::Row());
        ZMultiParameter::Row& row = *mp.rows[r];
        row.Bind(Index(id), shell);
        row.parameterEnabled = true;
        return row;
    }
    // The XML text of an item, compact.
    static std::string Text(const ZXmlItem& item) {
        ZMemoryStream stream;
        item.WriteToStream(stream, true);
        return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
    }

    PlainEffect effect;
    ZAudioEffectPluginHost host;
    Shell shell;
};

using MultiShell = MultiShellT<>;

} // namespace multitest
