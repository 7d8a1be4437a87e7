#pragma once
// The ABCD morphing pad: a modal window whose square stands for preset slots A (top left), B (top
// right), C (bottom left) and D (bottom right). The handle's position blends every host parameter
// bilinearly between the values the four slots hold; the shell's "Morph" command runs it
// (ZOrvanelAudioEffectPlugin::OnPresetMorph) and keeps or undoes the blend.

#include <cstdint>
#include <vector>

#include "gui/ZWindow.h"
#include "io/ZXmlItem.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

class ZButton;

class ZOrvanelAudioEffectPlugin::ABCDEditor : public ZWindow {
public:
    // Blended values closer than this to the current value are left alone (not set, not sent).
    static constexpr double ChangeThreshold = 0.00001;
    // Pointer area codes: over the handle, and anywhere while the handle is dragged.
    enum : int32_t { AreaHandle = 9, AreaDragging = 13 };

    // The window over the editor control (parent, may be null): the live state stored into the
    // snapshot, then slots A to D loaded in turn and every parameter's normalised value read; the
    // snapshot is loaded back on every path, also when a slot cannot be read. The handle starts
    // at the current slot's corner, or in the middle for slots E to H.
    ABCDEditor(ZControl* parent, ZOrvanelAudioEffectPlugin* plugin);
    ~ABCDEditor() override;

    // Writes the blend at the handle position into the plug-in: the changed parameters set under
    // the processing lock, the next block told to take them unramped and the effect updated;
    // the host hears of them after the lock is released, and the editor is refreshed.
    void ApplyMorph();
    // The blend of parameter i at (x, y).
    double BlendAt(int32_t i, double px, double py) const;
    // The question asked on OK while slot A to D is current (STML, the slot's letter filled in).
    static ZString SlotQuestion(int32_t slot);
    // Loads the snapshot back into the plug-in (the state from before the window opened).
    void RestoreSnapshot();

    void PaintContent(ZDrawerToZBitmap& drawer) override;
    int32_t OnEvent(ZSystemEvent& event) override;
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;

    // The handle square and centre for the content rectangle (own coordinates).
    ZRect HandleRect(const ZRect& content) const;
    ZPoint HandleCentre(const ZRect& content) const;

    ZOrvanelAudioEffectPlugin* plugin; // not owned
    double x = 0.5;
    double y = 0.5;
    bool dragging = false;
    int32_t grabX = 0; // pointer minus handle centre at the press
    int32_t grabY = 0;
    // Per parameter the normalised values of slots A, B, C and D.
    std::vector<double> values;
    int32_t parameterCount = 0;
    ZXmlItem snapshot;
    ZButton* okButton = nullptr;
    ZButton* cancelButton = nullptr;

private:
    // Moves the handle centre to the point (own coordinates), limited to the pad; repaints and
    // applies.
    void MoveHandleTo(const ZRect& content, int32_t px, int32_t py);
};
