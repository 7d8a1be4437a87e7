/*
 * Builds the settings window of one equalizer band and the modal editor of the visual areas, and
 * registers both as the equalizer's openers. The window's value controls are bound straight to the
 * band's fields; their change handlers then tell the equalizer which band and which kind of
 * parameter was edited, taken from tags set on each control. Writes to the band are made under the
 * equalizer's update lock, which is released before the equalizer is notified. The equalizer
 * points at one band window at a time: closing or replacing it clears that pointer first, and the
 * window is deleted later from a posted event.
 */
#include "equalizer/ui/ZBandWindow.h"

#include <cmath>

#include "analyzer/graphs/ZAreasListBox.h"
#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/value/ZControlValue.h"
#include "controls/value/ZSwitcher.h"
#include "core/ZFormat.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/engine/TorvaneBandImages.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "gui/stml/ZSTML.h"
#include "presets/ZPresetButtons.h"
#include "values/ZFormatUnits.h"
#include "values/ZValueList.h"
#include "values/ZValueUnits.h"

namespace {

using Window = TorvaneBase::ZBandWindow;

// The types that start a row of the type list, and those with a slope per order.
bool StartsRow(int32_t t) {
    // With the nine types of the constructor's loop this gives the rows 0, then 1 2, 3 4, 5 6 and
    // 7 8.
    return t == 0 || t == 1 || t == 3 || t == 5 || t == 7 || t == 9;
}
// Decides whether the Order switch is enabled: among the types this window can select, 3 to 6 have
// it and 0, 1, 2, 7 and 8 do not.
bool HasSlope(int32_t t) {
    return t == 3 || t == 4 || t == 5 || t == 6 || t == 9 || t == 10;
}

// Slot 0 is the band, slot 1 the filter type and slot 2 the kind. A negative argument leaves its
// slot unset, and OnValueChanged reports a control without a kind as -1.
void Tag(ZControl* control, int32_t band, int32_t kind = -1, int32_t type = -1) {
    control->GetSystemData().Set(0, 1, band);
    if (type >= 0) control->GetSystemData().Set(1, 1, type);
    if (kind >= 0) control->GetSystemData().Set(2, 1, kind);
}

// A type button: a release over it ends the window after the click selected the type.
class TypeButton : public ZButton {
public:
    using ZButton::ZButton;
    // A release outside the button returns before the base class sees it, so dragging off the
    // button cancels the choice. The window pointer is fetched after the click handlers have run,
    // which relies on windows never being deleted inside a handler.
    void OnMouseUp(int32_t x, int32_t y) override {
        if (!IsPointInside(x, y)) return;
        ZButton::OnMouseUp(x, y);
        if (ZControl* window = GetWindow()) window->EndModal(1);
    }
};

// A check box over one of the band's flag bytes.
class FlagBox : public ZCheckBox {
public:
    // The check box gets a copy of the flag's state, not a binding to the byte. Actualise carries
    // the flag to the box and Take carries it back. The pointer is borrowed, so the band must
    // outlive the box.
    FlagBox(ZControl* parent, const ZString& name, uint8_t* flag)
        : ZCheckBox(parent, name, ZContentRef(),
                    ZBoundValue<ZCheckBoxState>(*flag ? ZCheckBoxState(1) : ZCheckBoxState(0))),
          flag_(flag) {}
    // Needed when the flag changed by another way than this box, such as a pasted band; without it
    // the box would keep showing its old state.
    void Actualise() override {
        SetCheckState(*flag_ ? ZCheckBoxState(1) : ZCheckBoxState(0));
        ZCheckBox::Actualise();
    }
    // Check state 1 alone counts as on; any other state stores 0. The caller holds the update
    // lock, because processing reads the flag.
    void Take() { *flag_ = GetCheckState() == 1 ? 1 : 0; }

private:
    uint8_t* flag_;
};

// Windows replaced or closed are deleted from the deferred queue, never inside their own
// handlers.
class WindowDisposer : public ZEventTarget {
public:
    WindowDisposer() { event.AddHandler(this, &WindowDisposer::OnDelete); }
    // Call this once per window: each call posts its own delete. The callers ensure it by clearing
    // the equalizer's pointer before they come here.
    void Dispose(ZControl* window) {
        // From here on the window is no longer its equalizer's, which may be gone before it.
        if (auto* band = dynamic_cast<Window*>(window)) band->detached = true;
        ZOnItemParams<ZControl*> params;
        params.item = window;
        event.Post(&ZGlobalEventProcessor, params);
    }
    ZEvent<ZOnItemParams<ZControl*>> event;

private:
    void OnDelete(ZOnItemParams<ZControl*>* params) { delete params->item; }
};

// Made at first use and kept until the program ends, so a posted deletion still finds its handler
// after the equalizer is gone.
WindowDisposer& Disposer() {
    static WindowDisposer disposer;
    return disposer;
}

// Clears the equalizer's pointer when its window closes (the window is deleted later).
class CloseWatcher : public ZEventTarget {
public:
    // Reached for any close of the window. When ZOpenBandWindow replaces a window it clears the
    // pointer before closing, so the comparison fails here and the window is disposed of once, by
    // the opener. The equalizer must still exist at this point, since it is dereferenced.
    void OnClose(ZOnNotifyParams* params) {
        auto* window = static_cast<Window*>(static_cast<ZControl*>(params->sender));
        if (!window) return;
        TorvaneBase& eq = *window->equalizer;
        if (eq.bandWindow != window) return;
        eq.bandWindow = nullptr;
        eq.bandWindowControls = nullptr;
        // Ownership is read before it is reset on the next line. A window the equalizer does not
        // own is only forgotten, not deleted.
        if (eq.bandWindowOwned) Disposer().Dispose(window);
        eq.bandWindowOwned = 0;
    }
};

CloseWatcher& Watcher() {
    static CloseWatcher watcher;
    return watcher;
}

// A band frequency whose default is the band's reset position.
class BandFrequency : public ZValueFrequencyLog {
public:
    // The constructor below passes MinPosition + 3 (b + 1) / 7, so band index 0 resets to about
    // 0.43 above MinPosition and index 5 to about 2.57 above it.
    BandFrequency(double* x, double reset)
        : ZValueFrequencyLog(ZBoundValue<double>(x), TorvaneBase::MinPosition, TorvaneBase::MaxPosition) {
        default_ = reset;
    }
};

// Every control of the window measures what it needs, so that the layouts add it up.
void MeasureControls(ZControl* control) {
    // Marks all descendants but not the control it is called with; the constructor sets the
    // window's own flag afterwards.
    for (ZControl* child : control->GetChildren()) {
        child->autoDetectMinimalSize = true;
        MeasureControls(child);
    }
}

const char* const GeneralHelp =
    "<name>General panel</name> contains standard filter settings such as frequency or Q.";

} // namespace

// The band and the equalizer are borrowed and must stay valid while the controls are bound to
// them. The order matters: the controls are created and bound, then given the update lock, then
// the type texts are filled in, and the size is measured last because it depends on those texts.
// The title counts from 1, so index 0 reads as band 1.
Window::ZBandWindow(BandPoint* aBand, TorvaneBase* anEqualizer, int32_t index)
    : ZWindow(nullptr, ZString("EqBandSettings"),
              ZFormat(ZTranslate("Band {0} settings")).Arg(index + 1).ToString()),
      band(aBand), equalizer(anEqualizer), bandIndex(index) {
    const int32_t b = index;
    SetHelp(
        ZTranslate("<name>Band settings</name> window contains settings for the particular band and can be "
                   "displayed by right-clicking on a band or from a band list (if provided)."));
    clipboard.Setup(band, ZString("EqBand"), ZString("Equalizer band"), "zeqb", ZString(), ZString(), true);
    clipboard.dataLock = &equalizer->bandGraph.dataLock;
    clipboard.AddCaptionButtons(this, true);
    // A paste rewrites the band behind the controls' backs, so the handler has to bring the window
    // and the equalizer up to date.
    clipboard.onChange.AddHandler(this, &ZBandWindow::OnPasted);

    // The type list.
    auto* types = new ZPanel(this, ZString("bandtype"), false);
    (new ZLayoutTop(this))->AddControl(types);
    layoutBorderX = layoutBorderY = 4;
    auto* column = new ZLayoutClient(types, 1);
    ZControl* row = nullptr;
    ZLayout* rowLayout = nullptr;
    // The row and its layout carry over from one pass to the next, so type 2 joins the row that
    // type 1 opened. Type 0 opens a row, which means the layout is set before its first use.
    for (int32_t t = 0; t < 9; ++t) {
        if (t == 0 || StartsRow(t)) {
            row = new ZPanel(types, ZString::FromInt64(t), false);
            column->AddControl(row);
            rowLayout = new ZLayoutClient(row, 0);
        }
        auto* button = new TypeButton(row, ZString());
        button->minClientSizeY = 35;
        // The type goes into slot 1, where OnTypeClick finds it.
        Tag(button, b, 4, t);
        button->onClick.AddHandler(this, &ZBandWindow::OnTypeClick);
        rowLayout->AddControl(button);
        typeButtons[t] = button;
    }

    // General settings.
    auto* general = new ZPanel(this, ZString("settings"), true);
    general->SetCaption(ZTranslate("General"), 2);
    general->SetHelp(ZTranslate(GeneralHelp));
    (new ZLayoutTop(this))->AddControl(general);
    new ZLayoutGrid(general, 2, 0);
    auto* invert = new ZCaptionButton(
        ZTranslate("<name>Invert gain</name> inverts the gain of the band, e.g. makes -6dB from +6dB."),
        ZContentRef(ZContentIcon{15}, 0));
    invert->name = ZString("InvertGain");
    invert->GetTags().Set(0, 1, b);
    invert->onClick.AddHandler(this, &ZBandWindow::OnInvertClick);
    general->AddCaptionButton(invert);

    // The default is the band's reset position.
    auto* frequencyValue = new BandFrequency(&band->x, MinPosition + 3.0 * (b + 1) / 7);
    ZControl* frequency = general->AddValueControl(0, ZContentRef(ZTranslate("Frequency"), 24),
                                                   ZString("freq"), frequencyValue, true);
    frequency->SetHelp(
        ZTranslate("<name>Frequency</name> defines band central frequency, which has different meaning "
                   "depending of filter type."));
    Tag(frequency, b, 1);
    // This value takes the whole band instead of a pointer to one field, unlike the frequency and
    // gain values around it.
    qControl =
        general->AddValueControl(0, ZContentRef(ZTranslate("Q"), 24), ZString("Q"), new ZValueQ(band), true);
    qControl->SetHelp(ZTranslate("<name>Q</name> defines bandwidth. Note that Q is an engineering term and "
                                 "the higher it is, the lower the "
                                 "bandwidth. Therefore our implementation is trying to be more "
                                 "user-friendly, and by increasing the value "
                                 "(thus to the right), the bandwidth is increased as well. The editor still "
                                 "displays the Q value correctly."));
    Tag(qControl, b, 3);
    auto* gainValue = new ZValueNumber<double, double, 0, 0>(ZBoundValue<double>(&band->y), MinGain, MaxGain);
    gainValue->SetFormat(ZString("{+0.2} dB"));
    gainControl =
        general->AddValueControl(0, ZContentRef(ZTranslate("Gain"), 24), ZString("Gain"), gainValue, true);
    gainControl->SetHelp(
        ZTranslate("<name>Gain</name> defines how the particular frequencies are amplified or "
                   "attenuated. This parameter is used only by peak and shelf filters."));
    Tag(gainControl, b, 2);
    // The stored order counts from 0: order 0 reads 12 dB/oct, order 3 reads 48 dB/oct and order 9
    // reads 120 dB/oct.
    for (int32_t i = 0; i < 10; ++i) {
        orderTexts[i] = ZFormat(ZString("{0} dB/oct")).Arg(12 * (i + 1)).ToString();
        orderList.Add(orderTexts[i]);
    }
    auto* orderValue =
        new ZValueList<ZString, const ZStringList&, int>(ZBoundValue<int32_t>(&band->order), orderList, 10);
    orderControl = new ZSwitcher(general, ZString("Order"), orderValue, true);
    general->AddLabeledControl(ZTranslate("Order"), orderControl);
    orderControl->SetHelp(ZTranslate("<name>Order</name> can potentially duplicate some of the filters "
                                     "creating steeper ones. By default, the "
                                     "order is 12 dB/oct using 2-pole filters. By specifying 24 dB/oct the "
                                     "plugin uses 4-pole filters instead etc."));
    // No kind is given, so a change of the order is reported as -1.
    Tag(orderControl, b);
    for (ZControl* control : {frequency, qControl, gainControl}) {
        boundControls.push_back(control);
        control->onChange.AddHandler(this, &ZBandWindow::OnValueChanged);
    }
    // The order has its own handler because the type buttons' texts contain the slope and must be
    // rebuilt with it.
    orderControl->onChange.AddHandler(this, &ZBandWindow::OnOrderChanged);

    // Harmonics.
    auto* harmonics = new ZPanel(this, ZString("Harmonics"), true);
    harmonics->SetCaption(ZTranslate("Harmonics"), 1);
    harmonics->minClientSizeX = 450;
    harmonics->SetHelp(ZTranslate("<name>Harmonics panel</name> contains parameters of harmonics - cloned "
                                  "bands created at defined higher "
                                  "frequencies. This is often useful to remove natural noises, which usually "
                                  "bring some harmonics with them "
                                  "etc."));
    (new ZLayoutTop(this))->AddControl(harmonics);
    new ZLayoutGrid(harmonics, 2, 0);
    // The caption button works on this bool of the window, while the band stores a byte.
    // OnLinearClick copies it to the band under the lock; Actualise and OnPasted copy it back.
    linear_ = band->harmonicsLinear != 0;
    linearButton = new ZCaptionButton(
        ZTranslate(
            "<name>Linear button</name> enables the linear harmonics spacing. When the band frequency is say "
            "100Hz, then in the default logarithmic mode the harmonics are 200Hz, 400Hz, 800Hz etc. This is "
            "suitable, because the filters themselves are logarithmic, however harmonics generated by "
            "physical instruments are not spaced this way, but rather 200Hz, 300Hz, 400Hz, 500Hz etc. In "
            "linear mode the harmonics work this way, but note that then there is only a limited set of "
            "harmonics and Q is modified to approximate a reasonable behaviour, which is not always "
            "possible."),
        ZContentRef(ZTranslate("Linear"), 24), true, &linear_);
    linearButton->name = ZString("Linear");
    linearButton->GetTags().Set(0, 1, b);
    linearButton->onClick.AddHandler(this, &ZBandWindow::OnLinearClick);
    harmonics->AddCaptionButton(linearButton);
    ZControl* depth = harmonics->AddValueControl(
        0, ZContentRef(ZTranslate("Depth"), 24), ZString("Depth"),
        new ZValuePercents(ZBoundValue<double>(&band->harmonicsDepth), -1, 1), true);
    depth->SetHelp(ZTranslate("<name>Depth</name> defines gain of the created harmonics. With maximum depth, "
                              "all harmonics will have the "
                              "same gain as the original band. Lower value makes higher harmonics have lower "
                              "gain. Negative depth may even "
                              "make one have positive and the other negative gain and is particulary useful "
                              "for creative effects."));
    Tag(depth, b, 5);
    auto* semitoneValue =
        new ZValueNumber<double, double, 0, 0>(ZBoundValue<double>(&band->harmonicsSemitones), 1, 48);
    ZControl* semitones = harmonics->AddValueControl(0, ZContentRef(ZTranslate("Semitones"), 24),
                                                     ZString("Semitones"), semitoneValue, true);
    semitones->SetHelp(ZTranslate("<name>Semitones</name> defines frequency of the harmonics. For example if "
                                  "the band is at 100Hz and number "
                                  "of semitones is 12 (default), then the first harmonic will be at 200Hz "
                                  "(12 semitones higher), second at "
                                  "400Hz etc., thus logarithmically spaced harmonics. When linearily spaced "
                                  "harmonics are enabled, this merely "
                                  "changes the ratio between them. In this mode, 100Hz is followed by 200Hz, "
                                  "300Hz, 400Hz, 500Hz etc."));
    Tag(semitones, b, 6);
    ZControl* maxCount = harmonics->AddValueControl(
        0, ZContentRef(ZTranslate("Maximal count"), 24), ZString("maxcount"),
        new ZValueNumber<int32_t, int32_t, 1, 0>(ZBoundValue<int32_t>(&band->harmonicsMaximum), 1, 16), true);
    maxCount->SetHelp(ZTranslate("<name>Maximal count</name> defines maximum number of harmonics created."));
    // Like the order, the count has no kind of its own and is reported as -1.
    Tag(maxCount, b);
    for (ZControl* control : {depth, semitones, maxCount}) {
        boundControls.push_back(control);
        control->onChange.AddHandler(this, &ZBandWindow::OnValueChanged);
    }
    auto* boxes = new ZPanel(harmonics, ZString(), false);
    auto* boxRow = new ZLayoutTop(boxes);
    for (int32_t i = 0; i < HarmonicCount; ++i) {
        auto* box = new FlagBox(boxes, ZString::FromInt64(i), &band->harmonicFlags[i]);
        Tag(box, b);
        // The flag is not written by the box itself: the handler takes the lock and then calls
        // Take.
        box->onChange.AddHandler(this, &ZBandWindow::OnHarmonicChanged);
        boxRow->AddControl(box);
        harmonicBoxes[i] = box;
        boundControls.push_back(box);
    }
    // Processing reads the band under the engine's lock: the value controls write it under it.
    for (ZControl* control : boundControls)
        if (auto* valued = dynamic_cast<ZControlValue*>(control)) valued->valueLock = equalizer->updateLock;
    // The order switch is not among the bound controls, so the loop above does not reach it and it
    // needs the lock set here.
    orderControl->valueLock = equalizer->updateLock;
    harmonicBoxes[0]->SetHelp(ZTranslate(
        "<name>Harmonics checkboxes</name> are useful to manually turn on/off particular harmonics."));
    harmonics->AddLabeledControl(ZTranslate("Harmonics"), boxes);

    okBar = ZOkCancelBar::Create(this, false);
    // Fills the nine buttons before anything is measured; empty buttons would make the window come
    // out too small.
    UpdateTypeList();
    closeOnEscape = true;
    // Created at 1 x 1: the window takes the size its controls measure, measured again once
    // laid out at that width (the type buttons' texts know their height then).
    MeasureControls(this);
    autoDetectMinimalSize = true;
    DetectMinimalSizes();
    SetSize(minSizeX, minSizeY);
    PlaceTree();
    DetectMinimalSizes();
    // The second measurement may only enlarge the window. If the first gave a height of 600 and
    // the texts now need 640, it becomes 640; a smaller result changes nothing.
    SetSize(std::max(sizeX, minSizeX), std::max(sizeY, minSizeY));
}

// Covers a window destroyed while it is still the equalizer's current one. The detached flag is
// tested first, because after Dispose the equalizer pointer may refer to an object that no longer
// exists and must not be followed.
Window::~ZBandWindow() {
    if (!detached && equalizer && equalizer->bandWindow == this) {
        equalizer->bandWindow = nullptr;
        equalizer->bandWindowControls = nullptr;
        equalizer->bandWindowOwned = 0;
    }
}

// All nine buttons are rebuilt, not just the selected one, because every text is formatted with
// the band's current order. Call it after any change of type or order.
void Window::UpdateTypeList() {
    for (int32_t t = 0; t < 9; ++t) {
        ZButton* button = typeButtons[t];
        if (!button) continue;
        auto* document = new ZSTML;
        try {
            // The order is passed plus one, so a stored order of 1 is formatted as slope 2. Image
            // number 0 in the markup is the picture set below.
            document->SetText(ZString("<tr><td autosize=1><img number=0><td><b>") +
                              ZFormatFilterTypeAndSlope(t, band->order + 1, ZString("<p><i>")));
        } catch (...) {
            // Nothing else holds the document until the button gets its content, so an exception
            // while the text is built would leak it.
            delete document;
            throw;
        }
        document->SetImage(0, 0, intptr_t(&TorvaneBandImage(t)));
        typeMarkup[t] = ZString("<tr><td autosize=1><img number=0><td><b>") +
                        ZFormatFilterTypeAndSlope(t, band->order + 1, ZString("<p><i>"));
        button->SetContent(ZContentRef(document));
        button->controlType = t == band->type ? 1 : 6; // the current type's look
        button->Refresh();
    }
    // Controls that the type does not use are only disabled. Their values stay in the band and
    // apply again when a type that uses them is chosen.
    if (orderControl) orderControl->SetEnabled(HasSlope(band->type));
    if (gainControl) gainControl->SetEnabled(ZFilterTypeHasVerticalHandle(band->type));
    if (qControl) qControl->SetEnabled(ZFilterTypeHasQHandle(band->type));
}

// The Linear flag is read back first, because its button draws from the window's copy and would
// otherwise show the old mode.
void Window::Actualise() {
    linear_ = band->harmonicsLinear != 0;
    UpdateTypeList();
    ZWindow::Actualise();
}

// Pushes the band's state outwards: the equalizer recalculates, the editor repaints and the
// automation adapter rereads the bands. It does not redraw this window.
void Window::Refresh() {
    equalizer->Update();
    if (equalizer->editorControl) equalizer->editorControl->Invalidate();
    equalizer->GetAutomationAdapter().RefreshBands();
}

void Window::SelectType(int32_t type) {
    {
        // Processing and the host's reads take the bands under the engine's lock.
        ZSynchronizerGuard guard(equalizer->updateLock);
        // Out-of-range types are forced to the nearest valid one: -1 becomes 0 and 12 becomes 8.
        // This keeps the type within the nine buttons.
        band->type = std::clamp(type, 0, 8);
    }
    UpdateTypeList();
    // The guard ended with the inner block, so the refreshes and the notification run without the
    // lock.
    equalizer->UpdateAllBandControls();
    equalizer->OnBandEdited(bandIndex, AutomationAdapterType::Type);
    if (equalizer->editorControl) equalizer->editorControl->Invalidate();
}

void Window::InvertGain() {
    {
        // Processing reads the bands under the engine's lock.
        ZSynchronizerGuard guard(equalizer->updateLock);
        // A gain of +6 becomes -6. Zero, or anything smaller than 1e-50 in size, is stored as 0.0
        // so that no negative zero appears.
        band->y = std::fabs(band->y) < 1e-50 ? 0.0 : -band->y;
    }
    equalizer->UpdateAllBandControls();
    // The host hears the new gain, the curve and the band's controls follow.
    equalizer->OnBandEdited(bandIndex, AutomationAdapterType::Gain);
    Refresh();
}

void Window::OnPasted(ZOnNotifyParams*) {
    // The Linear button shows the window's own flag: it takes the pasted band's.
    linear_ = band->harmonicsLinear != 0;
    // The qualified call is deliberate in effect: an unqualified Refresh would run this class's
    // own version, which updates the equalizer and not the window's controls. That one follows as
    // the last step.
    ZControl::Refresh();
    UpdateTypeList();
    equalizer->UpdateAllBandControls();
    // A paste can change several fields at once, so no single kind fits and -1 is passed.
    equalizer->OnBandEdited(bandIndex, -1);
    Refresh();
}

// Reports the edit of a bound control. The value is already in the band by now, so only the
// notification and the repaint remain.
void Window::OnValueChanged(ZOnNotifyParams* params) {
    auto* control = static_cast<ZControl*>(params->sender);
    // A missing sender and a kind of 0 both become -1. Depth, tagged 5, is reported as 5, while
    // the maximal count, which has no kind, is reported as -1.
    const intptr_t kind =
        control && control->GetSystemData().Lookup(2) ? control->GetSystemData().Lookup(2) : -1;
    equalizer->OnBandEdited(bandIndex, int32_t(kind));
    if (equalizer->editorControl) equalizer->editorControl->Invalidate();
}

// The texts come first so that the buttons show the new slope by the time the equalizer is told.
void Window::OnOrderChanged(ZOnNotifyParams* params) {
    UpdateTypeList();
    OnValueChanged(params);
}

void Window::OnHarmonicChanged(ZOnNotifyParams* params) {
    if (auto* box = dynamic_cast<FlagBox*>(static_cast<ZControl*>(params->sender))) {
        ZSynchronizerGuard guard(equalizer->updateLock);
        // The lock covers only this copy and is released before the equalizer is notified.
        box->Take();
    }
    equalizer->OnBandEdited(bandIndex, -1);
    if (equalizer->editorControl) equalizer->editorControl->Invalidate();
}

// Runs inside the button's own mouse handling, and TypeButton ends the window after it returns, so
// nothing here may delete the window.
void Window::OnTypeClick(ZOnClickParams* params) {
    auto* button = static_cast<ZControl*>(params->sender);
    SelectType(int32_t(button->GetSystemData().Lookup(1)));
}

void Window::OnInvertClick(ZOnItemParams<ZCaptionButton*>*) {
    InvertGain();
}

void Window::OnLinearClick(ZOnItemParams<ZCaptionButton*>*) {
    {
        ZSynchronizerGuard guard(equalizer->updateLock);
        // The button has already switched the window's flag; this stores it as 0 or 1 where
        // processing reads it. The refresh below then recalculates outside the lock.
        band->harmonicsLinear = linear_ ? 1 : 0;
    }
    Refresh();
}

// ---------------------------------------------------------------------------------------------

void ZOpenBandWindow(TorvaneBase& equalizer, int32_t band, bool withOwner) {
    // An index such as -1, or one past the bands in use, is ignored and leaves a window that is
    // already open alone.
    if (band < 0 || band >= TorvaneBase::BandCount || band >= equalizer.GetBandCount()) return;
    if (ZControl* previous = equalizer.bandWindow) {
        // The previous window may be the one whose handler asks: closed now, deleted later.
        const bool owned = equalizer.bandWindowOwned != 0;
        // The fields are cleared before Close so that the close watcher finds a different pointer
        // and returns. Otherwise it would dispose of the window too, and the window would be
        // deleted twice. Ownership was saved above because it is reset here.
        equalizer.bandWindow = nullptr;
        equalizer.bandWindowControls = nullptr;
        equalizer.bandWindowOwned = 0;
        previous->Close();
        if (owned) Disposer().Dispose(previous);
    }
    auto* window = new TorvaneBase::ZBandWindow(&equalizer.GetBand(band), &equalizer, band);
    equalizer.bandWindow = window;
    // This points into the window itself, so it must be cleared wherever the window pointer is
    // cleared.
    equalizer.bandWindowControls = &window->boundControls;
    equalizer.bandWindowOwned = 1;
    // The watcher is attached before the window is shown, so no close can go unnoticed and leave
    // the equalizer with a stale pointer.
    window->onClose.AddHandler(&Watcher(), &CloseWatcher::OnClose);
    // An owner is used only when it is asked for and an editor control exists. In all other cases
    // the window is shown on its own and activated explicitly.
    if (withOwner && equalizer.editorControl) {
        window->Show(equalizer.editorControl);
    } else {
        window->ShowWindow();
        window->ActivateWindow();
    }
}

// The editor window lives on the stack, so the function returns only after the modal loop ends.
// Until then each change asks the equalizer's editor to repaint, and a last repaint follows after
// closing.
void ZShowAreasEditor(TorvaneBase& equalizer) {
    ZFrequencyAreasGraph::Editor window(nullptr, ZString("TorvaneAreasEditor"), equalizer.areasGraph);
    ZControlRequests repaint(equalizer.editorControl);
    window.onChange.AddHandler(&repaint, &ZControlRequests::OnRepaintRequest);
    ZCloseBar::Create(&window);
    ZAddPresetsButtons(window.presets, &window, false, false);
    // With no editor open there is no control to own the window, and KeepOwner is passed instead.
    window.ShowModal(equalizer.editorControl ? equalizer.editorControl : ZControl::KeepOwner);
    if (equalizer.editorControl) equalizer.editorControl->Invalidate();
}

// Sets static pointers shared by all equalizers, so it must run before the first request to open a
// window. Calling it again, as every new band table does, stores the same addresses.
void ZInstallEqualizerWindows() {
    TorvaneBase::bandWindowOpener = &ZOpenBandWindow;
    TorvaneBase::areasEditorOpener = &ZShowAreasEditor;
}
