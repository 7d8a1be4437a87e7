// The colour editor and the colour selection: the button follows the editor while it is open and
// keeps the chosen colour on OK or the old one on Cancel; the editor's channels, field, hex text,
// palette and paste.

#include <gtest/gtest.h>

#include "controls/ZColorSelectButton.h"
#include "editors/color/ZColorClipboard.h"
#include "editors/color/ZColorEditor.h"
#include "gui/win32/ZLiveControls.h"
#include "io/ZClipboard.h"
#include "platform/win32/WinGdi.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

class ColorEditorTest : public ControlWindowTest {
protected:
    // The colour editor window that is active while the selection runs.
    static ZColorEditor* OpenEditor() {
        HWND h = GetForegroundWindow();
        return dynamic_cast<ZColorEditor*>(ZLiveControls::Find(GetWindowLongPtrW(h, GWLP_USERDATA)));
    }
};

TEST_F(ColorEditorTest, CancelRestoresTheOldColourAlthoughTheButtonFollowedTheEditor) {
    ZInstallColorEditor();
    ZColor outside(10, 20, 30, 255);
    auto* button = new ZColorSelectButton(window, ZString("color"), ZBoundValue<ZColor>(&outside));
    EventCounter changes;
    changes.Watch(button->onChange);
    struct Case {
        const char* what;
        int32_t result;
        uint32_t kept;
    } cases[] = {{"Cancel", ZControl::ModalCancel, 0xFF0A141E}, {"OK", ZControl::ModalOk, 0xFFFF8000}};
    for (const Case& c : cases) {
        outside = ZColor(10, 20, 30, 255);
        uint32_t followed = 0;
        std::string caption, name;
        Win32AddIdleStep([&] {
            ZColorEditor* editor = OpenEditor();
            ASSERT_NE(editor, nullptr) << c.what;
            caption = StmlUtf8(editor->caption);
            name = StmlUtf8(editor->name);
            EXPECT_EQ(Argb(editor->GetColor()), 0xFF0A141Eu) << "the editor starts from the button's colour";
            editor->OnHexChanged(ZString("FF8000"));
            ZGlobalEventProcessor.ExecuteEvents();
            followed = Argb(outside);
            editor->EndModal(c.result);
        });
        button->Click(0, 0);
        Win32ClearIdleSteps();
        EXPECT_EQ(followed, 0xFFFF8000u) << c.what << ": the button followed the editor";
        EXPECT_EQ(Argb(outside), c.kept) << c.what;
        EXPECT_EQ(caption, "Select a color");
        EXPECT_EQ(name, "colorEditor");
    }
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_GE(changes.notifies, 4) << "followed and finished, twice";
    ZColorSelectButton::selectColor = nullptr;
}

TEST_F(ColorEditorTest, ChannelsFieldHexPaletteAndPaste) {
    auto* editor = new ZColorEditor(window, ZString("editor"));
    EventCounter changes;
    changes.Watch(editor->onChange);
    editor->SetColor(ZBoundValue<ZColor>(ZColor(0x80102030)), true);
    EXPECT_EQ(Argb(editor->GetColor()), 0x80102030u);
    EXPECT_EQ(Argb(editor->field->GetColor()) & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(changes.notifies + int32_t(editor->onChange.GetPendingCount()), 0)
        << "setting announces nothing";

    editor->red = 255;
    editor->OnChannelsChanged();
    EXPECT_EQ(Argb(editor->GetColor()), 0x80FF2030u);
    // Hex: six digits opaque, eight with their alpha, anything else refused.
    struct Case {
        const char* text;
        uint32_t color;
    } cases[] = {{"00FF00", 0xFF00FF00},     {"11223344", 0x44112233}, {"12345", 0x44112233},
                 {"1122334455", 0x44112233}, {"XYZXYZ", 0x44112233},   {"", 0x44112233}};
    for (const Case& c : cases) {
        editor->OnHexChanged(ZString(c.text));
        EXPECT_EQ(Argb(editor->GetColor()), c.color) << c.text;
    }
    // The field keeps the alpha of the channels.
    editor->field->SetColor(ZColor(0, 0, 255, 255));
    editor->OnFieldChanged(nullptr);
    EXPECT_EQ(Argb(editor->GetColor()), (Argb(editor->field->GetColor()) & 0xFFFFFF) | 0x44000000u);
    EXPECT_EQ(editor->blue, 255);
    // A palette button makes its colour the edited one.
    ZOnClickParams click;
    click.sender = editor->palette[1];
    editor->OnPaletteClick(&click);
    EXPECT_EQ(Argb(editor->GetColor()), 0xFFFF0000u);
    // Paste: a colour item is taken, plain text is not.
    ZColorClipboard::Copy(ZColor(0x20304050));
    editor->OnPaste(nullptr);
    EXPECT_EQ(Argb(editor->GetColor()), 0x20304050u);
    ZClipboard::SetData(ZColorClipboard::GetFormat(), ZString("not a colour").ToUTF8());
    editor->OnPaste(nullptr);
    EXPECT_EQ(Argb(editor->GetColor()), 0x20304050u);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.notifies, 6) << "the channels, two hex texts, the field, the palette, one paste";
    int32_t w = 0, h = 0;
    editor->GetContentSize(w, h);
    EXPECT_EQ(w, editor->StyleScaleX(32));
    EXPECT_EQ(h, editor->StyleScaleY(32));
}

} // namespace
