/*
 * Fills XML items and string lists with translated help text for several editors and graphs. A
 * description sets a name and a summary as attributes and may add usage lines as "controlitem"
 * children. The graph help is written once, as functions that append to a vector, and the XML
 * versions run those and copy the result. Text is translated exactly once, when it enters an item
 * or a vector, so later steps must pass it on as it is.
 */
#include "editors/widgets/ZEditingHelpTexts.h"

#include <initializer_list>
#include <vector>

#include "core/ZString.h"
#include "core/ZTranslate.h"
#include "io/ZXmlItem.h"

namespace {

// Only the text is translated; the attribute name is a fixed key.
void Set(ZXmlItem& item, const char* name, const char* text) {
    item.SetAttribute(ZString(name), ZTranslate(ZString(text)));
}

// Each entry becomes its own child, in list order, and existing children stay because lines are
// only added.
void Lines(ZXmlItem& item, std::initializer_list<const char*> lines) {
    for (const char* line : lines)
        item.AddSubItem(ZString("controlitem"))->SetText(ZTranslate(ZString(line)));
}

// Same lines for a caller that gathers them first. The strings stored here are already translated.
void Lines(std::vector<ZString>& out, std::initializer_list<const char*> lines) {
    for (const char* line : lines)
        out.push_back(ZTranslate(ZString(line)));
}

// These constants hold the untranslated text. Translation happens in Lines on each use, not when
// the constants are initialised.
const char* const ZoomersLine =
    "<control>Zoomers</control> below and on the right control zoom and position of the view.";
const char* const WheelLine = "<control>Mouse wheel</control> zooms in or out. Alternatively you can zoom in "
                              "using <control>Alt + right "
                              "button double click</control> and out using <control>Alt + left button double "
                              "click</control>. You can also "
                              "use keyboard <control>numbers 0 to 9</control> to quickly set zoom level.";
const char* const RectangleLine = "<control>Drag a rectangle using the left mouse button while holding "
                                  "Alt</control> zooms into the selected rectangle if possible.";
const char* const ScrollLine =
    "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to "
    "scroll the view. This is not possible when zoomed all the way out.";

} // namespace

void ZDescribeGraphEditor(ZXmlItem& item, uint32_t zoomFlags) {
    Set(item, "controlname", "Graph editor");
    Set(item, "control", "Graph editor will show and edit one or more graphs.");
    // Bit 0 stands for zooming in x and bit 1 for y. A value of 1 or 2 adds only the zoomers line,
    // 3 adds all four lines, and 0 leaves just the name and summary.
    const bool x = (zoomFlags & 1) != 0, y = (zoomFlags & 2) != 0;
    if (x || y) Lines(item, {ZoomersLine});
    if (x && y) Lines(item, {WheelLine, RectangleLine, ScrollLine});
}

void ZDescribeVectorEditor(ZXmlItem& item) {
    Set(item, "controlname", "Vector editor");
    Set(item, "control", "Vector editor is a simple control used to specify a 2D vector.");
    Lines(item, {"<control>Click/drag using left mouse button</control> to set the vector direction."});
}

void ZDescribeSignalGeneratorEditor(ZXmlItem& item) {
    Set(item, "controlname", "Signal-generator editor");
    // The adjacent literals join into one string, which is looked up for translation as a whole.
    // Changing any piece, even a space at a break, changes the text that is looked up.
    Set(item, "control",
        "Signal-generator is an incredible way to select a custom shape. There are several predefined "
        "shapes, "
        "which you can choose by clicking on them. The main shape tracker combines adjacent signals, so you "
        "can "
        "get anything between them. You can also draw custom shapes using envelopes, build a sequence of "
        "steps "
        "using the step sequencer, smooth the result, and apply the advanced transformations and harmonics "
        "to "
        "get exactly the shape you need.");
}

void ZAddEnvelopeGraphHelpItems(std::vector<ZString>& lines) {
    // Six help lines, separated by the commas; literals without a comma between them belong to the
    // same line. A dropped comma would still compile and would silently merge two entries, and a
    // dropped space at the end of a piece would run two words together.
    Lines(lines,
          {"<control>Left mouse button</control> can be used to select points. Drag a <i>point</i> (or the "
           "selection) to move it, drag a <i>curvature circle</i> to change the tension of a segment, drag a "
           "<i>line</i> to move both of its edge points, or drag a <i>smoothing controller</i> to change its "
           "size. "
           "Hold <control>Shift</control> to drag more accurately. Hold <control>Ctrl</control> to create a "
           "new "
           "point and remove any points above or below.",
           "<control>Left mouse button double click</control> can be used to create a new point. Double "
           "click on "
           "a <i>point</i> removes it, on a <i>curvature circle</i> sets zero tension and on a <i>smoothing "
           "controller</i> sets zero size.",
           "<control>Right mouse button</control> shows a context menu relevant to object under the cursor "
           "or the "
           "entire selection. Hold <control>Ctrl</control> to create or remove any points above or below.",
           "<control>Middle mouse button</control> drag creates a new point and removes any points above or "
           "below. It is equal to holding Ctrl and dragging using left mouse button.",
           "<control>Mouse wheel</control> over a point modifies its smoothing controller. If the point is "
           "selected, the entire selection is modified.",
           "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected "
           "points."});
}

// Appends three lines after whatever the vector already holds. ZAddBandGraphHelpItems builds on
// them, so a change here shows up in the band help too.
void ZAddPullPointGraphHelpItems(std::vector<ZString>& lines) {
    Lines(lines,
          {"<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. "
           "Hold <control>Ctrl</control> for more accuracy. Hold <control>Shift</control> to keep X "
           "coordinate and move just with Y. Hold <control>Alt</control> to keep Y coordinate and move "
           "just with X.",
           "<control>Left mouse button double-click</control> enables or disables the point.",
           "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for "
           "more accuracy."});
}

void ZAddBandGraphHelpItems(std::vector<ZString>& lines) {
    // The shared point lines come first and the band's own line is appended last, which makes four
    // lines in all.
    ZAddPullPointGraphHelpItems(lines);
    Lines(lines, {"<control>Right mouse button</control> can be used to change filter type of a band."});
}

// Expects lines that are already translated and writes them unchanged. Calling ZTranslate here
// would look up text that has already been through it.
void ZAddHelpLines(ZXmlItem& item, const std::vector<ZString>& lines) {
    for (const ZString& line : lines)
        item.AddSubItem(ZString("controlitem"))->SetText(line);
}

namespace {
// Collects the lines in a temporary vector and then copies them into the item, so each XML version
// gives the same lines in the same order as its vector version.
template <class Add>
void AddThrough(ZXmlItem& item, Add add) {
    std::vector<ZString> lines;
    add(lines);
    ZAddHelpLines(item, lines);
}
} // namespace

void ZAddEnvelopeGraphHelpItems(ZXmlItem& item) {
    // The lambda is needed because the function name is overloaded, and a bare name would not let
    // the compiler deduce Add. Its vector parameter selects the vector version, so this function
    // does not call itself.
    AddThrough(item, [](std::vector<ZString>& l) { ZAddEnvelopeGraphHelpItems(l); });
}
void ZAddPullPointGraphHelpItems(ZXmlItem& item) {
    AddThrough(item, [](std::vector<ZString>& l) { ZAddPullPointGraphHelpItems(l); });
}
void ZAddBandGraphHelpItems(ZXmlItem& item) {
    // The vector version already includes the point lines, so they must not be added to the item
    // separately.
    AddThrough(item, [](std::vector<ZString>& l) { ZAddBandGraphHelpItems(l); });
}
