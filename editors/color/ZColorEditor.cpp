#include "editors/color/ZColorEditor.h"

#include "controls/ZButtonBars.h"
#include "controls/ZColorSelectButton.h"
#include "core/ZTranslate.h"
#include "editors/color/ZColorClipboard.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"

const uint32_t ZColorEditor::Palette[PaletteSize] = {
    0xFF808080, 0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFFFF00FF, 0xFFFFFFFF,
    0xFF000000, 0xFF800000, 0xFF808000, 0xFF008000, 0xFF008080, 0xFF000080, 0xFF800080, 0xFF404040,
};

ZColorEditor::ZColorEditor(ZControl* parent, const ZString& name) : ZPanel(parent, name, false) {
    for (int32_t i = 0; i < PaletteSize; ++i) {
        palette[i] = new ZColorButton(this, ZString(), ZBoundValue<ZColor>(ZColor(Palette[i])));
        palette[i]->onClick.AddHandler(this, &ZColorEditor::OnPaletteClick);
    }
    field = new ZColorEditorField(this, ZString("field"));
    field->onChange.AddHandler(this, &ZColorEditor::OnFieldChanged);
    Take(ZColor(255, 255, 255, 255), true, false);
}

ZColor ZColorEditor::GetColor() {
    ZWindowLock window(this, false);
    return ZColor(uint8_t(red), uint8_t(green), uint8_t(blue), uint8_t(alpha));
}

void ZColorEditor::Take(ZColor color, bool updateField, bool announce) {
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
        if (v != 0) {
            saturation = s;
            if (s != 0) hue = h;
        }
    }
    if (updateField && field) field->SetColor(color);
    Invalidate();
    if (announce) PostChange();
}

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
    ZColor c = GetColor();
    c.SetHSV(uint8_t(hue), uint8_t(saturation), uint8_t(value));
    Take(c, true, true);
}

void ZColorEditor::OnFieldChanged(ZOnNotifyParams*) {
    ZColor c = field->GetColor();
    c.a = uint8_t(alpha);
    Take(c, false, true);
}

void ZColorEditor::OnHexChanged(const ZString& text) {
    ZColor c;
    if (ZColorClipboard::ParseHexColor(text, c)) Take(c, true, true);
}

void ZColorEditor::OnPaletteClick(ZOnClickParams* params) {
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

void ZColorEditor::GetContentSize(int32_t& width, int32_t& height) {
    width = StyleScaleX(32);
    height = StyleScaleY(32);
}

void ZColorEditor::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock window(this, false);
    drawer.FillRectangle(GetContentRect(), *color_, ZColorOp::Alphablend);
}

namespace {

// Follows the editor's colour in the button while the editor is open.
class ColorFollower : public ZEventTarget {
public:
    ColorFollower(ZColorSelectButton* button, ZColorEditor* editor) : button_(button), editor_(editor) {}
    void OnChange(ZOnNotifyParams*) {
        button_->BindColor(ZBoundValue<ZColor>(editor_->GetColor()));
        button_->PostChange();
    }

private:
    ZColorSelectButton* button_;
    ZColorEditor* editor_;
};

void SelectColor(ZColorSelectButton& button) {
    const ZColor before = button.GetColor();
    auto* editor = new ZColorEditor(nullptr, button.name + ZString("Editor"));
    ZAddOkCancelIconButtons(editor, false);
    editor->SetUpWindow(&button, ZTranslate(ZString("Select a color")), 0, ZPoint{0, 0}, ZPoint{0, 0}, false);
    editor->SetControlType(2);
    editor->SetCaptionType(2);
    editor->RefreshWindow();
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

void ZInstallColorEditor() {
    ZColorSelectButton::selectColor = &SelectColor;
}
