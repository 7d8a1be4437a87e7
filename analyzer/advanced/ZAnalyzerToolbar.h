/*
 * Builds a row of analyzer buttons inside a given container and routes their clicks back to the
 * analyzer. CreateToolbar makes each button through small local helpers, and place then styles it
 * and adds it to the row, so the order of the calls is the order in the row. State travels two
 * ways: switch buttons are tied directly to flags of this object, while handlers registered on
 * this object do any further work. The buttons therefore rely on the analyzer staying alive for as
 * long as they can be clicked.
 */
#pragma once
// The analyzer's tool bar on its graph editor.

#include <atomic>

#include "analyzer/advanced/ZAdvancedSettings.h"
#include "analyzer/advanced/ZAnalyzerAdvancedT.h"
#include "analyzer/advanced/ZFlagSwitchButtonT.h"
#include "controls/ZButton.h"
#include "core/ZTranslate.h"
#include "gui/layout/ZLayout.h"

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnSettingsButton(ZOnClickParams*) {
    OnShowSettings();
}

template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::OnSettingsFullButton(ZOnClickParams*) {
    OnShowSettingsFull();
}

// Seven buttons are made in every case; sideChainButton and preButton add one each and
// comparisonOffered adds two, so a row gains at most 11. These conditions are read once, here, so
// changing comparisonOffered later doesn't alter a row that already exists.
template <typename T, int Points>
void ZSpectralAnalyzerAdvancedT<T, Points>::CreateToolbar(ZControl* container, bool fullSettings,
                                                          bool sideChainButton, bool preButton) {
    using Self = ZSpectralAnalyzerAdvancedT<T, Points>;
    using Handler = void (Self::*)(ZOnClickParams*);
    // The container's last layout is reused when it has one, so the buttons join a row the caller
    // has set up.
    ZLayout* row =
        container->GetLayouts().empty() ? new ZLayoutTop(container) : container->GetLayouts().back();
    // Every button: flat, its own width in the row, the help text.
    auto place = [&](ZButton* button, int32_t font, const char* help, Handler handler) {
        button->controlType = ZButton::TypeFlat;
        button->SetFont(font);
        button->layoutRatioX = 0;
        button->layoutRatioY = 0;
        button->sizeToMinimum = true; // as wide as its content
        button->SetHelp(ZTranslate(ZString(help)));
        // Null is passed for switches whose flag alone carries the change, such as Pause.
        if (handler) button->onClick.AddHandler(this, handler);
        row->AddControl(button);
        return button;
    };
    auto text = [](const char* name) { return ZContentRef(ZTranslate(ZString(name)), 24); };
    auto icon = [](int32_t index) { return ZContentRef(ZContentIcon{index}, 0); };
    // The name passed to the button is never translated; only the visible content is, when it
    // comes from text.
    auto bound = [&](const char* name, const ZContentRef& content, bool* flag) {
        auto* button = new ZButton(container, ZString(name), content);
        button->options |= ZButton::Switchable;
        button->BindSwitched(flag);
        return button;
    };
    // pre and freeze are atomics, which the bool pointer of bound can't take. This button class
    // loads and stores them itself and starts out showing the flag's current value.
    auto atomicSwitch = [&](const char* name, const ZContentRef& content, std::atomic<bool>* flag) {
        return new ZFlagSwitchButtonT<std::atomic<bool>>(container, ZString(name), content, flag);
    };

    place(bound("Analyzer", ZContentRef("Analyzer", 24), &enabled), 1,
          "<name>Analyzer button</name> enables or disables the analyzer.", &Self::OnEnableButton);
    // The switch is tied to the flag of slot 0 alone.
    place(bound("Fill", text("Fill"), &slots[0].showColorValuesFill), 1,
          "<name>Fill button</name> enables or disables the full-sized analyzer microsonogram.",
          &Self::OnFillButton);
    place(bound("Sonogram", text("Sonogram"), &sonogramEnabled), 1,
          "<name>Sonogram button</name> enables or disables the sonogram.", &Self::OnSonogramButton);
    // The handler is picked at creation: fullSettings leads to OnShowSettingsFull, otherwise a
    // click ends in OnShowSettings.
    place(new ZButton(container, ZString("Settings"), text("Settings")), 1,
          "<name>Settingsbutton</name> shows settings of the analyzer and sonogram.",
          fullSettings ? &Self::OnSettingsFullButton : &Self::OnSettingsButton);
    if (sideChainButton)
        place(bound("Side-chain", text("Side-chain"), &useSideChain), 3,
              "<name>Side-chain button</name> makes the analyzer & sonogram work with the sidechain signal "
              "instead of the normal input.",
              nullptr);
    if (preButton)
        place(atomicSwitch("Pre", text("Pre"), &pre), 3,
              "<name>Pre button</name> makes the analyzer & sonogram work with the input signal instead of "
              "the output.",
              nullptr);
    place(atomicSwitch("Pause", icon(ZStdIconPause), &freeze), 0,
          "<name><img icon=pause> button</name> stops the analyzer temporarily.", nullptr);
    place(bound("Normalize", icon(ZStdIconUp), &normalize), 0,
          "<name><img icon=up> button</name> controls the normalization, which makes the loudest frequency "
          "reach 0dB.",
          nullptr);
    place(new ZButton(container, ZString("Reset"), icon(ZStdIconCancel)), 0,
          "<name><img icon=Cancel> button</name> resets analyzer state. This is particularly useful when "
          "analyzing infinite average and maximum.",
          &Self::OnResetButton);
    if (comparisonOffered) {
        place(new ZButton(container, ZString("Copy"), icon(ZStdIconClipboardcopy)), 0,
              "<name><img icon=ClipboardCopy> button</name> copies current analysis to clipboard. Then you "
              "can use the paste button to show the analysis in any of analyzer instanced.",
              &Self::OnCopyButton);
        place(new ZButton(container, ZString("Paste"), icon(ZStdIconClipboardpaste)), 0,
              "<name><img icon=ClipboardPaste> button</name> pastes analysis from the system clipboard and "
              "displays it in the graph.",
              &Self::OnPasteButton);
    }
}
