#include "analyzer/advanced/ZAnalyzerAdvancedT.h"

// The plug-in's analyzer, instantiated once here.
template class ZSpectralAnalyzerAdvancedT<float, 1024>;
