#pragma once
// What one build of the editor keeps: the handlers of the body's and the header's controls and
// the controls the plug-in's hooks reach again (the slot selector, the up-sampling switcher, the
// channel-mode button). The editor window owns it under ZEditorRecordTag; a new build replaces
// it, and its end clears what the plug-in still holds of this build.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"

class ZAudioEffectPluginToAudioPluginAdapter;
class ZAudioPlugin;
class ZCaptionButton;
class ZControl;
class ZOrvanelAudioEffectPlugin;
class ZSelector;

class ZEditorRecord : public ZEventTarget {
public:
    ZEditorRecord(ZAudioEffectPluginToAudioPluginAdapter& shell, ZControl* editor);
    ~ZEditorRecord() override;

    // A fresh record for the editor of the shell, the previous one (and what it held) gone.
    static ZEditorRecord& Replace(ZAudioEffectPluginToAudioPluginAdapter& shell, ZControl* editor);
    // The record of the plug-in's open editor, or null.
    static ZEditorRecord* Find(ZAudioPlugin& plugin);

    // The body's caption buttons (their click events carry the caption button).
    void OnBypassClick(ZOnItemParams<ZCaptionButton*>* params);
    void OnResetClick(ZOnItemParams<ZCaptionButton*>* params);
    // The header's: the channel-mode menu over the clicked button.
    void OnChannelModeClick(ZOnItemParams<ZCaptionButton*>* params);
    // The slot selector's change: the slot it selected (bound to the slots' selection) is
    // switched to.
    void OnSlotSelected(ZOnNotifyParams* params);
    // "SetAGC" and "Morph".
    void OnSetAGCClick(ZOnClickParams* params);
    void OnMorphClick(ZOnClickParams* params);

    ZAudioEffectPluginToAudioPluginAdapter& shell;
    ZOrvanelAudioEffectPlugin* product; // null when the shell is not the product's
    ZControl* editor;
    // The plug-in as its base, taken while it lived: the record may end inside the plug-in's
    // own destruction, when only the parts not yet destroyed are told.
    ZAudioPlugin* base;

    // The header's controls (null until the header is built).
    ZSelector* slotSelector = nullptr;
    ZControl* upsampling = nullptr;
    ZCaptionButton* channelModeButton = nullptr;
};
