#pragma once
// What the two host adapters' editor wrappers share: making sure the editor exists, its size as a
// host reads it, embedding it into the host's window and taking it out again, the host's key
// calls as framework keyboard events, and one pass of the window system for hosts that give the
// editor time through their own loop.

#include <cstdint>

class ZAudioPlugin;
class ZControl;

// The editor made (and prepared for the host) when it did not exist: always, or only while it
// has never been prepared. False when there is no editor to use.
bool ZEnsureEditor(ZAudioPlugin& plugin, bool always);
// The editor's size under its window's lock; a window narrower than 4 is laid out once first,
// and a width or height of 4 or less reads as 0. False without an editor.
bool ZReadEditorSize(ZAudioPlugin& plugin, int32_t& width, int32_t& height);
// The window the host's parent argument names: a window of this process's window system, or an
// X window id (the X11 back end is opened on the calling thread when it is not yet). Null for 0
// and for an id the X server does not know.
void* ZResolveHostWindow(void* parent);
// Embeds the prepared editor into the host's window, sets the plug-in's editor-open flag and shows
// it; hostMaps: the host maps the window (an XEmbed embedder). False when the editor is not
// prepared or the parent is not a usable window.
bool ZEmbedEditor(ZAudioPlugin& plugin, void* parent, bool hostMaps);
// Clears the editor-open flag, hides the prepared editor and takes it out of the host's window.
void ZDetachEditor(ZAudioPlugin& plugin);
// One pass of the window system without waiting: the queued messages, X input and due timers,
// then the posted event calls.
void ZPumpEditorEvents();
// The Windows virtual-key code of a VST virtual key (0 for a code outside the table).
int32_t ZVSTKeyToWindowsKey(int32_t vstKey);
// A host key call as keyboard events into the control's window: 1 when a control used one.
int32_t ProcessVSTKeyDown(bool down, int32_t vstKey, int32_t character, ZControl* control);
