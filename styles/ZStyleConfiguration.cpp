/*
 * Builds and runs the two modal windows in which a style is edited live. A control writes its new
 * value through a pointer into the style or the window; its handler then passes the settings on to
 * the style and calls RestyleAll, which reloads the style before it restyles the windows. The
 * settings saved in the base constructor are the undo copy, and Run lays them over the style again
 * unless the window ends with OK. Loading and saving a definition work on the style's whole
 * resources through streams instead. Because controls point into window fields, the destructors
 * delete the children before those fields go.
 */
#include "styles/ZStyleConfiguration.h"

#include "controls/ZButton.h"
#include "controls/ZColorSelectButton.h"
#include "controls/ZStatic.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/ZWindows.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZMemoryStream.h"
#include "io/ZStdFileStream.h"
#include "presets/ZKindPresets.h"
#include "presets/ZPresetButtons.h"
#include "styles/ZTexturedStyle.h"
#include "values/ZValueUnits.h"

namespace {

// Indexed by main colour number, so the order must match the style's colours 0 to 3. These are the
// untranslated texts; AddColorButtons translates them when it builds the labels.
const char* const ColorLabels[4] = {"General control background", "Control title background",
                                    "Background of editors", "Highlight of selectors"};

// Attribute name in the style definition, for example "maincolor2" for i = 2. Presets hold the
// same colours under "value0" to "value3", so the two sets of keys must not be mixed.
ZString MainColorKey(int32_t i) {
    return ZString("maincolor") + ZString::FromInt64(i);
}

ZContentRef Line(const char* text) {
    return ZContentRef(ZTranslate(ZString(text)), 24);
}

// The returned pointer is for further setup only: the button is created as a child of the parent
// and goes with it in DeleteChildren.
ZButton* IconButton(ZControl* parent, const char* name, int32_t icon, const char* help) {
    auto* button = new ZButton(parent, ZString(name), ZContentRef(ZContentIcon{icon}, 0));
    button->SetDefaultSize();
    button->SetHelp(ZTranslate(ZString(help)));
    return button;
}

ZButton* TextButton(ZControl* parent, const char* name, const char* text, const char* help) {
    auto* button = new ZButton(parent, ZString(name), Line(text));
    button->SetDefaultSize();
    button->SetHelp(ZTranslate(ZString(help)));
    return button;
}

// A file dialog over the window for the style definition files.
ZFileDialog DefinitionDialog(ZControl* owner, ZFileDialog::Mode mode, const char* caption) {
    // Loading and saving share the dialog name and the single zrf filter; only the mode and the
    // caption differ.
    return ZFileDialog(owner, ZString("BaseStyleLoadDialog"), mode, ZTranslate(ZString(caption)),
                       {{ZTranslate(ZString("Style definition files")), ZString("zrf")}});
}

// Every control of the window measures its minimal size from its content and layouts when the
// window is first laid out, so that the window opens at the size its controls need.
void DetectSizesOfTree(ZControl* control) {
    // Only children that exist at the time of the call are reached, so both constructors call this
    // last, after their final control.
    control->autoDetectMinimalSize = true;
    for (ZControl* child : control->GetChildren())
        DetectSizesOfTree(child);
}

void ShowError(const char* text, const ZException& e, ZControl* parent) {
    ZErrorBox(ZContentRef(ZTranslate(ZString(text)) + ZString("\n") + e.GetMessage(), 8), parent);
}

} // namespace

// --- The base window ---

ZBaseStyleConfiguration::ZBaseStyleConfiguration(ZControl* owner, ZBaseStyle* style, bool withoutControls)
    : ZControl(nullptr, ZString("ZBaseStyleConfiguration")), style_(style) {
    SetUpWindow(owner, ZTranslate(ZString("Style configuration")), 0, {0, 0}, {1, 1}, false);
    autoDetectMinimalSize = true;
    sizeToMinimum = true;
    moveToScreenCenter = true;
    // Must come before any control can change the style: this is the state that TakeBackSettings
    // selects again.
    style_->SaveSettings(savedSettings_);
    presets_.name = ZString("zbasestyleconfiguration");
    presets_.SetOwner(this);
    presets_.changeEvent.AddHandler(this, &ZBaseStyleConfiguration::OnPresetLoaded);
    onChange.AddHandler(this, &ZBaseStyleConfiguration::OnColorChanged);
    // The textured window passes true here and builds its own controls, but still gets the saved
    // settings, the presets and the handlers set up above.
    if (withoutControls) return;

    AddColorButtons(this);
    ZAddPresetsButtons(presets_, this, true, false);
    // Created after the colour grid, so that it is the window's last layout when AddOkCancel looks
    // for one. A layout added between here and that call would receive OK and Cancel instead.
    ZLayout* row = new ZLayoutBottom(this);
    ZButton* load = TextButton(this, "loaddef", "Load definition",
                               "<name>Load definition button</name> loads style resource from a file.");
    load->onClick.AddHandler(this, &ZBaseStyleConfiguration::OnLoadDefinition);
    row->AddControl(load);
    ZButton* save =
        TextButton(this, "savedef", "Save definition",
                   "<name>Save definition button</name> saves current style resource into a file.");
    save->onClick.AddHandler(this, &ZBaseStyleConfiguration::OnSaveDefinition);
    row->AddControl(save);
    AddOkCancel(this);
    DetectSizesOfTree(this);
}

ZBaseStyleConfiguration::~ZBaseStyleConfiguration() {
    // The controls first: their handlers and values point into the window's fields.
    ReleaseStyleData();
    // Has to happen while presets_ and the other members still exist, since members are destroyed
    // only after this body has run.
    DeleteChildren(0);
    ClearLayouts();
}

void ZBaseStyleConfiguration::AddColorButtons(ZControl* parent) {
    new ZLayoutGrid(parent, 4, 0);
    for (int32_t i = 0; i < 4; ++i) {
        // The button is bound to the style's own colour, not to a copy. When OnColorChanged runs,
        // the new colour is already in the style, so the handler needs nothing from its
        // parameters.
        auto* button = new ZColorSelectButton(parent, ZString("maincoloreditor") + ZString::FromInt64(i),
                                              ZBoundValue<ZColor>(style_->GetMainColorTarget(i)));
        button->caption = ZFormat(ZTranslate(ZString("Main color {0}"))).Arg(int64_t(i)).ToString();
        button->SetHelp(ZTranslate(
            ZString("<name>Color button</name> shows a color editor to configure particular color.")));
        button->minClientSizeY = 32;
        button->SetDefaultSize();
        button->onChange.AddHandler(this, &ZBaseStyleConfiguration::OnColorChanged);
        parent->AddLabeledControl(ZTranslate(ZString(ColorLabels[i])), button);
        // Kept so that OnPresetLoaded can repaint the buttons; the parent stays their owner.
        colorButtons_[i] = button;
    }
}

void ZBaseStyleConfiguration::AddOkCancel(ZControl* parent) {
    // Takes whichever layout was added to the parent last, so the caller must have created at
    // least one and the intended row must be the newest.
    ZLayout* row = parent->GetLayouts().back();
    ZButton* ok = IconButton(parent, "ok", ZStdIconOk,
                             "<name><img icon=ok> button</name> accepts the settings and closes the window.");
    // OK needs no click handler: its modal value ends the window, and Run leaves the style alone
    // for that result.
    ok->modalValue = ModalOk;
    row->AddControl(ok);
    ZButton* cancel = IconButton(parent, "cancel", ZStdIconCancel,
                                 "<name><img icon=cancel> button</name> cancels any changes.");
    // Cancel has a handler in place of a modal value, because the old settings are selected again
    // before the window ends.
    cancel->onClick.AddHandler(this, &ZBaseStyleConfiguration::OnCancel);
    row->AddControl(cancel);
}

void ZBaseStyleConfiguration::RestyleAll() {
    // A style without a root of its own falls back to the live one. That can be null too, in which
    // case the style is still loaded but no windows are restyled.
    ZWindows* root = style_->GetRoot() ? style_->GetRoot() : ZWindows::GetLiveRoot();
    // Loading comes first so that the windows are restyled from the new state. If it throws, the
    // flag, the restyling and the onRestyled callback are all skipped, and the caller has to deal
    // with the exception.
    style_->LoadStyle(root);
    changed_ = true;
    if (root) root->RestyleWindows(style_);
    if (style_->onRestyled) style_->onRestyled();
}

bool ZBaseStyleConfiguration::CreatePresetPreview(ZXmlItem& item, ZContentRef& content, ZControl*) {
    const int32_t w = StyleScaleX(24), h = StyleScaleY(24);
    ZBitmap* bitmap = ZNewPresetPreviewBitmap(4 * w, h);
    // Fields are w wide with inclusive right edges, so they touch without overlapping: with w =
    // 24, field 2 covers columns 48 to 71 of a bitmap 96 wide.
    for (int32_t i = 0; i < 4; ++i)
        bitmap->FillRectangle<ZColorOp::Copy>(
            i * w, 0, i * w + w - 1, h - 1,
            ZPixelOp<ZColorOp::Copy>(ZPresetColorAttribute(item, ZString("value") + ZString::FromInt64(i))));
    ZSetPresetPreview(content, bitmap);
    return true;
}

bool ZBaseStyleConfiguration::SavePreset(ZXmlItem& item, int32_t, ZControl*, bool) {
    StoreValueList(item);
    return true;
}

void ZBaseStyleConfiguration::StoreValueList(ZXmlItem& item) {
    // The colours are read from the style rather than from the buttons, so this works without any
    // button having been built.
    ZColor colors[4];
    for (int32_t i = 0; i < 4; ++i)
        colors[i] = style_->GetMainColor(i);
    ZSaveStyleColorsPreset(item, colors);
}

bool ZBaseStyleConfiguration::LoadPreset(ZXmlItem& item, ZControl*) {
    // Writes into the same colours the buttons are bound to, which is why the buttons need only a
    // repaint afterwards.
    for (int32_t i = 0; i < 4; ++i) {
        const ZString key = ZString("value") + ZString::FromInt64(i);
        if (item.HasAttribute(key)) *style_->GetMainColorTarget(i) = ZPresetColorAttribute(item, key);
    }
    // Called once after the loop, so that four new colours cost one reload and no window is drawn
    // with a half-loaded preset.
    ApplyMainColors();
    return true;
}

void ZBaseStyleConfiguration::ApplyMainColors() {
    try {
        // The colours go into the definition before RestyleAll, because that reloads the style;
        // the other way round the reload would run without them.
        ZXmlItem& definition = style_->GetDefinition();
        for (int32_t i = 0; i < 4; ++i)
            definition.SetAttribute(MainColorKey(i), style_->GetMainColor(i).ToHexText());
        RestyleAll();
    } catch (const ZException&) {
        // The window's event wrapper: the style stays as the failing step left it.
    }
    // Set here as well, since RestyleAll sets it only after a successful load, while the colours
    // in the style have changed even if that load failed.
    changed_ = true;
    Invalidate();
}

void ZBaseStyleConfiguration::OnColorChanged(ZOnNotifyParams*) {
    ApplyMainColors();
}

void ZBaseStyleConfiguration::OnPresetLoaded(ZOnNotifyParams*) {
    // The colours are applied already (LoadPreset); the buttons show them and the window's
    // listeners hear of the change.
    for (ZColorSelectButton* button : colorButtons_)
        if (button) button->Invalidate();
    CallChange();
}

void ZBaseStyleConfiguration::OnLoadDefinition(ZOnClickParams*) {
    ZFileDialog dialog = DefinitionDialog(this, ZFileDialog::Open, "Load style definition");
    // Leaving the dialog without OK returns before anything has been saved or loaded.
    if (dialog.ShowModal(this) != ModalOk) return;
    // What the style had, to take back when the new definition does not load whole.
    ZMemoryStream previous;
    // A style that cannot be saved does not stop the load. The user only loses the way back, and
    // the size check further down covers an empty copy.
    try {
        style_->SaveResources(previous);
    } catch (const ZException&) {
    }
    try {
        ZStdFileStream in(dialog.GetPath(), ZStdFileStream::OpenRead);
        style_->LoadResources(in);
        // Inside the same try as the load: resources that read well but fail on restyling are also
        // rolled back.
        RestyleAll();
    } catch (const ZException& e) {
        // Has its own try so that a failing rollback does not escape the handler and the box below
        // still reports the first error, the one the user caused.
        try {
            if (previous.GetSize() > 0) {
                // Saving left the stream position at its end; without the rewind the load would
                // find nothing to read.
                previous.Seek(0, ZStream::FromStart);
                style_->LoadResources(previous);
                RestyleAll();
            }
        } catch (const ZException&) {
        }
        ShowError("Error loading specified style definition.", e, this);
    }
}

void ZBaseStyleConfiguration::OnSaveDefinition(ZOnClickParams*) {
    ZFileDialog dialog = DefinitionDialog(this, ZFileDialog::Save, "Save style definition");
    if (dialog.ShowModal(this) != ModalOk) return;
    try {
        ZStdFileStream out(dialog.GetPath(), ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        style_->SaveResources(out);
        // Closed inside the try, so that an exception on closing also ends in the error box.
        out.Close();
    } catch (const ZException& e) {
        ShowError("Error saving specified style definition.", e, this);
    }
}

void ZBaseStyleConfiguration::OnCancel(ZOnClickParams*) {
    TakeBackSettings();
    EndModal(ModalCancel);
}

void ZBaseStyleConfiguration::TakeBackSettings() {
    // Cancel comes through here twice, from OnCancel and again from Run, which sees a result other
    // than OK. The flag makes the second call do nothing; it is set before the attempt, so a
    // failed one is not repeated.
    if (takenBack_) return;
    takenBack_ = true;
    try {
        style_->SelectStyle(savedSettings_);
        RestyleAll();
    } catch (const ZException&) {
    }
}

int32_t ZBaseStyleConfiguration::Run(ZControl* owner) {
    const int32_t result = ShowModal(owner);
    // The close box ends the window without OK: it cancels, as the Cancel button does.
    if (result != ModalOk) TakeBackSettings();
    return result;
}

bool ZBaseStyle::CreateConfigurationWindow(ZControl* owner) {
    ZBaseStyleConfiguration window(owner, this, false);
    window.Run(owner);
    // Read while the window is still alive, and independent of the modal result: it tells whether
    // the style was changed through the window, taking settings back included.
    return window.IsChanged();
}

// --- The textured window ---

ZTexturedStyleConfiguration::ZTexturedStyleConfiguration(ZControl* owner, ZTexturedStyle* style)
    : ZBaseStyleConfiguration(owner, style, true), textured_(style), resizeX_(style->GetResizeX()),
      resizeY_(style->GetResizeY()) {
    // OK and Cancel along the bottom edge, everything else above them.
    new ZLayoutBottom(this);
    // Called before the column layout exists, so that the bottom layout just created is still the
    // last one and receives the two buttons.
    AddOkCancel(this);
    auto* column = new ZLayoutVertical(this);

    ZContentRef text;
    text.Detach().SetSTML(ZTranslate(
        ZString("When you select different style, size of most control will change. However some of "
                "the properties cannot be adjusted correctly, so the style will be fully updated "
                "after you restart the application.")));
    auto* warning = new ZStaticMultiLine(this, ZString("warning"), text);
    // The text wraps to the width the list and the panels give the window.
    warning->plastic = true;
    column->AddControl(warning);
    warning_ = warning;

    styleList_ = new ZStringListBox(this, ZString("styles"));
    styleList_->SetCaption(ZTranslate(ZString("Available styles")), 2);
    styleList_->minVisibleRows = 8;
    styleList_->minClientSizeX = 300;
    int32_t current = -1;
    for (const ZString& name : textured_->ListStyleNames()) {
        styleList_->AddText(name);
        // Compares without regard to case and keeps the first match. The index is that of the
        // entry just added: a match on the third name gives 3 - 1 = 2.
        if (current < 0 && ZString::CompareNoCase(name, textured_->GetStyleName()) == 0)
            current = styleList_->GetItemCount() - 1;
    }
    if (current >= 0) {
        styleList_->SetSelected(current, false);
    } else {
        styleList_->currentItem = -1; // the style in use is not among the files
    }
    // Attached after the initial selection, so that filling the list cannot reload the style.
    styleList_->onSelectionChanged.AddHandler(this, &ZTexturedStyleConfiguration::OnSettingsChanged);
    column->AddControl(styleList_);

    auto* size = new ZPanel(this, ZString("size"), true);
    size->SetCaption(ZTranslate(ZString("Size")), 2);
    // The tracker edits resizeX_ directly, and the constructor started that field from the style's
    // factor. OnSettingsChanged therefore reads both fields, whichever tracker moved.
    resizeXTracker_ = new ZTracker(size, ZString("resizex"),
                                   new ZValueStepPercents(ZBoundValue<double>(&resizeX_), 0.1, 0.8, 2), true);
    resizeYTracker_ = new ZTracker(size, ZString("resizey"),
                                   new ZValueStepPercents(ZBoundValue<double>(&resizeY_), 0.1, 0.8, 2), true);
    size->AddLabeledControl(ZString("X"), resizeXTracker_);
    size->AddLabeledControl(ZString("Y"), resizeYTracker_);
    resizeXTracker_->onChange.AddHandler(this, &ZTexturedStyleConfiguration::OnSettingsChanged);
    resizeYTracker_->onChange.AddHandler(this, &ZTexturedStyleConfiguration::OnSettingsChanged);
    column->AddControl(size);

    auto* colors = new ZPanel(this, ZString("colors"), true);
    colors->SetCaption(ZTranslate(ZString("Color settings")), 2);
    // The buttons sit on the panel here, but their change handlers still belong to the window.
    AddColorButtons(colors);
    ZAddPresetsButtons(presets_, colors, true, false);
    column->AddControl(colors);
    DetectSizesOfTree(this);
}

ZTexturedStyleConfiguration::~ZTexturedStyleConfiguration() {
    // The trackers own their values, which point at this window's sizes.
    ReleaseStyleData();
    // Not left to the base destructor, which runs when resizeX_ and resizeY_ are already gone
    // while the trackers' values would still point at them. The base then repeats these steps on
    // an emptied window.
    DeleteChildren(0);
    ClearLayouts();
}

void ZTexturedStyleConfiguration::OnSettingsChanged(ZOnNotifyParams*) {
    // Two copies of the current settings: one is edited below, the other stays untouched for the
    // way back if restyling fails.
    ZXmlItem before, settings;
    try {
        textured_->SaveSettings(before);
        textured_->SaveSettings(settings);
    } catch (const ZException&) {
        return;
    }
    const int32_t selected = styleList_->currentItem;
    const bool valid = styleList_->IsValidIndex(selected);
    // Without a valid selection the style name already in the settings stays, so a size change
    // still works when the style in use is not in the list.
    if (valid) settings.SetAttribute(ZString("Style"), styleList_->GetItem(selected)->text);
    settings.SetAttribute(ZString("ResizeX"), resizeX_);
    settings.SetAttribute(ZString("ResizeY"), resizeY_);
    try {
        // The qualified call runs the base class's SelectStyle directly, even where ZTexturedStyle
        // overrides it.
        if (valid)
            textured_->SelectStyle(settings);
        else
            textured_->ZBaseStyle::SelectStyle(settings);
    } catch (const ZException&) {
        // The file did not load: the style keeps the resources it had.
        ShowStyleInUse();
        return;
    }
    // Separate from the try above because more has to be undone: by now the new settings are
    // selected, so the old ones must be selected again before the list is corrected.
    try {
        RestyleAll();
    } catch (const ZException&) {
        // The definition did not read whole: the style as it was before the change.
        try {
            textured_->SelectStyle(before);
            RestyleAll();
        } catch (const ZException&) {
        }
        ShowStyleInUse();
    }
}

void ZTexturedStyleConfiguration::ShowStyleInUse() {
    const int32_t index = styleList_->FindItemByText(textured_->GetStyleName());
    // Asks the style for its name instead of remembering the previous row, so the list follows
    // what is really in use after a failure.
    if (index >= 0) {
        styleList_->SetSelected(index, false);
    } else {
        styleList_->currentItem = -1;
        // The index was set directly, without SetSelected, so the repaint is requested here.
        styleList_->Invalidate();
    }
}

bool ZTexturedStyle::CreateConfigurationWindow(ZControl* owner) {
    // Lives on the stack: the controls and their pointers into the style are gone when this
    // returns, and the style outlives them.
    ZTexturedStyleConfiguration window(owner, this);
    window.Run(owner);
    return window.IsChanged();
}
