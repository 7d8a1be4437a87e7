/*
 * Builds a plug-in effect with a fixed description and puts it under the shell adapter, so that
 * tests can compare the host's parameter list as text. FixtureEffect fills the description in its
 * constructor, and FixtureShell hands description and effect to the adapter. The list is made only
 * by Build, so call it before HostList. Shell and effect work on the same effect object, whose
 * members the tests can read directly.
 */
#pragma once
// The effect of the host-list fixtures: a description list with a real, a group header with its
// switch, a real that starts a new group, a hidden boolean and a choice, plus a generator with
// harmonics and an ADSR as special objects.

#include <cstdio>
#include <string>

#include "core/ZBuffer.h"
#include "editors/ZObjectEditors.h"
#include "plugin/ZPlugin.h"
#include "shell/ZSignalGeneratorObject.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/objects/ZADSR.h"

inline std::string Utf8(const ZString& s) {
    // The length is passed explicitly, so the text needs no terminating zero.
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

inline const char* const ModeNames[] = {"Off", "On", "Auto"};

// The description stores addresses of this object's own members, such as bandOn, generator and
// adsr. A copy would still point into the original, so use the effect in place.
class FixtureEffect : public ZPlugin {
public:
    FixtureEffect() {
        ZPluginDescription& d = description;
        d.parameters.resize(5);
        d.parameters[0].SetFloat("Frequency", "Frequency", "", 20, 20000, 1000);
        d.parameters[0].v.real.scale = ZPluginParameterInfo::ScaleFourth;
        d.parameters[1].kind = ZPluginParameterInfo::KindGroup;
        d.parameters[1].name = "Band";
        d.parameters[1].v.group.state = &bandOn;
        d.parameters[2].SetFloat("Gain", "Gain", "", -24, 24, 0);
        d.parameters[2].flags |= ZPluginParameterInfo::FlagNewGroup;
        d.parameters[3].SetBool("Hidden", "Hidden", "", false);
        d.parameters[3].flags &= ~uint32_t(ZPluginParameterInfo::FlagAutomatable);
        d.parameters[4].kind = ZPluginParameterInfo::KindChoice;
        d.parameters[4].name = "Mode";
        d.parameters[4].v.choice.names = ModeNames;
        // The names go in as a bare pointer, so this count must be kept equal to the entries of
        // ModeNames by hand.
        d.parameters[4].v.choice.count = 3;

        d.specials.resize(2);
        d.specials[0].kind = ZPluginSpecialParameterInfo::SignalGeneratorWithHarmonics;
        d.specials[0].name = "Osc";
        d.specials[0].tag = 5;
        d.specials[0].object = &generator;
        d.specials[0].editorPlace = &generatorEditor;
        d.specials[1].kind = ZPluginSpecialParameterInfo::ADSR;
        d.specials[1].name = "Env";
        d.specials[1].object = &adsr;
        d.specials[1].editorPlace = &adsrEditor;
    }
    // Counts calls whatever the index, so repeated changes of one parameter add up.
    void OnParameterChanged(int32_t i) override { ++changes; }

    uint8_t bandOn = 1;
    ZSignalGeneratorObject generator;
    ZSignalGeneratorEditor* generatorEditor = nullptr;
    ZADSR adsr;
    ZADSREditor* adsrEditor = nullptr;
    int32_t changes = 0;
};

// The shell over the fixture effect, its list built as at initialisation.
struct FixtureShell {
    // The mode is set before Build, so InitializeParameters already runs with it.
    explicit FixtureShell(bool compatibilityMode = true) {
        host.description = &effect.description;
        shell.SetEffect(&host, &effect);
        shell.SetAutomationCompatibilityMode(compatibilityMode);
    }
    void Build() { shell.InitializeParameters(); }

    // "index<TAB>identifier<TAB>type<TAB>default", one line per host parameter.
    std::string HostList() {
        std::string out;
        for (int32_t g = 0; g < shell.GetParameterCount(); ++g) {
            char number[40];
            // Seventeen significant digits tell any two doubles apart; the longest such text has
            // 24 characters and fits the buffer.
            std::snprintf(number, sizeof number, "%.17g", shell.GetParameterDefaultValue(g));
            out += std::to_string(g) + "\t" + Utf8(shell.GetParameterID(g)) + "\t" +
                   std::to_string(shell.GetParameterType(g)) + "\t" + number + "\n";
        }
        return out;
    }

    FixtureEffect effect;
    ZAudioEffectPluginHost host;
    // Declared last and so destroyed first, while the effect and host it was given still exist.
    ZAudioEffectPluginToAudioPluginAdapter shell;
};
