#pragma once
// The settings window of one equalizer band ("EqBandSettings"): the nine band types as picture
// buttons, frequency, Q, gain and order, and the harmonics settings, all editing the band in
// place; copy and paste of the band through its caption buttons. At most one is open per
// equalizer.

#include <cstdint>
#include <vector>

#include "controls/ZButtonBars.h"
#include "core/ZStringList.h"
#include "equalizer/engine/TorvaneBase.h"
#include "equalizer/ui/ZClipboardManagerT.h"
#include "gui/ZWindow.h"

class ZButton;
class ZCaptionButton;
class ZCheckBox;
class ZSwitcher;

class TorvaneBase::ZBandWindow : public ZWindow {
public:
    ZBandWindow(BandPoint* band, TorvaneBase* equalizer, int32_t index);
    ~ZBandWindow() override;

    // The nine type buttons' contents and looks by the band's order and type, and the order,
    // gain and Q controls enabled by the type.
    void UpdateTypeList();
    // The band changed from outside (the host, a load): the type list, the controls' states and
    // the Linear button follow it.
    void Actualise() override;

    BandPoint* band;
    TorvaneBase* equalizer;
    int32_t bandIndex;
    ZOkCancelBar okBar;
    ZButton* typeButtons[9] = {};
    ZString typeMarkup[9]; // what each button shows, as markup
    std::vector<ZControl*> boundControls;
    ZSwitcher* orderControl = nullptr;
    ZString orderTexts[10];
    ZStringList orderList;
    ZControl* gainControl = nullptr;
    ZControl* qControl = nullptr;
    ZCheckBox* harmonicBoxes[HarmonicCount] = {};
    ZCaptionButton* linearButton = nullptr;
    ZClipboardManagerT<BandPoint> clipboard;
    // Set once the window is closed and handed over for deletion: it no longer belongs to the
    // equalizer, which may be deleted first.
    bool detached = false;

    // The commands, as the window's controls run them.
    void SelectType(int32_t type);
    void InvertGain();
    void OnPasted(ZOnNotifyParams* params);

private:
    void OnValueChanged(ZOnNotifyParams* params);
    void OnOrderChanged(ZOnNotifyParams* params);
    void OnHarmonicChanged(ZOnNotifyParams* params);
    void OnTypeClick(ZOnClickParams* params);
    void OnInvertClick(ZOnItemParams<ZCaptionButton*>* params);
    void OnLinearClick(ZOnItemParams<ZCaptionButton*>* params);
    void Refresh();
    bool linear_ = false;
};

// Lets the equalizer open band windows and the areas editor (done once by the plug-in).
void ZInstallEqualizerWindows();
// Opens the band window of a band of an equalizer: the previous one is closed and deleted later,
// never inside its own handler.
void ZOpenBandWindow(TorvaneBase& equalizer, int32_t band, bool withOwner);
// The areas editor "TorvaneAreasEditor" over the equalizer's areas, modally.
void ZShowAreasEditor(TorvaneBase& equalizer);
