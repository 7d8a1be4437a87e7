#pragma once
// What the analyzer graph tests share: the plug-in's analyzer set up at 48 kHz and fed a signal
// file through its audio side, the curve types, and the gradient the analyzer starts with.

#include <string>

#include "analyzer/advanced/ZAnalyzerAdvancedT.h"
#include "analyzer/graph/ZValueToColor.h"
#include "analyzer/graphs/ZAnalyzerGraphs.h"
#include "analyzer/graphs/ZAnalyzerSonogram.h"
#include "analyzer/graphs/ZFunctionGraphT.h"
#include "io/ZAudioSample.h"

using Analyzer = ZSpectralAnalyzerAdvancedT<float, 1024>;
using Curve = ZFunctionGraphT<Analyzer::GraphStateT<Analyzer::GraphFunctionBase>>;
using StoredCurve = ZFunctionGraphT<Analyzer::GraphStateConstantT>;
using Sonogram = Analyzer::GraphStateT<Analyzer::GraphSonogramBase>;

inline std::string SignalFile(const char* name) {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/analyzer/graphs/data/" + name;
}

// Set up for 48 kHz with a 4096-point FFT and the average in slot 0 on input 1.
struct FedAnalyzer {
    Analyzer analyzer;
    explicit FedAnalyzer(int fftSize = 4096) {
        analyzer.Setup(48000.0, fftSize, 20000);
        Analyzer::InputSettings s;
        s.averageTime = 0.1;
        s.processorEnabled[0] = true;
        analyzer.ConfigureInput(analyzer.GetInput1(), s);
    }
    void Feed(const char* file) {
        ZAudioSample sample;
        sample.LoadWavFile(ZString::Copy8Bit(SignalFile(file).c_str()));
        analyzer.WriteInput(analyzer.GetInput1(), sample.GetData(0), sample.GetFrameCount());
    }
};

// The gradient the advanced analyzer starts with: transparent, half-transparent black, blue,
// green, red.
inline ZValueToColor<5> StartingGradient() {
    ZValueToColor<5> g;
    g.colors[0] = ZColor(0, 0, 0, 0);
    g.colors[1] = ZColor(0, 0, 0, 128);
    g.colors[2] = ZColor(0, 0, 255, 255);
    g.colors[3] = ZColor(0, 255, 0, 255);
    g.colors[4] = ZColor(255, 0, 0, 255);
    return g;
}
