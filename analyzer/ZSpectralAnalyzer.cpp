#include "analyzer/ZSpectralAnalyzerAdvancedT.h"
#include "analyzer/ZSpectralAnalyzerT.h"

// The plug-in's analyzer, instantiated once here.
template class ZSpectralAnalyzerT<float, 1024>;
template class ZSpectralAnalyzerAdvancedT<float, 1024>;
