#include "analyzer/ZAnalyzerT.h"

// The plug-in's analyzer, instantiated once here.
template class ZSpectralAnalyzerT<float, 1024>;
