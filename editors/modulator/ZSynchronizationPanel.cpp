/*
 * Fills a panel with an on/off caption button and up to three setting controls, and ties them to
 * one synchronization object. The button works on the object's own flag, and the other controls
 * are bound straight to the values inside the setting records, so no copy has to be written back.
 * A change then calls the object's handler, and a click on the button also enables or disables the
 * panel's contents.
 */
#include "editors/modulator/ZSynchronizationPanel.h"

#include "controls/ZTracker.h"
#include "controls/value/ZSwitcher.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "editors/modulator/ZModulatorEditorKit.h"
#include "plugin/ZAudioPluginHostSync.h"
#include "values/ZValueList.h"
#include "values/ZValueUnits.h"

namespace {

using TextList = ZValueList<const char*, const char* const*, int>;

// The panel's "enabled" button: the flag, then the rate update, then the panel follows the flag.
class SyncEnableButton : public ZFlagCaptionButton {
public:
    SyncEnableButton(ZAudioPluginHostSync& aSync, ZControl* aPanel)
        : ZFlagCaptionButton(ZString("enabled"), ZString(), ZContentRef(ZContentIcon{31}, 0), &aSync.enabled),
          sync(aSync), panel(aPanel) {
        onClick.AddHandler(&sync, &ZAudioPluginHostSync::OnSettingChangedBy<ZOnItemParams<ZCaptionButton*>>);
        onClick.AddHandler(this, &SyncEnableButton::OnPanel);
    }

private:
    void OnPanel(ZOnItemParams<ZCaptionButton*>* params) {
        ZSetContentsEnabled(panel, sync.enabled != 0);
        panel->Refresh();
        // Only the common event part of the click is copied into the notification, because the two
        // parameter types differ beyond it. A null click leaves the notification with its
        // defaults.
        ZOnNotifyParams notify;
        if (params) static_cast<ZEventParams&>(notify) = *params;
        sync.changeEvent.Call(notify);
    }

    ZAudioPluginHostSync& sync;
    ZControl* panel;
};

} // namespace

void ZFillSynchronizationPanel(ZAudioPluginHostSync& sync, ZControl* panel) {
    panel->SetCaption(ZTranslate("Synchronization"), 2);
    panel->SetHelp(
        ZTranslate("<name>Synchronization panel</name> contains parameters for to-host synchronization."));
    panel->AddCaptionButton(new SyncEnableButton(sync, panel));

    // A stored index outside its list shows the nearest item.
    if (ZPluginParameterInfo* d = sync.lengthInfo_) {
        auto* length =
            new ZSwitcher(panel, ZString("synclength"),
                          new TextList(ZBoundValue<int32_t>(&d->v.choice.value),
                                       ZAudioPluginHostSync::LengthNames, ZAudioPluginHostSync::LengthCount),
                          true);
        panel->AddLabeledControl(ZTranslate("Length"), length);
        length->onChange.AddHandler(&sync, &ZAudioPluginHostSync::OnSettingChanged);
        // The record keeps a pointer to its control. The relaxed store makes the pointer write
        // atomic but orders nothing else around it.
        ZRelaxedStore(d->boundControl, static_cast<void*>(length));
    }
    if (ZPluginParameterInfo* d = sync.typeInfo_) {
        auto* type =
            new ZSwitcher(panel, ZString("synctype"),
                          new TextList(ZBoundValue<int32_t>(&d->v.choice.value),
                                       ZAudioPluginHostSync::TypeNames, ZAudioPluginHostSync::TypeCount),
                          true);
        panel->AddLabeledControl(ZTranslate("Type"), type);
        type->onChange.AddHandler(&sync, &ZAudioPluginHostSync::OnSettingChanged);
        ZRelaxedStore(d->boundControl, static_cast<void*>(type));
    }
    if (ZPluginParameterInfo* d = sync.phaseInfo_) {
        auto* phase =
            new ZTracker(panel, ZString("syncphase"),
                         new ZValueDegreesFrom01(ZBoundValue<double>(&d->v.real.value), 0, 1), true);
        panel->AddLabeledControl(ZTranslate("Phase"), phase);
        phase->onChange.AddHandler(&sync, &ZAudioPluginHostSync::OnSettingChanged);
        ZRelaxedStore(d->boundControl, static_cast<void*>(phase));
    }
    // Comes after the controls are added, so that it reaches them: OnPanel runs only on a click,
    // and without this line a panel opened with the flag off would start enabled.
    ZSetContentsEnabled(panel, sync.enabled != 0);
}
