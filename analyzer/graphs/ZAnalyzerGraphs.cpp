/*
 * Instantiates the graph templates for float samples and 1024 points. The header declares the
 * base, release and function classes extern for these arguments, so code including it relies on
 * the definitions here; other arguments are instantiated where used.
 */
#include "analyzer/graphs/ZAnalyzerGraphs.h"

#include "analyzer/graphs/ZAnalyzerSonogram.h"
#include "analyzer/graphs/ZFunctionGraphT.h"

// The plug-in's analyzer graphs, made once here.
template class ZAnalyzerGraphBaseT<float, 1024>;
template class ZAnalyzerGraphBaseWithReleaseT<float, 1024>;
template class ZAnalyzerGraphFunctionBaseT<float, 1024>;
template class ZAnalyzerGraphStateT<float, 1024, ZAnalyzerGraphFunctionBaseT<float, 1024>>;
template class ZAnalyzerGraphStateConstantT<float, 1024>;
template class ZAnalyzerGraphSonogramBaseT<float, 1024>;
template class ZAnalyzerGraphStateT<float, 1024, ZAnalyzerGraphSonogramBaseT<float, 1024>>;
template class ZFunctionGraphT<ZAnalyzerGraphStateT<float, 1024, ZAnalyzerGraphFunctionBaseT<float, 1024>>>;
template class ZFunctionGraphT<ZAnalyzerGraphStateConstantT<float, 1024>>;
