#pragma once
// The help texts of the editing controls: titles, descriptions and usage lines written into a
// control's info record ("controlname", "control", one "controlitem" per line, each translated).
//
// Unfinished: the graph editor's and the graphs' own description operations (ZGraphEditor's
// DescribeControl and ZGraph::AddHelpItems) come with the graph editor's owner and call these.

#include <cstdint>

class ZXmlItem;

// "Graph editor" with its description and the zoom lines its zoom flags allow (bit 0 x, bit 1
// y); the graphs' lines follow, written by the caller in drawing order.
void ZDescribeGraphEditor(ZXmlItem& item, uint32_t zoomFlags);
// "Vector editor", its description and its one usage line.
void ZDescribeVectorEditor(ZXmlItem& item);
// "Signal-generator editor" and its description.
void ZDescribeSignalGeneratorEditor(ZXmlItem& item);
// The six lines of an envelope graph.
void ZAddEnvelopeGraphHelpItems(ZXmlItem& item);
// The three lines of the equalizer's band points.
void ZAddPullPointGraphHelpItems(ZXmlItem& item);
// The band points' lines, then the right button's filter-type line.
void ZAddBandGraphHelpItems(ZXmlItem& item);
