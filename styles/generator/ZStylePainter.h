#pragma once
// The pictures of the project's styles, drawn with the framework's drawer on plain bitmaps: the
// faces and frames of the textured elements, the icons, the message bitmaps and the cursors, in
// the colours of one look.

#include <cstdint>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"

struct ZStyleLook {
    std::string name;
    ZColor mainColors[4];
    ZColor iconColor;
    ZColor text, shape, highlight, light, dark, red, green, blue;
    ZColor faceTop, faceBottom; // control faces, top to bottom
    ZColor frame;               // outlines
    ZColor windowTop, windowBottom;
    ZColor captionTop, captionBottom;
    ZColor accent;  // selections, pressed faces, the check mark
    ZColor well;    // edits, lists, grooves
    int32_t radius; // corner radius of faces
};

// The two looks: "Default" (flat light grey, blue accents) and "Silver" (brushed silver).
ZStyleLook ZDefaultLook();
ZStyleLook ZSilverLook();

// How a face is shown in a state.
enum class ZFaceState { Normal, Highlighted, Clicked, Disabled, Focused };

namespace ZStylePainter {

// A rounded face: a vertical gradient inside a 1-pixel frame.
void Face(ZBitmap& b, int32_t w, int32_t h, int32_t radius, ZColor top, ZColor bottom, ZColor frame);
// A control face of the look in a state.
void ControlFace(ZBitmap& b, const ZStyleLook& look, int32_t w, int32_t h, ZFaceState state);
// A sunken well (edit, list, groove).
void Well(ZBitmap& b, const ZStyleLook& look, int32_t w, int32_t h);
// A caption bar.
void Caption(ZBitmap& b, const ZStyleLook& look, int32_t w, int32_t h, ZFaceState state);
// A window or panel background with its frame.
void Window(ZBitmap& b, const ZStyleLook& look, int32_t w, int32_t h, bool panel);
// The filled part of a progress bar or a slider: the accent, lightened toward the well as far as
// the text drawn over it needs to stand out (a brightness difference of at least 125 of 255).
ZColor ValueFill(const ZStyleLook& look);
// Whether the control face stands out from the well it lies in.
bool FaceShowsOnWell(const ZStyleLook& look);
// A scroll-bar track three arrow zones long, with an arrow in the zone at each end; its ends
// stand as corners when the track is stretched.
void ScrollTrack(ZBitmap& b, const ZStyleLook& look, int32_t arrow, bool vertical);
// A check box mark: 0 off (an empty box), 1 on, 2 grayed.
void CheckMark(ZBitmap& b, const ZStyleLook& look, int32_t size, int32_t kind, bool radio);
// A round knob or rotator part: 0 body, 1 pointer, 2 ring.
void Dial(ZBitmap& b, const ZStyleLook& look, int32_t size, int32_t part);
// The standard icon of an index, in the icon colour.
void Icon(ZBitmap& b, const ZStyleLook& look, int32_t index);
// The message bitmap of an index (yes, no, notice, question, exclamation).
void MessageBitmap(ZBitmap& b, const ZStyleLook& look, int32_t index);
// The cursor of an index and its hot spot.
void Cursor(ZBitmap& b, int32_t index, int32_t& hotX, int32_t& hotY);

} // namespace ZStylePainter
