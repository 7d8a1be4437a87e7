#pragma once
// The synchronization panel of a host synchronization object: the "enabled" caption button over
// its on/off flag and the length, type and phase controls, which the object's setting records
// remember. Every control runs the object's rate update, which fires its change event.

class ZAudioPluginHostSync;
class ZControl;

// Fills the framed panel (which has no grid yet) for the object.
void ZFillSynchronizationPanel(ZAudioPluginHostSync& sync, ZControl* panel);
