#include "analyzer/graphs/ZEnvelopeGraph.h"

void ZEnvelopeGraph::Paint(ZGraphEditor&, ZDrawer&) {}
