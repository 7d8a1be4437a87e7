#pragma once
// A compact text of a document tree, so tests compare whole trees in one line.
//
// Paragraph: P<flags>{run,run}; a run is 'text' followed by f<font>, c<colour>, a<alpha>, ci
// and img(kind:value) where they differ from the defaults. Line: HLINE; rectangle: RECT;
// indicator: IND; a block image: IMG(kind:value); row: TR[cell|cell]; cell: TD{items}.

#include <string>

#include "gui/stml/ZSTML.h"

inline std::string StmlUtf8(const ZString& text) {
    ZBuffer bytes = text.ToUTF8();
    std::string out(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
    std::string escaped;
    for (char c : out)
        escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    return escaped;
}

inline std::string StmlDump(const ZSTMLItem* item);

inline std::string StmlDumpItems(const ZSTMLContainer& container) {
    std::string out;
    for (int32_t i = 0; i < container.GetCount(); ++i) {
        if (i) out += ' ';
        out += StmlDump(container.GetItem(i));
    }
    return out;
}

inline std::string StmlDump(const ZSTMLItem* item) {
    if (auto* p = dynamic_cast<const ZSTMLParagraph*>(item)) {
        std::string out = "P" + std::to_string(p->flags) + "{";
        for (size_t i = 0; i < p->runs.size(); ++i) {
            const ZSTMLParagraph::Run& run = p->runs[i];
            if (i) out += ',';
            out += "'" + StmlUtf8(run.text) + "'";
            if (run.font != -1) out += "f" + std::to_string(run.font);
            if (run.color != -1) out += "c" + std::to_string(run.color);
            if (run.alpha != 255) out += "a" + std::to_string(run.alpha);
            if (run.ci) out += "ci";
            if (auto* image = dynamic_cast<const ZSTMLImage*>(run.object.get()))
                out += "img(" + std::to_string(image->sourceKind) + ":" + std::to_string(image->sourceValue) +
                       ")";
        }
        return out + "}";
    }
    if (dynamic_cast<const ZSTMLLine*>(item)) return "HLINE";
    if (dynamic_cast<const ZSTMLRectangle*>(item)) return "RECT";
    if (dynamic_cast<const ZSTMLIndicator*>(item)) return "IND";
    if (auto* image = dynamic_cast<const ZSTMLImage*>(item))
        return "IMG(" + std::to_string(image->sourceKind) + ":" + std::to_string(image->sourceValue) + ")";
    if (auto* row = dynamic_cast<const ZSTMLTableRow*>(item)) {
        std::string out = "TR[";
        for (int32_t i = 0; i < row->GetCellCount(); ++i) {
            if (i) out += '|';
            out += "TD{" + StmlDumpItems(*row->GetCell(i)) + "}";
        }
        return out + "]";
    }
    if (auto* container = dynamic_cast<const ZSTMLContainer*>(item))
        return "C{" + StmlDumpItems(*container) + "}";
    return "?";
}
