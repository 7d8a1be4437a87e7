#pragma once
// The preset window of the preset manager of kind T (ZPresetWindowBase, which holds everything it
// does).

#include "presets/ZPresetManagerT.h"
#include "presetui/ZPresetWindowBase.h"

template <class T>
class ZPresetManagerT<T>::PresetWindow : public ZPresetWindowBase {
public:
    // The window's controls only, not yet reading the presets file.
    PresetWindow(ZControl* owner, const ZString& name, const ZString& caption, ZPresetManagerT<T>& presets)
        : ZPresetWindowBase(owner, name, caption, presets) {}
    // The manager's window over the parent with the presets file read; throws when the file
    // cannot be read (nothing is kept then).
    PresetWindow(ZPresetManagerT<T>& presets, ZControl* parent) : ZPresetWindowBase(parent, presets) {
        Open(parent);
    }
};
