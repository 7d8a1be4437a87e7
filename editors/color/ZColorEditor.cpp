/*
 * Keeps one colour in step across the palette, the field, the trackers, the hexadecimal text, the
 * presets and the clipboard. Changes end in Take, which writes the colour through color_, derives
 * the channel and HSV numbers, refreshes the views and, when asked, posts the change. Its flags
 * spare the control a change came from, so that control is not overwritten. color_ points at the
 * editor's own colour or at a bound one, which must live as long as it is bound. The remaining
 * functions run the editor as a modal window for a colour button and register it for markup.
 */
#include "editors/color/ZColorEditor.h"

#include "controls/ZButtonBars.h"
#include "controls/ZColorSelectButton.h"
#include "controls/ZOutsideMarkupTags.h"
#include "controls/ZStatic.h"
#include "controls/ZTracker.h"
#include "controls/edit/ZEdit.h"
#include "core/ZTranslate.h"
#include "editors/color/ZColorClipboard.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZXmlItem.h"
#include "presets/ZKindPresets.h"
#include "presets/ZPresetButtons.h"

namespace {

// The tag under which a mode box carries its mode.
constexpr uint32_t ModeTag = 0;

const char* const ChannelNames[7] = {"Red", "Green", "Blue", "Alpha", "Hue", "Saturation", "Value"};

// Every control measures its minimal size from its content and layouts, so that the editor (and a
// window made of it) opens at the size its controls need.
void DetectSizesOfTree(ZControl* control) {
    control->autoDetectMinimalSize = true;
    for (ZControl* child : control->GetChildren())
        DetectSizesOfTree(child);
}

ZCaptionButton* MakeCaptionButton(ZControl* owner, const char* name, int32_t icon, const char* help) {
    auto* button = new ZCaptionButton(ZTranslate(ZString(help)), ZContentRef(ZContentIcon{icon}, 0));
    button->name = ZString(name);
    owner->AddCaptionButton(button);
    return button;
}

} // namespace

const uint32_t ZColorEditor::Palette[PaletteSize] = {
    0xFF808080, 0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFFFF00FF, 0xFFFFFFFF,
    0xFF000000, 0xFF800000, 0xFF808000, 0xFF008000, 0xFF008080, 0xFF000080, 0xFF800080, 0xFF404040,
};

// The order of construction matters: the field must exist before its mode can select a radio box,
// and the closing Take writes to the trackers, the field and the hexadecimal edit.
ZColorEditor::ZColorEditor(ZControl* parent, const ZString& name) : ZPanel(parent, name, false) {
    copyButton =
        MakeCaptionButton(this, "copy", 36, "<name>Copy button</name> copies the color to the clipboard.");
    copyButton->onClick.AddHandler(this, &ZColorEditor::OnCopyButton);
    pasteButton =
        MakeCaptionButton(this, "paste", 37, "<name>Paste button</name> pastes a color from the clipboard.");
    pasteButton->onClick.AddHandler(this, &ZColorEditor::OnPasteButton);
    presets.name = ZString("zcolor");
    presets.SetOwner(this);
    ZAddPresetsButtons(presets, this, true, false);

    auto* paletteGrid = new ZLayoutGrid(this, 8, 0);
    for (int32_t i = 0; i < PaletteSize; ++i) {
        palette[i] = new ZColorButton(this, ZString(), ZBoundValue<ZColor>(ZColor(Palette[i])));
        palette[i]->onClick.AddHandler(this, &ZColorEditor::OnPaletteClick);
        paletteGrid->AddControl(palette[i]);
    }
    field = new ZColorEditorField(this, ZString("field"));
    field->onChange.AddHandler(this, &ZColorEditor::OnFieldChanged);
    (new ZLayoutLeft(this))->AddControl(field);

    // The values default to 128 and start at 255 (the white below).
    int32_t* const numbers[7] = {&red, &green, &blue, &alpha, &hue, &saturation, &value};
    auto* grid = new ZLayoutGrid(this, 2, 0);
    // One index runs through numbers, ChannelNames, values and trackers, so their orders must
    // agree. Indices 0 to 3 are the colour channels with plain labels; 4 to 6 are hue, saturation
    // and value, whose labels are also the mode boxes, so index 5 carries mode 1.
    for (int32_t i = 0; i < 7; ++i) {
        *numbers[i] = 128;
        // Bound to the member itself: when a tracker's handler runs, the new number already stands
        // in red or hue. The range 0 to 255 keeps the later casts to uint8_t lossless.
        values[i] = new ChannelValue(ZBoundValue<int32_t>(numbers[i]), 0, 255);
        const ZString text = ZTranslate(ZString(ChannelNames[i]));
        ZControl* label = nullptr;
        if (i < 4) {
            label = new ZStatic(this, ZString("label"), ZContentRef(text, 24), false);
        } else {
            auto* box = new ZCheckBox(this, ZString("label"), ZContentRef(text, 24));
            box->radio = true;
            box->layoutRatioX = 0;
            // The three choices of one group stand in one column, their circles one above another.
            box->placement = ZControl::PlaceLeft;
            box->GetSystemData().Set(ModeTag, ZTagTable<16>::Plain, intptr_t(i - 4));
            modeGroup.Add(box);
            box->onChange.AddHandler(this, &ZColorEditor::OnModeChanged);
            modeBoxes[i - 4] = box;
            label = box;
        }
        grid->AddControl(label);
        trackers[i] = new ZTracker(this, ZString(ChannelNames[i]), values[i], false);
        trackers[i]->minClientSizeX = 64;
        trackers[i]->useParentHelp = true;
        // The first four trackers rebuild the colour from the channels, the other three from hue,
        // saturation and value.
        if (i < 4)
            trackers[i]->onChange.AddHandler(this, &ZColorEditor::OnChannelTracker);
        else
            trackers[i]->onChange.AddHandler(this, &ZColorEditor::OnHsvTracker);
        grid->AddControl(trackers[i]);
    }
    modeGroup.Select(modeBoxes[field->GetMode()]);
    hexEdit = new ZEdit(this, ZString("hex"), ZString(), false);
    hexEdit->onChange.AddHandler(this, &ZColorEditor::OnHexEdit);
    // Room for the eight digits of a colour with its alpha.
    hexEdit->minClientSizeX = 72;
    AddLabeledControl(ZTranslate(ZString("Hex")), hexEdit);
    DetectSizesOfTree(this);
    Take(ZColor(255, 255, 255, 255), true, false);
}

ZColorEditor::~ZColorEditor() {
    DeleteChildren(0);
    ClearLayouts();
    // The trackers were built on these values, so the values go only after DeleteChildren has
    // removed the trackers.
    for (ChannelValue*& v : values) {
        delete v;
        v = nullptr;
    }
}

// Reads the channel numbers, not *color_: after a tracker has moved, the numbers are ahead of the
// stored colour until Take writes it.
ZColor ZColorEditor::GetColor() {
    ZWindowLock window(this, false);
    return ZColor(uint8_t(red), uint8_t(green), uint8_t(blue), uint8_t(alpha));
}

// The single place where the colour and all its views are brought together. updateField and
// updateHex are false when the change came from that control; announce is false when the colour is
// set or loaded rather than edited.
void ZColorEditor::Take(ZColor color, bool updateField, bool announce, bool updateHex) {
    {
        ZWindowLock window(this, true);
        *color_ = color;
        red = color.r;
        green = color.g;
        blue = color.b;
        alpha = color.a;
        uint8_t h, s, v;
        color.GetHSV(h, s, v);
        value = v;
        // Black has neither hue nor saturation and grey has no hue, so those numbers keep their
        // last state. With hue 170 and saturation 255, dragging value to 0 gives black but leaves
        // both, and dragging it up again brings the same tint back.
        if (v != 0) {
            saturation = s;
            if (s != 0) hue = h;
        }
    }
    for (ZTracker* tracker : trackers)
        if (tracker) tracker->Actualise();
    // Typing the six digits FF0000 would otherwise turn the text into FF0000FF under the user's
    // hands.
    if (updateHex && hexEdit) hexEdit->SetText(color.ToHexText());
    // The field's SetColor repaints without posting a change, so this does not come back through
    // OnFieldChanged.
    if (updateField && field) field->SetColor(color);
    Invalidate();
    if (announce) PostChange();
}

// A bound value redirects color_ to the caller's colour, and later edits write straight into it.
// An assigned value is copied into whatever color_ points at now, which may be a colour bound
// earlier. With neither, the editor returns to own_ and shows what that last held. No change is
// posted in any of the three cases.
void ZColorEditor::SetColor(const ZBoundValue<ZColor>& color, bool updateField) {
    {
        ZWindowLock window(this, true);
        if (color.IsBound())
            color_ = color.target;
        else if (color.assigned)
            *color_ = color.copy;
        else
            color_ = &own_;
    }
    Take(*color_, updateField, false);
}

void ZColorEditor::OnChannelsChanged() {
    Take(GetColor(), true, true);
}

void ZColorEditor::OnHsvChanged() {
    // Supplies the alpha, which HSV does not cover. Take then derives hue and saturation again
    // from the 8-bit channels, so for dark or pale colours the trackers may settle slightly beside
    // the chosen numbers.
    ZColor c = GetColor();
    c.SetHSV(uint8_t(hue), uint8_t(saturation), uint8_t(value));
    Take(c, true, true);
}

void ZColorEditor::OnFieldChanged(ZOnNotifyParams*) {
    ZColor c = field->GetColor();
    // The field's colour is always opaque, so the editor's alpha is put back. Leaving the field
    // out of the update keeps its exact hue and saturation instead of ones recomputed from rounded
    // channels.
    c.a = uint8_t(alpha);
    Take(c, false, true);
}

void ZColorEditor::OnHexChanged(const ZString& text) {
    ZColor c;
    // Runs on each change of the text, so unfinished input is simply passed over: FF00 does
    // nothing, FF0000 sets opaque red, a seventh digit is ignored, and FF000080 sets red with
    // alpha 128.
    if (ZColorClipboard::ParseHexColor(text, c)) Take(c, true, true, false);
}

void ZColorEditor::OnHexEdit(ZOnNotifyParams*) {
    if (hexEdit) OnHexChanged(hexEdit->GetText());
}

void ZColorEditor::OnChannelTracker(ZOnNotifyParams*) {
    OnChannelsChanged();
}

void ZColorEditor::OnHsvTracker(ZOnNotifyParams*) {
    OnHsvChanged();
}

void ZColorEditor::OnModeChanged(ZOnNotifyParams*) {
    int32_t mode = -1;
    {
        // Covers only the reading of the selection. It is released before SetMode, which takes a
        // write lock of its own.
        ZWindowLock window(this, false);
        ZCheckBox* selected = modeGroup.GetSelected();
        if (!selected) return;
        mode = int32_t(selected->GetSystemData().Lookup(ModeTag));
    }
    // SetMode renders both bitmaps and repaints the field under the field's window lock.
    field->SetMode(mode);
}

// The caption button's event has another parameter type than OnCopy takes. OnCopy and OnPaste do
// not look at their parameter, so null will do.
void ZColorEditor::OnCopyButton(ZOnItemParams<ZCaptionButton*>*) {
    OnCopy(nullptr);
}

void ZColorEditor::OnPasteButton(ZOnItemParams<ZCaptionButton*>*) {
    OnPaste(nullptr);
}

bool ZColorEditor::CreatePresetPreview(ZXmlItem& item, ZContentRef& content, ZControl*) {
    ZBitmap* bitmap = ZNewPresetPreviewBitmap(StyleScaleX(48), StyleScaleY(24));
    bitmap->Fill(ZPresetColorAttribute(item, ZString("value")));
    ZSetPresetPreview(content, bitmap);
    return true;
}

bool ZColorEditor::SavePreset(ZXmlItem& item, int32_t, ZControl*, bool) {
    return ZSaveColorPreset(item, GetColor());
}

bool ZColorEditor::LoadPreset(ZXmlItem& item, ZControl*) {
    ZColor c;
    // Checked before Take, so a preset without a valid colour returns false and leaves the editor
    // as it was. A loaded preset is announced like an edit by hand.
    if (!ZColorClipboard::ParseHexColor(item.GetAttribute(ZString("value"), ZString()), c)) return false;
    Take(c, true, true);
    return true;
}

void ZColorEditor::OnPaletteClick(ZOnClickParams* params) {
    // The clicked button is known only as the event's sender; a missing record or a sender of
    // another type is ignored.
    if (auto* button = dynamic_cast<ZColorButton*>(params ? params->sender : nullptr))
        Take(button->GetColor(), true, true);
}

void ZColorEditor::OnCopy(ZOnClickParams*) {
    ZColorClipboard::Copy(GetColor());
}

void ZColorEditor::OnPaste(ZOnClickParams*) {
    ZColor c;
    if (ZColorClipboard::Paste(c)) Take(c, true, true);
}

void ZColorEditor::LoadFromXml(ZXmlItem& item) {
    ZPanel::LoadFromXml(item);
    const ZString key("color");
    ZColor c;
    // Loading is not an edit: the field follows, but no change is posted.
    if (item.HasAttribute(key) && ZColorClipboard::ParseHexColor(item.GetAttribute(key, ZString()), c))
        Take(c, true, false);
}

void ZColorEditor::LoadState(ZXmlItem& item) {
    // Take locks the same window again while this lock is held, so the lock must allow nesting.
    ZWindowLock window(this, true);
    ZPanel::LoadState(item);
    if (!saveSubControlState) return;
    ZColor c;
    // Without the attribute the present colour's own text is parsed, so the colour stays the same.
    if (ZColorClipboard::ParseHexColor(item.GetAttribute(ZString("color"), GetColor().ToHexText()), c))
        Take(c, true, false);
    // The mode is not read from the item: the box that is checked once the base state has been
    // loaded decides it, so this must stay after the base call.
    if (ZCheckBox* selected = modeGroup.GetSelected())
        field->SetMode(int32_t(selected->GetSystemData().Lookup(ModeTag)));
}

void ZColorEditor::GetContentSize(int32_t& width, int32_t& height) {
    width = StyleScaleX(32);
    height = StyleScaleY(32);
}

void ZColorEditor::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock window(this, false);
    // Painted from color_ itself, so a bound colour that its holder has changed shows here at the
    // next repaint, while the trackers follow only through Take.
    drawer.FillRectangle(GetContentRect(), *color_, ZColorOp::Alphablend);
}

namespace {

// Follows the editor's colour in the button while the editor is open.
class ColorFollower : public ZEventTarget {
public:
    // Owns neither pointer; both must outlive the last change the editor posts.
    ColorFollower(ZColorSelectButton* button, ZColorEditor* editor) : button_(button), editor_(editor) {}
    void OnChange(ZOnNotifyParams*) {
        // Hands over a copy of the colour, so the button never points into an editor that is about
        // to be deleted.
        button_->BindColor(ZBoundValue<ZColor>(editor_->GetColor()));
        button_->PostChange();
    }

private:
    ZColorSelectButton* button_;
    ZColorEditor* editor_;
};

// Shows the colour live in the button while the window is open. The follower overwrites the
// button's colour, so the old one is kept in before and put back for any result but ModalOk: a red
// button turns blue while blue is tried, and red again on cancel. The editor is deleted here,
// after its colour has been read. The closing change is posted in both cases.
void SelectColor(ZColorSelectButton& button) {
    const ZColor before = button.GetColor();
    ZColorEditor* editor = ZCreateColorEditorWindow(&button, button.name + ZString("Editor"));
    editor->SetColor(ZBoundValue<ZColor>(before));
    {
        ColorFollower follower(&button, editor);
        editor->onChange.AddHandler(&follower, &ColorFollower::OnChange);
        const int32_t result = editor->ShowModal(ZControl::KeepOwner);
        button.BindColor(ZBoundValue<ZColor>(result == ZControl::ModalOk ? editor->GetColor() : before));
        delete editor; // before the follower goes, so no change of the editor reaches it
    }
    button.PostChange();
}

} // namespace

namespace {
ZControl* MakeMarkupColorEditor(ZControl* parent) {
    return new ZColorEditor(parent, ZString());
}
} // namespace

// The caller gets the editor to delete, as SelectColor does.
ZColorEditor* ZCreateColorEditorWindow(ZControl* owner, const ZString& name) {
    auto* editor = new ZColorEditor(nullptr, name);
    ZAddOkCancelIconButtons(editor, false);
    // The window opens at the size its controls need.
    editor->autoDetectMinimalSize = true;
    editor->sizeToMinimum = true;
    // The constructor marked its controls before the icon buttons were added; this pass reaches
    // direct children that have come since.
    for (ZControl* child : editor->GetChildren())
        child->autoDetectMinimalSize = true;
    editor->SetUpWindow(owner, ZTranslate(ZString("Select a color")), 0, ZPoint{0, 0}, ZPoint{0, 0}, false);
    editor->SetControlType(2);
    editor->SetCaptionType(2);
    editor->RefreshWindow();
    return editor;
}

void ZInstallColorEditor() {
    // Set only by this call; the static installer below registers the markup tag alone.
    ZColorSelectButton::selectColor = &SelectColor;
    ZSetOutsideTagMaker(ZOutsideTag::ColorEditor, &MakeMarkupColorEditor);
}

namespace {
// The "coloreditor" tag makes colour editors wherever this library is linked in.
struct MarkupTagInstaller {
    // Runs during static initialisation, so ZSetOutsideTagMaker must work before other statics are
    // sure to be built.
    MarkupTagInstaller() { ZSetOutsideTagMaker(ZOutsideTag::ColorEditor, &MakeMarkupColorEditor); }
} markupTagInstaller;
} // namespace
