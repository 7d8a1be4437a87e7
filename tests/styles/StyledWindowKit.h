/*
 * Builds one window filled with controls, so that a test can draw or drive a loaded style on
 * something like a real editor. LoadGenerated fills a style from a file, and Scene creates the
 * window and hangs the controls on it, with Put giving each control its rectangle. Scene neither
 * loads a style nor shows the window, so both are left to the caller.
 */
#pragma once
// A 600 x 580 window of the generated "Silver" style as an editor would show it: a caption with
// the window buttons and a caption button of its own, and a dozen controls of every kind.

#include <memory>
#include <string>

#include "controls/ZButton.h"
#include "controls/ZCheckBox.h"
#include "controls/ZColorSelectButton.h"
#include "controls/ZKnob.h"
#include "controls/ZRotator.h"
#include "controls/ZScrollBar.h"
#include "controls/ZTracker.h"
#include "controls/list/ZListBox.h"
#include "gui/ZWindow.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "values/ZValueUnits.h"

namespace styledwindow {

// The generated style of that name, loaded.
inline void LoadGenerated(ZTexturedStyle& style, const char* file) {
    // The joined path is a temporary that lives until the end of this declaration, so its c_str()
    // pointer must not be kept beyond it.
    ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/" + file).c_str()),
                      ZStdFileStream::OpenRead);
    // The resources must come first: LoadStyle reads the definition out of them and throws when it
    // finds none.
    style.LoadResources(in);
    style.LoadStyle(nullptr);
}

// Returns the pointer with its own type, not as a base class, so a caller can go on to set
// type-specific members such as value or valuePosition in the same expression.
template <class C>
C* Put(C* c, int32_t x, int32_t y, int32_t w, int32_t h) {
    c->posX = x;
    c->posY = y;
    c->sizeX = w;
    c->sizeY = h;
    return c;
}

// The window and its controls (free children at fixed places); shown by the caller.
struct Scene {
    Scene() : window(nullptr, ZString("Vandrel"), ZString("Vandrel")) {
        // Type 2 is the normal caption size; 0 would hide the caption with its buttons.
        window.captionType = 2;
        window.SetCaption(ZString("Vandrel"), 2);
        window.captionButtons = ZControl::CloseButton | ZControl::MaximizeButton | ZControl::MinimizeButton |
                                ZControl::HelpButton;
        window.SetHelp(ZString("The editor."));
        // The last two arguments make this a switch tied to bypass. Members are initialised before
        // the constructor body runs, so the button already finds true there.
        auto* own = new ZCaptionButton(ZString("Bypass"), ZContentRef(ZContentIcon{ZStdIconEnable}, 0), true,
                                       &bypass);
        own->flags |= ZCaptionButton::GapBefore;
        window.AddCaptionButton(own);

        ZControl* w = &window;
        Put(new ZButton(w, ZString("ok"), ZContentRef(ZString("Apply"), 24)), 16, 16, 96, 24);
        Put(new ZButton(w, ZString("reset"), 3), 120, 16, 96, 24); // "Yes" with its icon
        auto* check = Put(new ZCheckBox(w, ZString("check")), 16, 56, 160, 20);
        check->controlType = ZControlTypeCheckbox;
        check->SetCheckState(ZCheckBoxState(1));
        check->SetContent(ZContentRef(ZString("Oversampling"), 24));
        auto* radio = Put(new ZCheckBox(w, ZString("radio")), 16, 80, 160, 20);
        // A radio button shares the check box control type; only the radio flag tells the two
        // apart.
        radio->controlType = ZControlTypeCheckbox;
        radio->radio = true;
        radio->SetCheckState(ZCheckBoxState(1));
        radio->SetContent(ZContentRef(ZString("Stereo"), 24));
        Put(new ZTracker(w, ZString("gain"), new ZValueStepPercents(ZBoundValue<double>(0.6), 0.01, 0, 1),
                         true),
            16, 112, 220, 18);
        // The third argument is 1 for this wide bar and 2 for the tall one below.
        Put(new ZScrollBar(w, ZString("hscroll"), 1, 0, 99, 30, 20, 1), 16, 148, 220, 16);
        Put(new ZRotator(w, ZString("frequency")), 260, 16, 48, 48)->value = 0.3;
        auto* knob = Put(new ZKnob(w, ZString("q")), 320, 20, 40, 40);
        knob->controlType = ZControlTypeKnob;
        knob->valuePosition = 0.7;
        Put(new ZColorSelectButton(w, ZString("color"), ZBoundValue<ZColor>(ZColor(0xE0, 0x60, 0x20, 0xFF))),
            380, 24, 64, 28);
        Put(new ZScrollBar(w, ZString("vscroll"), 2, 0, 99, 60, 10, 1), 560, 16, 16, 300);

        auto* list = Put(new ZStringListBox(w, ZString("presets")), 260, 80, 280, 200);
        list->SetCaption(ZString("Presets"), 2);
        for (const char* name : {"Bright", "Warm", "Telephone", "Air", "Deep cut"})
            list->AddText(ZString(name));
        list->SetSelected(1, false);

        auto* panel = Put(new ZPanel(w, ZString("bands"), true), 16, 300, 280, 200);
        panel->SetCaption(ZString("Band 1"), 2);
        panel->collapsable = true;
        panel->SetHelp(ZString("A band."));
        // The parent is the panel, not the window, so this button sits among the panel's own
        // children.
        Put(new ZButton(panel, ZString("solo"), ZContentRef(ZString("Solo"), 24)), 12, 12, 80, 24);
        auto* label = Put(new ZControlContent(w, ZString("label")), 320, 300, 220, 20);
        label->controlType = ZControlTypeStatic;
        label->SetContent(ZContentRef(ZString("Six bands, four modulators."), 24));
    }

    ZWindow window;
    // The caption button holds this address, so a Scene must stay where it was constructed while
    // its window is in use.
    bool bypass = true;
};

} // namespace styledwindow
