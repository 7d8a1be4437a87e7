// The colour editor's own controls: the trackers, labels, mode boxes, hexadecimal edit and caption
// buttons it builds, what each of them changes, its colour presets, and the field's mouse input.

#include <gtest/gtest.h>

#include <string>

#include "controls/ZColorSelectButton.h"
#include "controls/ZStatic.h"
#include "controls/ZTracker.h"
#include "controls/edit/ZEdit.h"
#include "editors/color/ZColorClipboard.h"
#include "editors/color/ZColorEditor.h"
#include "gui/control/ZCaptionButton.h"
#include "io/ZClipboard.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/editors/MarkupLoad.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

class ColorEditorWindowTest : public ControlWindowTest {
protected:
    ZColorEditor* Make() {
        auto* editor = new ZColorEditor(window, ZString("editor"));
        changes.Watch(editor->onChange);
        return editor;
    }
    static void ClickCaption(ZCaptionButton* button) {
        ZOnItemParams<ZCaptionButton*> params;
        params.item = button;
        button->onClick.Call(params);
    }
    EventCounter changes;
};

TEST_F(ColorEditorWindowTest, TheEditorBuildsItsNamedControlsOverItsValues) {
    // The markup tags make the editor and the select button.
    auto root = LoadMarkup("<root><coloreditor/><colorselectbutton/></root>");
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_NE(dynamic_cast<ZColorEditor*>(root->GetChildren()[0]), nullptr);
    EXPECT_NE(dynamic_cast<ZColorSelectButton*>(root->GetChildren()[1]), nullptr);
    ZColorEditor* editor = Make();
    const char* names[7] = {"Red", "Green", "Blue", "Alpha", "Hue", "Saturation", "Value"};
    for (int32_t i = 0; i < 7; ++i) {
        ZTracker* t = editor->trackers[i];
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(StmlUtf8(t->name), names[i]);
        EXPECT_EQ(t->minClientSizeX, 64);
        EXPECT_TRUE(t->useParentHelp);
        EXPECT_EQ(t->GetValue(), editor->values[i]);
        EXPECT_EQ(editor->values[i]->GetMinimum(), 0);
        EXPECT_EQ(editor->values[i]->GetMaximum(), 255);
        EXPECT_EQ(editor->values[i]->GetDefault(), 128) << names[i];
        EXPECT_EQ(editor->values[i]->GetFineStep(), 1);
    }
    // White to start: every channel and the value at 255.
    for (int32_t i : {0, 1, 2, 3, 6})
        EXPECT_EQ(editor->values[i]->GetValue(), 255) << names[i];
    // Labels for the channels, radio boxes for the modes, the first on (the field's mode 0).
    int32_t labels = 0;
    for (ZControl* c : editor->GetChildren())
        labels += StmlUtf8(c->name) == "label" && dynamic_cast<ZStatic*>(c) != nullptr;
    EXPECT_EQ(labels, 4);
    for (int32_t m = 0; m < 3; ++m) {
        ASSERT_NE(editor->modeBoxes[m], nullptr);
        EXPECT_EQ(StmlUtf8(editor->modeBoxes[m]->name), "label");
        EXPECT_TRUE(editor->modeBoxes[m]->radio);
        EXPECT_EQ(editor->modeBoxes[m]->GetRadioGroup(), &editor->modeGroup);
    }
    EXPECT_EQ(editor->modeGroup.GetSelected(), editor->modeBoxes[0]);
    ASSERT_NE(editor->hexEdit, nullptr);
    EXPECT_EQ(StmlUtf8(editor->hexEdit->name), "hex");
    EXPECT_EQ(StmlUtf8(editor->hexEdit->GetText()), "FFFFFFFF");
    // Caption buttons: copy, paste, then the presets' (presets, previous, next).
    std::string captions;
    for (ZCaptionButton* b : editor->GetCaptionButtonList())
        captions += StmlUtf8(b->name) + " ";
    EXPECT_EQ(captions, "copy paste presetbutton presetprevious presetnext ");
    EXPECT_EQ(editor->copyButton->GetContent().Get()->image, 36);
    EXPECT_EQ(editor->pasteButton->GetContent().Get()->image, 37);
    EXPECT_EQ(StmlUtf8(editor->presets.name), "zcolor");
}

TEST_F(ColorEditorWindowTest, TrackersModeBoxesAndTheHexEditChangeTheColour) {
    ZColorEditor* editor = Make();
    editor->SetColor(ZBoundValue<ZColor>(ZColor(0x80102030)), true);
    // A channel tracker.
    editor->values[0]->SetValue(200);
    editor->trackers[0]->PostChange();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Argb(editor->GetColor()), 0x80C82030u);
    EXPECT_EQ(StmlUtf8(editor->hexEdit->GetText()), "C8203080");
    EXPECT_EQ(changes.notifies, 1);
    // The value tracker: HSV from the three trackers, alpha kept.
    editor->values[6]->SetValue(0);
    editor->trackers[6]->PostChange();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Argb(editor->GetColor()), 0x80000000u);
    EXPECT_EQ(changes.notifies, 2);
    // Hex typing: six digits are taken and the typed text stays as typed; a partial text is not.
    editor->hexEdit->SetText(ZString("00ff00"));
    editor->hexEdit->PostChange();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Argb(editor->GetColor()), 0xFF00FF00u);
    EXPECT_EQ(StmlUtf8(editor->hexEdit->GetText()), "00ff00");
    EXPECT_EQ(editor->values[1]->GetValue(), 255);
    editor->hexEdit->SetText(ZString("00ff0"));
    editor->hexEdit->PostChange();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(Argb(editor->GetColor()), 0xFF00FF00u);
    EXPECT_EQ(changes.notifies, 3);
    // A mode box: the field takes its mode and renders the bar of that mode (value: top row
    // is the colour at full value).
    editor->modeGroup.Select(editor->modeBoxes[2]);
    editor->modeBoxes[2]->PostChange();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(editor->field->GetMode(), 2);
    ZColor top(0, 0, 0, 255);
    top.SetHSV(editor->field->hue, editor->field->saturation, 255);
    EXPECT_EQ(Argb(editor->field->bar.GetRow(0)[5]), Argb(top));
    editor->modeGroup.Select(editor->modeBoxes[1]);
    editor->modeBoxes[1]->PostChange();
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(editor->field->GetMode(), 1);
}

TEST_F(ColorEditorWindowTest, CopyAndPasteCaptionButtonsGoThroughTheColourFormat) {
    ZColorEditor* editor = Make();
    editor->SetColor(ZBoundValue<ZColor>(ZColor(0x40A0B0C0)), true);
    ClickCaption(editor->copyButton);
    ZColor copied;
    ASSERT_TRUE(ZColorClipboard::Paste(copied));
    EXPECT_EQ(Argb(copied), 0x40A0B0C0u);
    editor->SetColor(ZBoundValue<ZColor>(ZColor(0xFF000000)), true);
    ClickCaption(editor->pasteButton);
    EXPECT_EQ(Argb(editor->GetColor()), 0x40A0B0C0u);
    // Text that is no colour item leaves the colour.
    ZClipboard::SetData(ZColorClipboard::GetFormat(), ZString("<ZColor>12345G</ZColor>").ToUTF8());
    ClickCaption(editor->pasteButton);
    EXPECT_EQ(Argb(editor->GetColor()), 0x40A0B0C0u);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.notifies, 1);
}

TEST_F(ColorEditorWindowTest, APresetHoldsTheColourAsHexTextAndOnlyAColourLoads) {
    ZColorEditor* editor = Make();
    editor->SetColor(ZBoundValue<ZColor>(ZColor(0x11223344)), true);
    ZXmlItem preset;
    preset.SetName(ZString("Preset"));
    ASSERT_TRUE(editor->SavePreset(preset, 0, nullptr, true));
    EXPECT_EQ(StmlUtf8(preset.GetAttribute(ZString("value"), ZString())), "22334411");
    editor->SetColor(ZBoundValue<ZColor>(ZColor(0xFFFFFFFF)), true);
    // A second load over changed settings brings the saved colour back.
    ASSERT_TRUE(editor->LoadPreset(preset, nullptr));
    EXPECT_EQ(Argb(editor->GetColor()), 0x11223344u);
    EXPECT_EQ(StmlUtf8(editor->hexEdit->GetText()), "22334411");
    for (const char* bad : {"", "12345", "22334411FF", "GG334411"}) {
        ZXmlItem other;
        other.SetName(ZString("Preset"));
        other.SetAttribute(ZString("value"), ZString(bad));
        EXPECT_FALSE(editor->LoadPreset(other, nullptr)) << bad;
        EXPECT_EQ(Argb(editor->GetColor()), 0x11223344u) << bad;
    }
}

TEST_F(ColorEditorWindowTest, TheFieldTakesItsSquareAndBarFromTheMouse) {
    Place(*window, 100, 100, 400, 320);
    auto* field = new ZColorEditorField(window, ZString("field"));
    EventCounter fieldChanges;
    fieldChanges.Watch(field->onChange);
    Put(*field, 10, 10, 312, 256);
    Lay();
    const ZRect r = field->GetContentRect();
    const int32_t left = field->windowPosX + r.left, top = field->windowPosY + r.top;
    field->SetColor(ZColor(255, 0, 0, 255)); // hue 0
    // Mode 0: the square is saturation across and value upwards.
    Mouse(ZSystemEvent::LeftButtonDown, left + 40, top + 55);
    EXPECT_EQ(field->saturation, 40);
    EXPECT_EQ(field->value, 200);
    // A drag past the square's left and top edges is clamped, and stops with the release.
    ZSystemEvent move;
    move.type = ZSystemEvent::MouseMove;
    move.x = left - 30;
    move.y = top - 30;
    move.state = ZControl::LeftButton;
    Send(move);
    EXPECT_EQ(field->saturation, 0);
    EXPECT_EQ(field->value, 255);
    // Below the bottom edge: value 0.
    move.x = left + 40;
    move.y = top + 300;
    Send(move);
    EXPECT_EQ(field->saturation, 40);
    EXPECT_EQ(field->value, 0);
    Mouse(ZSystemEvent::LeftButtonUp, left + 40, top + 300);
    // Moves without the left button held are not taken.
    move.x = left + 10;
    move.y = top + 10;
    Send(move);
    move.state = 0;
    Send(move);
    EXPECT_EQ(field->saturation, 40);
    // The bar sets the hue and renders the square again.
    Mouse(ZSystemEvent::LeftButtonDown, left + ZColorEditorField::BarLeft + 5, top + 255 - 85);
    Mouse(ZSystemEvent::LeftButtonUp, left + ZColorEditorField::BarLeft + 5, top + 255 - 85);
    EXPECT_EQ(field->hue, 85);
    ZColor corner(0, 0, 0, 255);
    corner.SetHSV(85, 255, 255);
    EXPECT_EQ(Argb(field->square.GetRow(0)[255]), Argb(corner));
    // Mode 2: the square is hue across and saturation upwards.
    field->SetMode(2);
    Mouse(ZSystemEvent::LeftButtonDown, left + 7, top + 250);
    EXPECT_EQ(field->hue, 7);
    EXPECT_EQ(field->saturation, 5);
    EXPECT_EQ(field->value, 0); // as the drag below the square left it
    // Below the bottom edge: saturation 0.
    move.state = ZControl::LeftButton;
    move.x = left + 7;
    move.y = top + 400;
    Send(move);
    EXPECT_EQ(field->saturation, 0);
    Mouse(ZSystemEvent::LeftButtonUp, left + 7, top + 400);
    // x 263 is still the square (clamped), x 264 already the bar.
    Mouse(ZSystemEvent::LeftButtonDown, left + 263, top + 20);
    EXPECT_EQ(field->hue, 255);
    EXPECT_EQ(field->saturation, 235);
    Mouse(ZSystemEvent::LeftButtonDown, left + 264, top + 20);
    EXPECT_EQ(field->hue, 255);
    EXPECT_EQ(field->value, 235);
    Mouse(ZSystemEvent::LeftButtonUp, left + 264, top + 20);
    EXPECT_EQ(fieldChanges.notifies, 8);
}

TEST_F(ColorEditorWindowTest, MarkupStateAndPresetTextsTakeOnlyColours) {
    ZColorEditor* editor = Make();
    editor->SetColor(ZBoundValue<ZColor>(ZColor(0xFF102030)), true);
    ZXmlItem markup;
    markup.SetName(ZString("coloreditor"));
    for (const char* bad : {"", "FF00", "GG000080", "FF00008000", "#FF0000"}) {
        markup.SetAttribute(ZString("color"), ZString(bad));
        editor->LoadFromXml(markup);
        EXPECT_EQ(Argb(editor->GetColor()), 0xFF102030u) << bad;
    }
    markup.SetAttribute(ZString("color"), ZString("FF000080"));
    editor->LoadFromXml(markup);
    EXPECT_EQ(Argb(editor->GetColor()), 0x80FF0000u);
    EXPECT_EQ(Argb(editor->field->GetColor()), 0xFFFF0000u);
    EXPECT_EQ(StmlUtf8(editor->hexEdit->GetText()), "FF000080");

    // The window state's colour and mode count only when the editor saves its sub-controls.
    ZXmlItem state;
    state.SetName(ZString("editor"));
    state.SetAttribute(ZString("color"), ZString("00FF00"));
    editor->modeGroup.Select(editor->modeBoxes[2]);
    editor->LoadState(state);
    EXPECT_EQ(Argb(editor->GetColor()), 0x80FF0000u);
    EXPECT_EQ(editor->field->GetMode(), 0);
    editor->saveSubControlState = true;
    editor->LoadState(state);
    EXPECT_EQ(Argb(editor->GetColor()), 0xFF00FF00u);
    EXPECT_EQ(editor->field->GetMode(), 2);
    state.SetAttribute(ZString("color"), ZString("green"));
    editor->modeGroup.Select(editor->modeBoxes[1]);
    editor->LoadState(state);
    EXPECT_EQ(Argb(editor->GetColor()), 0xFF00FF00u); // no colour: kept
    EXPECT_EQ(editor->field->GetMode(), 1);

    ZXmlItem preset;
    preset.SetName(ZString("Preset"));
    preset.SetAttribute(ZString("value"), ZString("0000FF"));
    ASSERT_TRUE(editor->LoadPreset(preset, nullptr));
    EXPECT_EQ(Argb(editor->GetColor()), 0xFF0000FFu);
}

TEST_F(ColorEditorWindowTest, AColourButtonsMarkupAndStateBindACopiedColour) {
    ZColor outside(0xFF000000);
    auto* button = new ZColorSelectButton(window, ZString("pick"));
    button->BindColor(ZBoundValue<ZColor>(&outside));
    ZXmlItem markup;
    markup.SetName(ZString("colorselectbutton"));
    markup.SetAttribute(ZString("color"), ZString("11223344"));
    button->LoadFromXml(markup);
    EXPECT_EQ(Argb(button->GetColor()), 0x44112233u);
    EXPECT_EQ(Argb(outside), 0x44112233u); // the colour in use took the copy
    ZXmlItem state;
    state.SetName(ZString("pick"));
    button->LoadState(state); // no "color": the current colour stays
    EXPECT_EQ(Argb(button->GetColor()), 0x44112233u);
    for (const char* text : {"AABBCC", "xyz", "AABBCCD"}) {
        state.SetAttribute(ZString("color"), ZString(text));
        button->LoadState(state);
        EXPECT_EQ(Argb(button->GetColor()), 0xFFAABBCCu) << text;
    }
}

} // namespace
