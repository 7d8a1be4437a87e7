#pragma once
// What the effect tests share: an effect with a stereo or mono format, a stand-in graph editor
// that counts repaints, and a listener that keeps every analysed frame of the analyzer's first
// input (the exact samples fed, since the frames do not overlap).

#include <cstdint>
#include <vector>

#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"

using TorvaneAnalyzer = ZSpectralAnalyzerAdvancedT<float, 1024>;

namespace effecttest {

// The analyzer's graph editor, counting its repaints.
class CountingView : public TorvaneAnalyzer::CustomGraphEditor {
public:
    CountingView() : TorvaneAnalyzer::CustomGraphEditor(nullptr, nullptr) {}
    void Invalidate() override { ++invalidations; }
    int invalidations = 0;
};

class FrameListener : public TorvaneAnalyzer::Listener {
public:
    void OnSpectrumLine(TorvaneAnalyzer::Input& input) override { frames.push_back(input.GetLevel(0).frame); }
    std::vector<std::vector<float>> frames;
};

// The analyzer on, 1024-point frames without overlap, shown in the stand-in editor; the format
// applies it.
inline void WatchAnalyzer(TorvaneAudioEffectPlugin& effect, CountingView& view, FrameListener& listener,
                          int32_t channels, double rate) {
    effect.analyzer.enabled = 1;
    effect.analyzer.fftSizeIndex = 0;
    effect.analyzer.overlap = 1;
    effect.analyzer.SetGraphEditor(&view);
    effect.SetFormat(channels, rate);
    effect.Update();
    listener.Attach(effect.analyzer.GetInput1());
}

inline void SetReal(TorvaneAudioEffectPlugin& effect, int32_t index, double value, bool ramp = false) {
    ZPluginParameterInfo& d = effect.description.parameters[size_t(index)];
    d.v.real.value = value;
    if (!ramp) d.v.real.reset = value;
}

} // namespace effecttest
