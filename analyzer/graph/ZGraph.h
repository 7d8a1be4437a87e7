#pragma once
// The base of every curve, marker, overlay and picture shown inside a graph editor. A graph is
// not a control: the editor keeps a list of graphs it does not own and hands them its painting,
// mouse input, cursor queries, layout changes and window state through the virtual operations
// below and the four flag bits of the base.
//
// Order of the editor's calls: Attach when added and after every placement or view change;
// Paint from the last graph to the first (bit 3 in a second pass, bit 2 never: its own overlay
// painter draws it); OnMouse and GetCursor from the first graph to the last, only with bits 0 and
// 1, the first answer winning; Save and Load under "graph{index}" of the editor's state.

#include <cstdint>
#include <vector>

#include "core/ZObject.h"
#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "gui/control/ZSystemEvent.h"

class ZDrawer;
class ZGraphEditor;
class ZXmlItem;

// A 32-bit flag word.
template <int Bits>
class ZFlagManager {
    static_assert(Bits == 32, "flag words are 32 bits");

public:
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    bool TestFlag(uint32_t mask) const { return (flags_ & mask) != 0; }
    void SetFlag(uint32_t mask) { flags_ |= mask; }
    void ClearFlag(uint32_t mask) { flags_ &= ~mask; }
    void SetFlag(uint32_t mask, bool on) { on ? SetFlag(mask) : ClearFlag(mask); }

protected:
    uint32_t flags_ = 0;
};

class ZGraph : public ZObject, public ZFlagManager<32> {
public:
    enum : uint32_t {
        FlagActive = 1,     // takes mouse input and cursor queries
        FlagVisible = 2,    // painted; with FlagActive takes input
        FlagOwnPainter = 4, // painted by its overlay painter, not by the editor's paint pass
        FlagOnTop = 8,      // painted in the editor's second pass
    };
    // The child control of the editor that paints a graph with FlagOwnPainter (made by the
    // editor when the graph is added; the graph does not own it).
    class ZOverlayPainter;

    ZGraph() { flags_ = FlagActive | FlagVisible; }
    ~ZGraph() override = default;

    // The drawing colour: the own colour when its alpha is not 0, else the style colour of the
    // colour index; its alpha times the opacity, limited to 1..255.
    virtual void GetColor(ZColor& result, ZGraphEditor& editor, ZDrawer& drawer);
    // The graph's own ranges, 0..1 on both axes unless a graph has others.
    virtual void GetRanges(double& minimumX, double& maximumX, double& minimumY, double& maximumY);
    virtual void Paint(ZGraphEditor& editor, ZDrawer& drawer) {}
    // Non-zero when the event was used; coordinates relative to the editor control.
    virtual int32_t OnMouse(ZGraphEditor& editor, ZSystemEvent& event) { return 0; }
    // A standard cursor number, or -1 for no opinion.
    virtual int32_t GetCursor(ZGraphEditor& editor, int32_t x, int32_t y, int32_t area) { return -1; }
    virtual void AddHelpItems(std::vector<ZString>& items) {}
    // Recomputes what depends on the editor's graph area and visible range.
    virtual void Attach(ZGraphEditor& editor) {}
    // True when something was written.
    virtual bool Save(ZXmlItem& item) { return false; }
    virtual void Load(ZXmlItem& item) {}

    bool IsActive() const { return (flags_ & (FlagActive | FlagVisible)) == (FlagActive | FlagVisible); }
    bool IsVisible() const { return TestFlag(FlagVisible); }

    ZOverlayPainter* overlayPainter = nullptr;
    int32_t colorIndex = 1;
    ZColor ownColor; // alpha 0: unset
    float opacity = 1.0f;
};

// The colour rule of ZGraph::GetColor for a base colour and an opacity (a non-finite opacity
// counts as 0).
ZColor ZGraphColor(ZColor base, float opacity);
