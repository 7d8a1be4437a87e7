#pragma once
// The help texts of the editing controls: titles, descriptions and usage lines written into a
// control's info record ("controlname", "control", one "controlitem" per line, each translated).
// The graph editor writes its own lines and then those its graphs hand it (ZGraph::AddHelpItems,
// which collects translated lines: the graphs' helpers below).

#include <cstdint>
#include <vector>

class ZString;
class ZXmlItem;

// "Graph editor" with its description and the zoom lines its zoom flags allow (bit 0 x, bit 1
// y); the graphs' lines follow, written by the caller in drawing order.
void ZDescribeGraphEditor(ZXmlItem& item, uint32_t zoomFlags);
// "Vector editor", its description and its one usage line.
void ZDescribeVectorEditor(ZXmlItem& item);
// "Signal-generator editor" and its description.
void ZDescribeSignalGeneratorEditor(ZXmlItem& item);
// Lines already translated, one "controlitem" each, in order.
void ZAddHelpLines(ZXmlItem& item, const std::vector<ZString>& lines);
// The six lines of an envelope graph.
void ZAddEnvelopeGraphHelpItems(ZXmlItem& item);
void ZAddEnvelopeGraphHelpItems(std::vector<ZString>& lines);
// The three lines of the equalizer's band points.
void ZAddPullPointGraphHelpItems(ZXmlItem& item);
void ZAddPullPointGraphHelpItems(std::vector<ZString>& lines);
// The band points' lines, then the right button's filter-type line.
void ZAddBandGraphHelpItems(ZXmlItem& item);
void ZAddBandGraphHelpItems(std::vector<ZString>& lines);
