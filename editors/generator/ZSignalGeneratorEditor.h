#pragma once
// The signal generator editor: the control that edits one signal generator on two pages, chosen
// by the generator's mode. The shape page morphs between the sixteen built-in shapes and mixes in
// the custom shape, the step sequence and smoothing, above a live picture of the result; the
// harmonics page draws up to 256 harmonics' magnitudes and phases as bars. A strip at the left
// switches the pages and converts the shape into harmonics. From here the user opens the custom
// shape's envelope editor, the step sequencer, the advanced window and the harmonics generator
// window, and gets a menu of shapes and preset commands on the picture.
//
// Every edit is live and announced twice: by PostChange for the owner and by the editor's own
// events, which the host parameters of the generator hear so that edits reach the host as
// automation.

#include <cstdint>
#include <memory>

#include "analyzer/graph/ZAxisRenderer.h"
#include "analyzer/graphs/ZBarGraph.h"
#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "gui/ZControl.h"
#include "values/ZBoundValue.h"
#include "values/ZValueUnits.h"

class ZButton;
class ZEnvelopeEditor;
class ZGraphEditor;
class ZMenu;
class ZPanel;
class ZSignalGenerator;
class ZSignalGeneratorViewer;
struct ZOnMenuParams;

class ZSignalGeneratorEditor : public ZControl {
public:
    using ZNotifyEvent = ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals>;
    using ZItemEvent = ZEvent<ZOnItemParams<int32_t>, ZHandlerNoAdditionals>;
    static constexpr int32_t ShapeCount = 16;
    static constexpr int32_t MaxHarmonics = 256;
    // The shape menu's commands after the shapes (0..15).
    enum : int32_t { MenuPresets = 100, MenuRandomize = 101 };

    // A window (or menu) the editor opened and owns: replacing it deletes the previous one.
    template <class T>
    struct OwnedWindow {
        T* window = nullptr;
        bool owns = true;
        void Replace(T* next) {
            T* previous = window;
            window = next;
            if (owns && previous != next) delete previous;
        }
        ~OwnedWindow() { Replace(nullptr); }
    };

    // The bar graphs of the harmonics page, over the generator's magnitudes and phases.
    struct HarmonicsGraphs {
        ZBarGraph<ZBarGraphArrayWithCountBase<float, MaxHarmonics>> magnitudes;
        ZBarGraph<ZBarGraphArrayWithCountBase<float, MaxHarmonics>> phases;
    };

    // Edits the holder's outside generator in place, or a generator of its own (a copy of the
    // holder's when it carries one). kind: 0 or 1 the value rows are trackers, 2 value buttons.
    // compact: with kind 2 it becomes 1 unless negative (then 0); with another kind a negative
    // one becomes 0; non-zero lays the value rows out in five columns.
    ZSignalGeneratorEditor(ZControl* parent, const ZString& name, const ZBoundValue<ZSignalGenerator>& holder,
                           int32_t kind = 0, int32_t compact = 0);
    ~ZSignalGeneratorEditor() override;

    ZSignalGenerator& GetGenerator() const { return *generator_; }
    int32_t GetKind() const { return kind_; }
    int32_t GetCompact() const { return compact_; }

    // --- What the host parameters and the shell call ---
    // Copies the generator's shape position, custom shape depth, step depth and smoothness into
    // the rows, labels the harmonics axis for its count, re-renders the generator, repaints and
    // shows the page of its mode.
    void Actualise() override;
    // Re-places and repaints the editor.
    void RefreshView() { Refresh(); }

    // --- Control slots ---
    // The common attributes, then "type": the shape position becomes the index of the built-in
    // shape of that name (any case); throws "Invalid caption type identifier to parse ({0})."
    // for a name no shape has.
    void LoadFromXml(ZXmlItem& item) override;
    uint8_t GetFillFlags() override { return 3; }
    // The base placement, then the editor's actualisation (which shows the page of the mode).
    void Place() override;
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // The base state, then the generator's settings in the sub-item "value".
    bool SaveState(ZXmlItem& item) override;
    // The base state, then the generator's settings from "value", re-rendered; the rows are
    // refreshed by the next actualisation.
    void LoadState(ZXmlItem& item) override;

    // The index of the built-in shape of the name (any case); throws as LoadFromXml says.
    static int32_t ParseShapeType(const ZString& text);

    // --- Commands (event handlers on the GUI thread) ---
    // Shows the page of the generator's mode, switches its button; convert only on the shape page.
    void UpdateMode();
    // The harmonics axis: labels 0..count at i / count on both graph editors' bottom axis.
    void UpdateHarmonicsAxis();
    // The four rows into the generator, re-rendered, repainted, the change posted.
    void OnValuesChanged(ZOnNotifyParams* params);
    // A bar edited: re-rendered, repainted, the change posted.
    void OnHarmonicsGraphChanged(ZOnItemParams<int32_t>* params);
    // A shape menu choice: 0..99 that shape, 100 the preset window, 101 random settings from the
    // presets; a negative id does nothing.
    void OnSignalTypeMenuItem(int32_t id);
    // The advanced window's harmonic rows: the sender's tag 0 value v tells the harmonic (v / 2)
    // and whether its level (v even) or its phase (v odd) changed.
    void OnShapeHarmonicChanged(ZOnNotifyParams* params);
    // The harmonics page's "Randomize": Ctrl held moves the harmonics settings by up to 0.1,
    // otherwise new ones are drawn; generated, rendered, repainted, the change posted.
    void OnRandomizeHarmonics();
    // The custom shape's envelope editor, run modally; after every result the generator renders
    // the envelope as it then stands (Cancel has put the opening one back).
    void OnEditCustomShape();
    // The step sequencer window, modeless, replacing the one opened before.
    void OnEditStepSequencer();
    // The right click on the picture: the menu of shapes and preset commands.
    void ShowSignalTypeMenu();
    // The advanced window and the harmonics generator window, modeless, each replacing the one
    // opened before.
    void ShowAdvanced();
    void ShowHarmonicsGenerator();

    // The sixteen shape pictures of the menu, made on first use.
    ZBitmap* GetShapeThumbnail(int32_t shape);

    // --- The editor's events (the host parameters listen) ---
    ZNotifyEvent ShapeChanged;
    ZNotifyEvent PhaseChanged;
    ZNotifyEvent TransformationsChanged;
    ZNotifyEvent CustomShapeChanged;
    ZNotifyEvent HarmonicsGeneratorChanged;
    ZItemEvent StepValueChanged;
    ZItemEvent StepTypeChanged;
    ZItemEvent ShapeHarmonicLevelChanged;
    ZItemEvent ShapeHarmonicPhaseChanged;
    ZItemEvent HarmonicMagnitudeChanged;
    ZItemEvent HarmonicPhaseChanged;

    // --- Parts (owned by the control tree unless said) ---
    ZPanel* shapePage = nullptr;     // "ModeNormal"
    ZPanel* harmonicsPage = nullptr; // "ModeHarmonics"
    ZButton* modeButtons[2] = {};    // shape, harmonics
    ZButton* convertButton = nullptr;
    ZControl* valueControls[4] = {}; // shape, custom shape, step sequencer, smoothness
    ZButton* editCustomShapeButton = nullptr;
    ZButton* editStepsButton = nullptr;
    ZButton* advancedButton = nullptr;
    ZSignalGeneratorViewer* viewer = nullptr;
    ZControl* countTracker = nullptr;
    ZButton* generatorButton = nullptr;
    ZButton* randomButton = nullptr;
    ZGraphEditor* magnitudesEditor = nullptr;
    ZGraphEditor* phasesEditor = nullptr;
    HarmonicsGraphs harmonicsGraphs;
    ZAxisRendererList harmonicsAxis;
    // The rows' own copies of four generator settings.
    ZValueStepDouble shapeValue;
    ZValuePercents customShapeValue;
    ZValuePercents stepsValue;
    ZValuePercents smoothnessValue;
    OwnedWindow<ZControl> advancedWindow;
    OwnedWindow<ZControl> stepSequencerWindow;
    OwnedWindow<ZControl> harmonicsGeneratorWindow;
    OwnedWindow<ZMenu> shapeMenu;
    ZAlphaMask pageMasks[2];

private:
    void Build();
    void BuildShapePage();
    void BuildHarmonicsPage();
    // Re-renders, repaints and posts the editor's change.
    void Changed();
    void OnModeButton(ZOnClickParams* params);
    void OnConvertToHarmonics(ZOnClickParams* params);
    void OnPresetChanged(ZOnNotifyParams* params);
    void OnCountChanged(ZOnNotifyParams* params);
    void OnMenuChosen(ZOnMenuParams* params);
    void OnViewerRightClick(ZOnClickParams* params);
    void OnMagnitudeBar(ZOnItemParams<int32_t>* params);
    void OnPhaseBar(ZOnItemParams<int32_t>* params);
    void OnRandomClick(ZOnClickParams* params);
    void OnGeneratorClick(ZOnClickParams* params);
    void OnAdvancedClick(ZOnClickParams* params);
    void OnEditCustomShapeClick(ZOnClickParams* params);
    void OnEditStepsClick(ZOnClickParams* params);
    void OnCustomShapeEdited(ZOnNotifyParams* params);

    int32_t kind_;
    int32_t compact_;
    ZSignalGenerator* generator_ = nullptr;
    // The own generator and its lock: a copy would go on using the lock of the generator it was
    // copied from, which may go first.
    ZLock ownLock_;
    std::unique_ptr<ZSignalGenerator> own_;
    // The page pictures as tinted bitmaps for the page buttons.
    ZBitmap pagePictures_[2];
    ZBitmap* thumbnails_[ShapeCount] = {};
    // The custom shape window while it runs: it edits the generator, so it ends with the editor.
    ZEnvelopeEditor* customShapeWindow_ = nullptr;
    // The harmonics count the graphs and the count tracker show, kept within 1..256.
    ZValueNumber<int32_t, int32_t, 1, 0>* countValue_ = nullptr;
};

// The "signalgeneratoreditor" markup tag makes signal generator editors (of a default generator of
// their own) wherever this library is linked in; the plug-in calls this at load.
void ZInstallSignalGeneratorEditorMarkupTag();

// The sizes the layouts of a control and of its children need, innermost first (after
// DetectMinimalSizes): a panel in a panel takes the size of its rows before its parent measures it.
void ZComputeLayoutSizes(ZControl* control);
