/*
 * Edits one signal generator on two pages, one for the shape settings and one for the harmonics.
 * The four shape rows work on copies: OnValuesChanged writes them to the generator and Actualise
 * reads them back, while the harmonic count and bars are edited in place through pointers.
 * Settings are written under the generator's lock, which is released before the wave table is
 * rendered; then the editor is repainted and its change posted, mostly through Changed. The menu
 * and the editing windows refer to the generator or to this editor, so the destructor removes them
 * before anything they use.
 */
#include "editors/generator/ZSignalGeneratorEditor.h"

#include <algorithm>
#include <cmath>

#include "controls/ZButton.h"
#include "controls/ZOutsideMarkupTags.h"
#include "controls/ZTracker.h"
#include "controls/menu/ZMenu.h"
#include "controls/value/ZControlValue.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "editors/envelope/ZEnvelopeEditor.h"
#include "editors/generator/ZSignalGeneratorEditorAdvanced.h"
#include "editors/generator/ZSignalGeneratorEditorHarmonicsGenerator.h"
#include "editors/generator/ZSignalGeneratorPageMasks.h"
#include "editors/generator/ZSignalGeneratorThumbnail.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "editors/stepsequencer/ZStepSequencerEditor.h"
#include "editors/widgets/ZEditingHelpTexts.h"
#include "editors/widgets/ZSignalGeneratorViewer.h"
#include "gui/control/ZPanel.h"
#include "gui/control/ZRenderer.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "gui/win32/ZLiveControls.h"
#include "io/ZXmlItem.h"
#include "shell/ZSignalGenerator.h"
#include "values/ZEnumNames.h"
#include "values/ZFormatUnits.h"

namespace {

constexpr uint8_t CaptionFont = 24;

ZContentRef Caption(const char* text) {
    return ZContentRef(ZTranslate(ZString(text)), CaptionFont);
}

void Help(ZControl* control, const char* text) {
    control->SetHelp(ZTranslate(ZString(text)));
}

// The shape row's text: the mix of shapes at the position.
ZString& ShapeText(ZString& result, ZValue& value, const ZString& text) {
    // One callback serves both directions: an empty text asks for the text to show, any other text
    // is parsed into the value. The cast is unchecked, so the callback may be set only on a
    // ZValueStepDouble; BuildShapePage sets it on shapeValue alone.
    auto& number = static_cast<ZValueStepDouble&>(value);
    if (text.IsEmpty()) {
        result = ZFormatSignalGeneratorShape(number.GetValue());
    } else {
        number.SetValue(ZString::ToDouble(text));
    }
    return result;
}

// A white picture whose alpha is the mask, so the content draws it in its tint colour.
void PictureOfMask(const ZAlphaMask& mask, ZBitmap& picture) {
    // The picture takes the mask's size first because the loop writes straight into its rows. A
    // mask value of 0 gives a fully transparent white pixel, 255 an opaque one.
    picture.SetSize(mask.GetWidth(), mask.GetHeight(), true);
    for (int32_t y = 0; y < mask.GetHeight(); ++y) {
        ZColor* row = picture.GetRow(y);
        for (int32_t x = 0; x < mask.GetWidth(); ++x)
            row[x] = ZColor(255, 255, 255, mask.GetValue(x, y));
    }
}

// Runs a command the user gave: its error is shown in an error box over the editor.
template <class F>
void RunCommand(ZControl* parent, F&& command) {
    // Only a ZException ends here; anything else passes on to the caller. The command runs
    // synchronously, so its lambda may capture the caller's locals by reference.
    try {
        command();
    } catch (const ZException& e) {
        ZErrorBox(ZContentRef(e.GetMessage(), CaptionFont), parent, ZString());
    }
}

const char* const ShapeButtonHelp =
    "<name>Shape button</name> lets you edit shape of the oscillator. This is especially advantageous for "
    "low-frequency oscillators, where the shape matters despite it doesn't have any physical meaning.";
const char* const ConvertButtonHelp =
    "<name><img icon=down> button</name> converts current shape into harmonic-based representation. Note "
    "that since the number of harmonics is limited, the result will not perfectly resemble the original "
    "shape.";
const char* const HarmonicsButtonHelp =
    "<name>Harmonics button</name> lets you edit levels and phases of individual harmonics. This is "
    "especially advantageous for high-frequency oscillators, hence sound generators.";
const char* const GeneratorButtonHelp =
    "<name><img icon=process> button</name> shows a powerful harmonics generator, which can create "
    "unlimited number of various timbres and even analyze a sample and extract harmonics from it.";
const char* const RandomButtonHelp =
    "<name>Randomize button</name> selects random parameters for the harmonics generator, so you can use it "
    "to instantly get a random sound character. Hold <control>Ctrl</ctrl> to slightly modify existing "
    "generator settings instead of completely changing them.";
const char* const MagnitudesHelp =
    "<name>Magnitudes graph</name> contains levels of the individual harmonics.";
const char* const PhasesHelp = "<name>Phases graph</name> contains phases of the individual harmonics.";

} // namespace

ZSignalGeneratorEditor::ZSignalGeneratorEditor(ZControl* parent, const ZString& name,
                                               const ZBoundValue<ZSignalGenerator>& holder, int32_t kind,
                                               int32_t compact)
    : ZControl(parent, name), shapeValue(ZBoundValue<double>(5.0), 0.01, 0, 15),
      customShapeValue(ZBoundValue<double>(0.0), 0, 1), stepsValue(ZBoundValue<double>(0.0), 0, 1),
      smoothnessValue(ZBoundValue<double>(0.0), 0, 1), kind_(kind), compact_(compact) {
    // Kind 2 knows only 0 and 1: a negative compact gives 0 and everything else 1, so 0 turns into
    // 1 there. Other kinds turn a negative value into 0 and keep the rest, so 0 stays 0.
    if (kind_ == 2)
        compact_ = compact_ < 0 ? 0 : 1;
    else if (compact_ < 0)
        compact_ = 0;
    // A bound holder is edited in place and its target must outlive the editor, which keeps a bare
    // pointer. Otherwise the editor owns a generator, copied from the holder's value if it has
    // one, and gives it a lock of its own so that the code below can lock either sort in the same
    // way.
    if (holder.IsBound()) {
        generator_ = holder.target;
    } else {
        own_ = holder.assigned ? std::make_unique<ZSignalGenerator>(holder.copy)
                               : std::make_unique<ZSignalGenerator>();
        own_->lock = &ownLock_;
        generator_ = own_.get();
    }
    controlType = TypeControl;
    tabStop = false;
    // Comes last because building reads generator_, kind_ and compact_.
    Build();
}

ZSignalGeneratorEditor::~ZSignalGeneratorEditor() {
    // The windows and the menu refer to the generator and to this editor: they go first; a custom
    // shape window still running ends, and its run deletes it.
    if (customShapeWindow_) {
        // The window's graph shows the generator's envelope under the generator's lock, and the
        // window's last events (its hiding) reach the graph after the generator went.
        customShapeWindow_->graph.SetEnvelope(nullptr);
        customShapeWindow_->graph.lock = nullptr;
        customShapeWindow_->EndModal(ModalCancel);
    }
    shapeMenu.Replace(nullptr);
    harmonicsGeneratorWindow.Replace(nullptr);
    stepSequencerWindow.Replace(nullptr);
    advancedWindow.Replace(nullptr);
    // The graph editors are children: a parent deleting this editor has deleted them already, so
    // they are not touched here (the axis they draw with outlives them as a member).
    DeleteChildren(0);
    ClearLayouts();
    // The count tracker was built on this value, so it's freed only after DeleteChildren has
    // removed the tracker. In the same way the thumbnails wait until the shape menu, whose items
    // point at them, has gone.
    delete countValue_;
    for (ZBitmap*& thumbnail : thumbnails_) {
        delete thumbnail;
        thumbnail = nullptr;
    }
}

// Creates the controls in the order their pointers need: masks before pictures, pictures before
// the page buttons that refer to them, both pages before UpdateMode shows one of them.
void ZSignalGeneratorEditor::Build() {
    ZSignalGenerator& g = *generator_;
    pageMasks[0].LoadFromData(ZSignalGeneratorShapePageMask, int32_t(sizeof ZSignalGeneratorShapePageMask));
    pageMasks[1].LoadFromData(ZSignalGeneratorHarmonicsPageMask,
                              int32_t(sizeof ZSignalGeneratorHarmonicsPageMask));
    for (int32_t i = 0; i < 2; ++i)
        PictureOfMask(pageMasks[i], pagePictures_[i]);

    g.presets.AddRandomButton(this);
    g.presets.AddPresetsButtons(this, true, false);
    g.presets.changeEvent.AddHandler(this, &ZSignalGeneratorEditor::OnPresetChanged);

    // The page strip.
    auto* strip = new ZLayoutLeft(this);
    const char* const pageHelp[2] = {ShapeButtonHelp, HarmonicsButtonHelp};
    for (int32_t i = 0; i < 2; ++i) {
        auto* button =
            new ZButton(this, ZString("ModeNormal"), ZContentRef(&pagePictures_[i], 0, uint8_t(1)));
        button->options |= ZButton::Switchable;
        // OnModeButton reads this number back and stores it as the generator's mode. The order of
        // the buttons here, the order of the pages in UpdateMode and the mode values must
        // therefore stay the same.
        button->GetSystemData().Set(0, 1, i);
        Help(button, pageHelp[i]);
        button->onClick.AddHandler(this, &ZSignalGeneratorEditor::OnModeButton);
        modeButtons[i] = button;
        // The convert button is added straight after the first page button, so the strip reads
        // shape, convert, harmonics, with the conversion standing between its source and its
        // result.
        if (i == 0) {
            strip->AddControl(button);
            convertButton =
                new ZButton(this, ZString("ModeNormal"), ZContentRef(ZContentIcon{ZStdIconDown}, 0));
            convertButton->layoutRatioY = 0;
            Help(convertButton, ConvertButtonHelp);
            convertButton->onClick.AddHandler(this, &ZSignalGeneratorEditor::OnConvertToHarmonics);
            strip->AddControl(convertButton);
        } else {
            strip->AddControl(button);
        }
    }

    auto* pages = new ZLayoutSwitch(this);
    shapePage = new ZPanel(this, ZString("ModeNormal"), false);
    pages->AddControl(shapePage);
    BuildShapePage();
    harmonicsPage = new ZPanel(this, ZString("ModeHarmonics"), false);
    pages->AddControl(harmonicsPage);
    BuildHarmonicsPage();
    // Must follow BuildHarmonicsPage, which creates the two graph editors that this hands the axis
    // to.
    UpdateHarmonicsAxis();
    // The pages take their visibility from the mode at the first placement (Place); until then
    // they show what the mode says.
    UpdateMode();
}

void ZSignalGeneratorEditor::BuildShapePage() {
    ZSignalGenerator& g = *generator_;
    auto* top = new ZLayoutTop(shapePage);
    auto* trackers = new ZPanel(shapePage, ZString("Trackers"), false);
    top->AddControl(trackers);
    auto* right = new ZLayoutRight(trackers);

    shapeValue.SetTextCallback(ShapeText);
    shapeValue.SetSteps(0.01, 0.1);
    // Counting a caption and a control as two cells, a normal line is caption, control and edit
    // button, which makes 3. A compact line holds two values but only one edit button, which makes
    // 5.
    auto* grid = new ZLayoutGrid(trackers, compact_ ? 5 : 3, 0);

    // The slot is a row's fixed index in valueControls, whatever order the rows are shown in: 0
    // shape, 1 custom shape, 2 step sequencer, 3 smoothness. Code that needs the shape's control
    // relies on slot 0.
    struct Row {
        const char* name;
        const char* caption;
        ZValueReal* value;
        double setting;
        int32_t slot;
    };
    const Row shape{"Shape", "Main shape", &shapeValue, ZRelaxedLoad(g.shape), 0};
    const Row custom{"EnvelopeDepth", "Custom shape", &customShapeValue, ZRelaxedLoad(g.customMorph), 1};
    const Row steps{"StepDepth", "Step sequencer", &stepsValue, ZRelaxedLoad(g.stepAmount), 2};
    const Row smooth{"Smoothness", "Smoothness", &smoothnessValue, ZRelaxedLoad(g.smoothness), 3};
    const Row normalOrder[4] = {shape, custom, steps, smooth};
    // Smoothness moves ahead of the step sequencer so that each compact line pairs a value without
    // an edit button with one that has it: shape and custom shape, then smoothness and steps.
    const Row compactOrder[4] = {shape, custom, smooth, steps};
    for (const Row& row : compact_ ? compactOrder : normalOrder) {
        // Filled and clamped before the change handlers are attached, so opening the editor writes
        // nothing back. A stored custom shape of 1.4 is shown as 1, while the generator keeps 1.4
        // until the next OnValuesChanged stores the rows.
        row.value->SetValue(row.setting);
        row.value->Clamp();
        ZControl* control = trackers->AddValueControlCompact(kind_, Caption(row.caption), ZString(row.name),
                                                             row.value, false);
        valueControls[row.slot] = control;
        // A value button is as wide as its widest value text: the grid gives a stretching column
        // only what the fixed ones leave, which here is nothing.
        if (kind_ == 2) {
            control->autoDetectMinimalSize = true;
            control->layoutRatioX = 0;
        }
        control->onChange.AddHandler(this, &ZSignalGeneratorEditor::OnValuesChanged);
        // Each of the four rows raises ShapeChanged, not just the one for the main shape.
        control->onChange.AddHandler(&ShapeChanged, &ZNotifyEvent::Relay);
        if (row.slot == 0) {
            // The class of the control depends on kind_, so the flags are touched only when it
            // really is a ZControlValue. The shape shows a mix of shapes as its text, and typing
            // is switched off for it; kind 2 keeps its entry area.
            if (auto* value = dynamic_cast<ZControlValue*>(control)) {
                value->flags &= uint8_t(~ZControlValue::TypingEnabled);
                if (kind_ != 2) value->flags &= uint8_t(~ZControlValue::EntryArea);
            }
        }
        // These two rows have no edit button. In the normal grid their control spans the button's
        // column as well, so that the next row starts on a new line; the compact grid fills its
        // lines without a span.
        if (row.slot == 0 || row.slot == 3) {
            if (!compact_) grid->SetSpan(control, 2, true);
        } else {
            auto* edit = new ZButton(trackers, ZString("edit"), Caption("Edit"));
            edit->layoutRatioX = 0;
            grid->AddControl(edit);
            if (row.slot == 1) {
                editCustomShapeButton = edit;
                edit->onClick.AddHandler(this, &ZSignalGeneratorEditor::OnEditCustomShapeClick);
            } else {
                editStepsButton = edit;
                edit->onClick.AddHandler(this, &ZSignalGeneratorEditor::OnEditStepsClick);
            }
        }
    }

    advancedButton = new ZButton(trackers, ZString("Advanced"), Caption("Advanced"));
    right->AddControl(advancedButton);
    advancedButton->onClick.AddHandler(this, &ZSignalGeneratorEditor::OnAdvancedClick);

    // The viewer gets the generator itself and a pointer to its phase, not copies as the rows do.
    // Both have to live until the viewer is gone, which holds for an owned generator because the
    // destructor body deletes the children before members are destroyed.
    viewer =
        new ZSignalGeneratorViewer(shapePage, ZString("Viewer"), ZBoundValue<ZSignalGenerator>(generator_));
    viewer->offset = &g.phase;
    shapePage->SetOverlayControl(viewer);
    viewer->onChange.AddHandler(this, &ZSignalGeneratorEditor::OnValuesChanged);
    viewer->onRightClick.AddHandler(this, &ZSignalGeneratorEditor::OnViewerRightClick);
    viewer->phaseChanged.AddHandler(&PhaseChanged, &ZNotifyEvent::Relay);
}

void ZSignalGeneratorEditor::BuildHarmonicsPage() {
    ZSignalGenerator& g = *generator_;
    // Corrected in the generator itself, before the tracker and the graphs start to read it
    // through pointers: a stored count of 0 becomes 1, and one above MaxHarmonics becomes
    // MaxHarmonics.
    g.harmonics.Count = std::clamp(g.harmonics.Count, 1, MaxHarmonics);
    // Bound to the generator's own count, so a move of the tracker changes it directly and
    // OnCountChanged has nothing to copy.
    countValue_ =
        new ZValueNumber<int32_t, int32_t, 1, 0>(ZBoundValue<int32_t>(&g.harmonics.Count), 1, MaxHarmonics);
    auto* count = new ZTracker(harmonicsPage, ZString("Count"), countValue_, false);
    countTracker = count;
    harmonicsPage->AddLabeledControl(ZTranslate(ZString("Count")), count);
    count->onChange.AddHandler(this, &ZSignalGeneratorEditor::OnCountChanged);

    auto* buttons = new ZLayoutLeft(harmonicsPage);
    generatorButton =
        new ZButton(harmonicsPage, ZString("Generator"), ZContentRef(ZContentIcon{ZStdIconProcess}, 0));
    generatorButton->minClientSizeX = 32;
    buttons->AddControl(generatorButton);
    Help(generatorButton, GeneratorButtonHelp);
    generatorButton->onClick.AddHandler(this, &ZSignalGeneratorEditor::OnGeneratorClick);
    randomButton = new ZButton(harmonicsPage, ZString("Random"), Caption("Randomize"));
    buttons->AddControl(randomButton);
    Help(randomButton, RandomButtonHelp);
    randomButton->onClick.AddHandler(this, &ZSignalGeneratorEditor::OnRandomClick);

    auto* column = new ZLayoutVertical(harmonicsPage);
    // The graphs point into the generator's arrays and share its count. A dragged bar is therefore
    // already stored when its event arrives, and both graphs follow a new count without being
    // told.
    harmonicsGraphs.magnitudes.values = g.harmonics.Magnitudes;
    harmonicsGraphs.magnitudes.count = &g.harmonics.Count;
    harmonicsGraphs.phases.values = g.harmonics.Phases;
    harmonicsGraphs.phases.count = &g.harmonics.Count;
    // Everything in which the two graphs differ stands in this table, and the loop below does the
    // rest alike for both. The editor entry is the address of the member, which lets the loop fill
    // magnitudesEditor and phasesEditor.
    const struct {
        const char* name;
        const char* help;
        ZBarGraph<ZBarGraphArrayWithCountBase<float, MaxHarmonics>>* graph;
        ZGraphEditor** editor;
        ZItemEvent* event;
        void (ZSignalGeneratorEditor::*handler)(ZOnItemParams<int32_t>*);
    } graphs[2] = {
        {"Magnitudes", MagnitudesHelp, &harmonicsGraphs.magnitudes, &magnitudesEditor,
         &HarmonicMagnitudeChanged, &ZSignalGeneratorEditor::OnMagnitudeBar},
        {"Phases", PhasesHelp, &harmonicsGraphs.phases, &phasesEditor, &HarmonicPhaseChanged,
         &ZSignalGeneratorEditor::OnPhaseBar},
    };
    for (const auto& item : graphs) {
        auto* editor = new ZGraphEditor(harmonicsPage, ZString(item.name));
        editor->controlType = 1;
        editor->editorFlags &=
            ~uint32_t(ZGraphEditor::FlagZoomX | ZGraphEditor::FlagZoomY | ZGraphEditor::FlagLabelsX);
        editor->AddGraph(item.graph, true);
        column->AddControl(editor);
        Help(editor, item.help);
        item.graph->itemEvent.AddHandler(this, item.handler);
        item.graph->itemEvent.AddHandler(item.event, &ZItemEvent::Relay);
        *item.editor = editor;
    }
}

// The common end of an edit. The new settings must already be in the generator and its lock
// released by the caller, because the table is rendered outside the lock.
void ZSignalGeneratorEditor::Changed() {
    generator_->UpdateWaveTableOutsideLock();
    Invalidate();
    PostChange();
}

// The way back from the generator to the controls. It reloads and clamps the rows' copies,
// refreshes their controls and renders the table, but posts no change itself, so it can run
// whenever the generator was changed from elsewhere.
void ZSignalGeneratorEditor::Actualise() {
    ZSignalGenerator& g = *generator_;
    Invalidate();
    // The host's automation writes the four while the editor shows them.
    shapeValue.SetValue(ZRelaxedLoad(g.shape));
    shapeValue.Clamp();
    customShapeValue.SetValue(ZRelaxedLoad(g.customMorph));
    customShapeValue.Clamp();
    stepsValue.SetValue(ZRelaxedLoad(g.stepAmount));
    stepsValue.Clamp();
    smoothnessValue.SetValue(ZRelaxedLoad(g.smoothness));
    smoothnessValue.Clamp();
    for (ZControl* control : valueControls)
        if (control) control->Actualise();
    if (countTracker) countTracker->Actualise();
    // A state or preset loaded since may have brought another count.
    if (harmonicsAxis.GetCount() != std::max(g.harmonics.Count, 1) + 1) UpdateHarmonicsAxis();
    g.UpdateWaveTableOutsideLock();
    Invalidate();
    UpdateMode();
}

// Each placement also reloads the controls from the generator and sets the visible page, which
// Build leaves to the first placement.
void ZSignalGeneratorEditor::Place() {
    ZControl::Place();
    Actualise();
}

// Works from the innermost controls outwards, so a layout is measured after the layouts nested in
// it. Child windows are passed over together with everything inside them, and a control without
// layouts is only walked through.
void ZComputeLayoutSizes(ZControl* control) {
    for (ZControl* child : control->GetChildren())
        if (!child->IsWindow()) ZComputeLayoutSizes(child);
    if (!control->GetLayouts().empty()) control->ComputeLayoutSize();
}

void ZSignalGeneratorEditor::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    // Without the attribute the generator keeps its shape. GetAttribute below takes no name and
    // reads the attribute found here, so no other lookup on the item may come between the two.
    if (!item.HasAttribute(ZString("type"))) return;
    // The name is looked up first (an unknown one throws before anything changed); the lock is
    // taken only for the write, as every other writer of the settings does, and the table renders
    // outside it.
    const int32_t shape = ParseShapeType(item.GetAttribute());
    {
        ZSynchronizerGuard guard(generator_->lock);
        // The shape setting is a position on a continuous scale, so the index of the name is
        // stored as a whole number: the name at index 3 gives 3.0.
        ZRelaxedStore(generator_->shape, double(shape));
    }
    generator_->UpdateWaveTableOutsideLock();
}

void ZSignalGeneratorEditor::DescribeControl(ZXmlItem& item) {
    ZControl::DescribeControl(item);
    ZDescribeSignalGeneratorEditor(item);
}

bool ZSignalGeneratorEditor::SaveState(ZXmlItem& item) {
    ZControl::SaveState(item);
    generator_->SaveSettings(*item.GetOrAddSubItem(ZString("value")));
    return true;
}

void ZSignalGeneratorEditor::LoadState(ZXmlItem& item) {
    ZControl::LoadState(item);
    if (ZXmlItem* value = item.FindSubItem(ZString("value"))) {
        generator_->LoadSettings(*value);
    } else {
        // A state without a value item is still loaded, from an empty one, so LoadSettings decides
        // what missing settings mean. The table is rendered either way, while the rows get the
        // loaded settings at the next Actualise.
        ZXmlItem empty;
        generator_->LoadSettings(empty);
    }
    generator_->UpdateWaveTableOutsideLock();
}

// Returns the index of the first shape whose name matches, ignoring case. An unknown name throws,
// so a caller never gets an index outside 0 to ShapeCount - 1.
int32_t ZSignalGeneratorEditor::ParseShapeType(const ZString& text) {
    for (int32_t i = 0; i < ZSignalGenerator::ShapeCount; ++i)
        if (ZString::CompareNoCase(ZSignalGenerator::GetShapeName(i), text) == 0) return i;
    ZThrow(ZFormat(ZTranslate("Invalid caption type identifier to parse ({0}).")).Arg(text).ToString());
}

// Takes everything from the generator's mode and nothing from the buttons' own state, so it must
// run after the mode was written. The mode is matched against 0 and 1, and with another value
// neither page would be shown.
void ZSignalGeneratorEditor::UpdateMode() {
    const int32_t mode = generator_->mode;
    ZControl* pages[2] = {shapePage, harmonicsPage};
    for (int32_t i = 0; i < 2; ++i) {
        if (modeButtons[i]) modeButtons[i]->SetSwitched(mode == i);
        if (pages[i]) pages[i]->SetVisible(mode == i);
    }
    if (convertButton) convertButton->SetEnabled(mode == ZSignalGenerator::Normal);
}

// Both editors let go of the axis while its labels are replaced, so neither refers to a
// half-filled one. It is handed back once it is complete.
void ZSignalGeneratorEditor::UpdateHarmonicsAxis() {
    if (magnitudesEditor) magnitudesEditor->bottomAxis = nullptr;
    if (phasesEditor) phasesEditor->bottomAxis = nullptr;
    harmonicsAxis.Clear();
    // A stored count of 0 (no harmonics) labels the axis as one does.
    const int32_t count = std::max(generator_->harmonics.Count, 1);
    // There is one label more than harmonics, spread evenly from 0 to 1: a count of 4 puts 0, 1,
    // 2, 3 and 4 at 0, 0.25, 0.5, 0.75 and 1. Actualise compares the number of labels with the
    // count plus 1 to find out whether the axis is out of date.
    for (int32_t i = 0; i <= count; ++i)
        harmonicsAxis.AddLabel(double(i) / count, ZContentRef(ZString::FromInt64(i), CaptionFont));
    if (magnitudesEditor) magnitudesEditor->bottomAxis = &harmonicsAxis;
    if (phasesEditor) phasesEditor->bottomAxis = &harmonicsAxis;
    Invalidate();
}

// Stores all four rows, whichever of them changed. The viewer and the advanced, step sequencer and
// custom shape windows also end up here; what they edit in place needs no copying, just the
// rendering, repaint and posting that follow.
void ZSignalGeneratorEditor::OnValuesChanged(ZOnNotifyParams*) {
    ZSignalGenerator& g = *generator_;
    {
        // The deferred re-render copies the settings under the same lock.
        ZSynchronizerGuard guard(g.lock);
        g.shape = shapeValue.GetValue();
        g.customMorph = customShapeValue.GetValue();
        g.stepAmount = stepsValue.GetValue();
        g.smoothness = smoothnessValue.GetValue();
    }
    Changed();
}

void ZSignalGeneratorEditor::OnHarmonicsGraphChanged(ZOnItemParams<int32_t>*) {
    Changed();
}

void ZSignalGeneratorEditor::OnSignalTypeMenuItem(int32_t id) {
    ZSignalGenerator& g = *generator_;
    // Ids below MenuPresets are shape indices, so MenuPresets has to be at least ShapeCount.
    // Negative ids and unknown ones above it change nothing.
    if (id < 0) return;
    if (id == MenuPresets) {
        RunCommand(this, [&] { g.presets.ShowPresetWindow(this); });
    } else if (id == MenuRandomize) {
        RunCommand(this, [&] { g.presets.RandomizeUsingPresets(); });
    } else if (id < MenuPresets) {
        // The row is brought up to date first and the generator then gets the clamped value, so
        // the two agree. The other three settings are left alone.
        shapeValue.SetValue(id);
        shapeValue.Clamp();
        if (valueControls[0]) valueControls[0]->Actualise();
        {
            ZSynchronizerGuard guard(g.lock);
            g.shape = shapeValue.GetValue();
        }
        Changed();
    }
}

void ZSignalGeneratorEditor::OnShapeHarmonicChanged(ZOnNotifyParams* record) {
    auto* tracker = record ? dynamic_cast<ZControl*>(record->sender) : nullptr;
    if (!tracker) return;
    // The number on the tracker holds both the harmonic and the kind of value: half of it is the
    // index, an even number means level and an odd one phase. So 6 is the level of item 3 and 7
    // its phase.
    const intptr_t v = tracker->GetSystemData().Lookup(0);
    ZOnItemParams<int32_t> params;
    params.sender = this;
    params.item = int32_t(v / 2);
    if (v % 2 == 0)
        ShapeHarmonicLevelChanged.Call(params);
    else
        ShapeHarmonicPhaseChanged.Call(params);
}

void ZSignalGeneratorEditor::OnRandomizeHarmonics() {
    ZSignalGenerator& g = *generator_;
    // Ctrl is looked at when this runs, not when the button was pressed. With it held the settings
    // are randomized with a tenth of the full amount.
    const double amount = (ZControl::GetMouseKeysState() & ZControl::Ctrl) ? 0.1 : 1.0;
    {
        // The audio side reads the settings under the same lock; the generation takes it only to
        // read them and to write its results.
        ZSynchronizerGuard guard(g.lock);
        g.RandomizeHarmonics(amount);
    }
    g.GenerateHarmonics();
    Changed();
}

// Runs the envelope window modally on the generator's own envelope, so edits are heard while it is
// open. The window is deleted here on every path, and customShapeWindow_ lets the destructor end
// the modal run if the editor is deleted meanwhile.
void ZSignalGeneratorEditor::OnEditCustomShape() {
    ZSignalGenerator& g = *generator_;
    auto* window = new ZEnvelopeEditor(ZString("signalenvelopeeditor"),
                                       ZTranslate(ZString("Edit signal shape")), &g.envelope, g.lock);
    int32_t result = ModalCancel;
    try {
        window->onChange.AddHandler(this, &ZSignalGeneratorEditor::OnCustomShapeEdited);
        window->onChange.AddHandler(&CustomShapeChanged, &ZNotifyEvent::Relay);
        customShapeWindow_ = window;
        // Shown at the size its controls measure.
        window->DetectMinimalSizes();
        window->ComputeLayoutSize();
        // Events are handled inside this call, and one of them may delete this editor. After it
        // neither a member nor g may be used until ZLiveControls has confirmed that the editor
        // still exists; the catch block makes the same check.
        result = window->ShowModal(this);
    } catch (...) {
        if (ZLiveControls::Find(reinterpret_cast<intptr_t>(this))) customShapeWindow_ = nullptr;
        delete window;
        throw;
    }
    // The host may have closed its editor window, and this editor with it, while the window ran:
    // then only the window is left to go.
    const bool editorGone = !ZLiveControls::Find(reinterpret_cast<intptr_t>(this));
    if (!editorGone) customShapeWindow_ = nullptr;
    // Changes the window posted and did not deliver before it goes are dropped with it: the
    // envelope as it now stands (Cancel has put the opening one back) is rendered here, so the
    // audio side never keeps playing a shape the user cancelled.
    delete window;
    if (editorGone) return;
    // After OK the last state is rendered and repainted without another posted change. Any other
    // result goes through Changed, so listeners also learn that the envelope went back.
    if (result == ModalOk) {
        g.UpdateWaveTableOutsideLock();
        Invalidate();
    } else {
        Changed();
    }
}

void ZSignalGeneratorEditor::OnCustomShapeEdited(ZOnNotifyParams* params) {
    OnValuesChanged(params);
}

void ZSignalGeneratorEditor::OnEditStepSequencer() {
    ZSignalGenerator& g = *generator_;
    auto* window =
        new ZStepSequencerEditor(ZString("StepSequencerEditor"), ZTranslate(ZString("Step sequencer")),
                                 &g.stepItemCount, g.steps, &g, this);
    // The window isn't modal: this method returns while it is open, and the holder keeps it.
    // Replace also puts away a step window left from an earlier click, so there is one at most.
    stepSequencerWindow.Replace(window);
    window->onChange.AddHandler(this, &ZSignalGeneratorEditor::OnValuesChanged);
    window->Measure();
    window->Show(this);
}

void ZSignalGeneratorEditor::ShowAdvanced() {
    auto* window = new ZSignalGeneratorEditorAdvanced(*generator_, this);
    // Changes arrive on two paths: onChange leads to storing and rendering, while notify carries
    // the tracker of a single harmonic, which OnShapeHarmonicChanged turns into a level or phase
    // event.
    window->onChange.AddHandler(this, &ZSignalGeneratorEditor::OnValuesChanged);
    window->notify.AddHandler(this, &ZSignalGeneratorEditor::OnShapeHarmonicChanged);
    advancedWindow.Replace(window);
    window->Measure();
    window->Show(this);
}

void ZSignalGeneratorEditor::ShowHarmonicsGenerator() {
    auto* window = new ZSignalGeneratorEditorHarmonicsGenerator(*generator_, this, kind_);
    harmonicsGeneratorWindow.Replace(window);
    window->Measure();
    window->Show(KeepOwner);
}

// Draws a thumbnail at its first request and keeps it until the destructor frees it; callers only
// borrow the pointer. The colour is fixed at that first drawing. An index outside the shapes gives
// null.
ZBitmap* ZSignalGeneratorEditor::GetShapeThumbnail(int32_t shape) {
    if (shape < 0 || shape >= ShapeCount) return nullptr;
    if (thumbnails_[shape]) return thumbnails_[shape];
    ZControl* styled = shapeMenu.window ? static_cast<ZControl*>(shapeMenu.window) : this;
    auto* bitmap = new ZBitmap(ZSignalGeneratorThumbnailWidth, ZSignalGeneratorThumbnailHeight, true);
    ZColor color;
    {
        // This drawer is opened only to ask the style for a colour. Its block ends before the
        // thumbnail is drawn, so it no longer holds the bitmap when the pixels are written.
        ZDrawerUsingStyle drawer(styled, styled->GetStyle(), bitmap);
        color = drawer.GetColor(1);
    }
    ZDrawSignalGeneratorThumbnail(*bitmap, shape, color);
    thumbnails_[shape] = bitmap;
    return bitmap;
}

void ZSignalGeneratorEditor::ShowSignalTypeMenu() {
    auto* menu = new ZMenu(nullptr, ZString("SignalTypeMenu"));
    shapeMenu.Replace(menu);
    // Has to come before the items are made: GetShapeThumbnail takes its colour from the style of
    // the menu that Replace has just stored in shapeMenu.
    menu->TakeStyleFrom(this);
    menu->SetColumnCount(2);
    for (int32_t i = 0; i < ShapeCount; ++i) {
        auto* item = new ZMenuItem(
            ZContentRef(ZSignalGenerator::GetShapeName(i), GetShapeThumbnail(i), uint8_t(1)), i);
        item->onChosen.AddHandler(this, &ZSignalGeneratorEditor::OnMenuChosen);
        menu->AddItem(item);
    }
    menu->AddSeparator();
    menu->AddSeparator();
    const struct {
        const char* title;
        const char* description;
        int32_t id;
    } commands[2] = {{"Presets", "Shows preset manager window.", MenuPresets},
                     {"Randomize", "Generates random settings using presets.", MenuRandomize}};
    for (const auto& command : commands) {
        ZMenuItem* item =
            ZCreateMenuItem(ZTranslate(ZString(command.title)), ZTranslate(ZString(command.description)),
                            ZStdIconProcess, command.id);
        item->onChosen.AddHandler(this, &ZSignalGeneratorEditor::OnMenuChosen);
        menu->AddItem(item);
    }
    menu->Show(this);
}

void ZSignalGeneratorEditor::OnMenuChosen(ZOnMenuParams* params) {
    if (params) OnSignalTypeMenuItem(int32_t(params->value2));
}

// The mode is written first, then the table is rendered for it, and only then do buttons and pages
// follow, since UpdateMode reads the generator. A sender that isn't a control is ignored.
void ZSignalGeneratorEditor::OnModeButton(ZOnClickParams* params) {
    auto* button = params ? dynamic_cast<ZControl*>(params->sender) : nullptr;
    if (!button) return;
    {
        ZSynchronizerGuard guard(generator_->lock);
        generator_->mode = int32_t(button->GetSystemData().Lookup(0));
    }
    generator_->UpdateWaveTableOutsideLock();
    UpdateMode();
    Refresh();
    PostChange();
}

void ZSignalGeneratorEditor::OnConvertToHarmonics(ZOnClickParams*) {
    ZSignalGenerator& g = *generator_;
    // The analysis switches the generator to harmonics; the editor keeps the page the user is on
    // and leaves the switch to the page button.
    const int32_t mode = g.mode;
    // The source is the table as last rendered, so the harmonics describe the finished wave and
    // not just the main shape setting.
    g.SetHarmonicsFromWave(g.table);
    {
        ZSynchronizerGuard guard(g.lock);
        g.mode = mode;
    }
    // Rendered again because the mode has been put back since the analysis, and the table has to
    // belong to the restored one.
    g.UpdateWaveTableOutsideLock();
    UpdateMode();
    Refresh();
    PostChange();
}

void ZSignalGeneratorEditor::OnPresetChanged(ZOnNotifyParams*) {
    Refresh();
    PostChange();
}

// The tracker has already written the new count, so the table is rendered from it and the axis
// relabelled to match the number of bars.
void ZSignalGeneratorEditor::OnCountChanged(ZOnNotifyParams*) {
    generator_->UpdateWaveTableOutsideLock();
    UpdateHarmonicsAxis();
    Invalidate();
    PostChange();
}

void ZSignalGeneratorEditor::OnViewerRightClick(ZOnClickParams*) {
    ShowSignalTypeMenu();
}

void ZSignalGeneratorEditor::OnMagnitudeBar(ZOnItemParams<int32_t>* params) {
    OnHarmonicsGraphChanged(params);
}

void ZSignalGeneratorEditor::OnPhaseBar(ZOnItemParams<int32_t>* params) {
    OnHarmonicsGraphChanged(params);
}

void ZSignalGeneratorEditor::OnRandomClick(ZOnClickParams*) {
    OnRandomizeHarmonics();
    ZOnNotifyParams params;
    params.sender = this;
    // Posted through the event processor, unlike the direct calls in OnShapeHarmonicChanged, so
    // listeners run later and not inside the click.
    HarmonicsGeneratorChanged.Post(&ZGlobalEventProcessor, params);
}

// Like the three handlers after it, this goes through RunCommand, so a ZException thrown while a
// window opens or runs ends in an error box and doesn't leave the event handler.
void ZSignalGeneratorEditor::OnGeneratorClick(ZOnClickParams*) {
    RunCommand(this, [&] { ShowHarmonicsGenerator(); });
}

void ZSignalGeneratorEditor::OnAdvancedClick(ZOnClickParams*) {
    RunCommand(this, [&] { ShowAdvanced(); });
}

void ZSignalGeneratorEditor::OnEditCustomShapeClick(ZOnClickParams*) {
    RunCommand(this, [&] { OnEditCustomShape(); });
}

void ZSignalGeneratorEditor::OnEditStepsClick(ZOnClickParams*) {
    RunCommand(this, [&] { OnEditStepSequencer(); });
}

void ZInstallSignalGeneratorEditorMarkupTag() {
    ZSetOutsideTagMaker(ZOutsideTag::SignalGeneratorEditor, [](ZControl* parent) -> ZControl* {
        // The empty holder names no generator, so an editor made from the tag owns one. A type
        // attribute can then choose its shape in LoadFromXml.
        return new ZSignalGeneratorEditor(parent, ZString(), ZBoundValue<ZSignalGenerator>(), 0, 0);
    });
}

namespace {
// The "signalgeneratoreditor" tag makes signal generator editors wherever this library is linked in.
struct MarkupTagInstaller {
    // Runs during static initialization, whose order between source files isn't defined, so the
    // registration must not depend on another file's static objects having been constructed.
    MarkupTagInstaller() { ZInstallSignalGeneratorEditorMarkupTag(); }
} markupTagInstaller;
} // namespace
