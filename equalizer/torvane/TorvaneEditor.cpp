// The effect's part of the plug-in editor: the analyzer's graph editor carrying the equalizer's
// graphs with its buttons, and the collapsible band panel below it.

#include <algorithm>

#include "analyzer/advanced/ZAnalyzerToolbar.h"
#include "analyzer/advanced/ZFlagSwitchButtonT.h"
#include "controls/ZButton.h"
#include "core/ZTranslate.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/control/ZStyle.h"
#include "gui/layout/ZLayout.h"
#include "values/ZEnumNames.h"

namespace {

const char* const AreasHelp =
    "<name>Areas button</name> displays settings of visual areas, which are useful for "
    "better orientation in the frequency spectrum.";
const char* const AutoListenHelp =
    "<name>Auto-listen button</name> enables auto-listen feature, which temporarily changes the equalizer "
    "shape when dragging a band to let you show what the particular band is actually doing. For example, "
    "when dragging a peak filter, the equalizer disables other bands and changes this one to a band pass "
    "filter, so that you would listen to the frequencies the peak filter is modifying. <p>Also when this is "
    "enabled, you can click anywhere in the field and the equalizer will let you listen to frequencies at "
    "that position. Vertical position controls the band-width. You can also hold shift to get this feature.";
const char* const ResetHelp = "<name>Reset button</name> restores the original equalizer settings.";
const char* const InvertHelp = "<name>Invert button</name> inverts gains of all bands.";

// The band panel: opened, it grows to what the band table's rows take at their present sizes.
// Opened in a shown window, the window's least size is measured again, and a window smaller than
// that grows to it (an embedded editor asks its host), so that the band table does not crush the
// graph.
class BandsPanel : public ZPanel {
public:
    using ZPanel::ZPanel;
    void OnCollapsedChanged() override {
        if (collapsed) return;
        ComputeLayoutSize();
        ZControl* window = GetWindow();
        if (window == this || !window->live) return;
        // Measured without the window sizing itself: the host decides an embedded window's size.
        const bool sizes = window->useDefaultSize;
        window->useDefaultSize = false;
        window->DetectMinimalSizes();
        window->useDefaultSize = sizes;
        const int32_t w = std::max(window->sizeX, window->minSizeX);
        const int32_t h = std::max(window->sizeY, window->minSizeY);
        if (w == window->sizeX && h == window->sizeY) return;
        if (window->embedded)
            window->OnEmbeddedSizeRequest(w, h);
        else
            window->SetSize(w, h);
    }
};

// The graph editor's least client height in the plug-in's editor, and the space between the
// buttons of its top row (added to the style's layout spacing).
constexpr int32_t GraphMinimalHeight = 150;
constexpr int32_t ToolbarSpacing = -2;

} // namespace

void TorvaneAudioEffectPlugin::CreateEditor(intptr_t record) {
    // The record's first field is the container the shell made for the effect's controls.
    auto* const* slot = reinterpret_cast<ZControl* const*>(record);
    if (!slot || !*slot) return;
    BuildEditor(*slot);
}

ZGraphEditor* TorvaneAudioEffectPlugin::BuildEditor(ZControl* container) {
    // The graph editor with the equalizer's graphs, ranges and help over the analyzer's; it takes
    // whatever the band panel leaves of the container.
    auto* graph = analyzer.CreateGraphEditor(container);
    engine.AttachGraphs(*graph);
    graph->leftAxis = &gainAxis;
    container->SetOverlayControl(graph);
    // Below the effect's parameter rows, beside the editor's other rows, the graph has to fit the
    // plug-in's default editor size: it takes whatever the window leaves it from this least height.
    graph->minClientSizeY = GraphMinimalHeight;

    // The buttons along the graph editor's top edge, close together so that the whole row fits
    // the default editor width.
    auto* row = new ZLayoutTop(graph);
    row->layoutSpace = ToolbarSpacing;
    ZButton* areas = CreateButton(graph, ZString("Areas"), ZContentRef(ZTranslate(ZString("Areas")), 24),
                                  ZTranslate(ZString(AreasHelp)));
    areas->layoutRatioX = 0;
    areas->layoutRatioY = 0;
    areas->sizeToMinimum = true;
    areas->onClick.AddHandler(this, &TorvaneAudioEffectPlugin::OnAreasClick);
    auto* listen = new ZFlagSwitchButtonT<uint8_t>(graph, ZString("AutoListen"),
                                                   ZContentRef(ZTranslate(ZString("Auto-listen")), 24),
                                                   &engine.autoListen);
    listen->controlType = ZButton::TypeFlat;
    listen->SetFont(1);
    listen->layoutRatioX = 0;
    listen->layoutRatioY = 0;
    listen->sizeToMinimum = true;
    listen->SetHelp(ZTranslate(ZString(AutoListenHelp)));
    row->AddControl(listen);
    analyzer.CreateToolbar(graph, true, false, true);

    // The band panel along the bottom, collapsed at first; the window's saved state may open it.
    auto* panel = new BandsPanel(container, ZString("editors"), true);
    panel->SetCaption(ZTranslate(ZString("Bands")), 1);
    panel->collapsable = true;
    panel->enableSaveState = true;
    panel->SetCollapsed(true);
    (new ZLayoutBottom(container))->AddControl(panel);
    // The panel is kept with its window's saved state: every control between them passes its
    // children's state on.
    for (ZControl *c = panel, *window = container->GetWindow(); c && c != window; c = c->GetParent()) {
        c->enableSaveState = true;
        if (c->GetParent()) c->GetParent()->saveSubControlState = true;
    }
    CreateBandTable(panel);
    // Open, the panel is as tall as the band table's rows at their sizes in the style.
    panel->useDefaultSize = false;
    if (ZStyle* style = panel->GetStyle())
        for (ZControl* child : panel->GetChildren())
            if (child->useDefaultSize) {
                const ZPoint size = style->GetDefaultSize(child);
                child->SetSize(size.x, size.y);
            }
    panel->ComputeLayoutSize();
    auto* reset =
        new ZCaptionButton(ZTranslate(ZString(ResetHelp)), ZContentRef(ZContentIcon{ZStdIconDefault}, 0));
    reset->name = ZString("Reset");
    reset->onClick.AddHandler(this, &TorvaneAudioEffectPlugin::OnResetBandsClick);
    panel->AddCaptionButton(reset);
    auto* invert =
        new ZCaptionButton(ZTranslate(ZString(InvertHelp)), ZContentRef(ZContentIcon{ZStdIconDiv}, 0));
    invert->name = ZString("Invert");
    invert->onClick.AddHandler(this, &TorvaneAudioEffectPlugin::OnInvertBandsClick);
    panel->AddCaptionButton(invert);

    // The audio and host threads read these under the effect lock.
    {
        ZSynchronizerGuard guard(lockInUse);
        editor = graph;
        editorWindowLock = container->GetLock();
        engine.graphEditor = graph;
        engine.editorControl = graph;
    }
    RefreshAllBandControls();
    return graph;
}

void TorvaneAudioEffectPlugin::OnAreasClick(ZOnClickParams*) {
    engine.ShowAreasEditor();
}

void TorvaneAudioEffectPlugin::OnResetBandsClick(ZOnItemParams<ZCaptionButton*>*) {
    ResetBands();
}

void TorvaneAudioEffectPlugin::OnInvertBandsClick(ZOnItemParams<ZCaptionButton*>*) {
    InvertBands();
}
