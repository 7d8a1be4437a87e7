// A spectrum on the clipboard, pasted as the analyzer's comparison paste reads it.

#include <cmath>
#include <cstdlib>

#include "analyzer/advanced/ZAnalyzerAdvancedT.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Analyzer = ZSpectralAnalyzerAdvancedT<float, 1024>;
    fuzz::OnClipboard("BrisennResults", data, size);
    static float values[1024];
    fuzz::Quietly([&] { Analyzer::PasteSpectrumFromClipboard(values); });
    for (float v : values)
        if (!std::isfinite(v) || v < 0) std::abort();
    return 0;
}
