#pragma once
// The images of the band types, shared by every engine of the process.

#include <cstdint>

class ZBitmap;

// The image of band type 0 .. 8 (the low-pass and high-pass slopes share theirs). Images are
// loaded from the module's resources ("eq" followed by the type's image name) the first time an
// engine asks; one that cannot be loaded is reported through the debug hook and stays empty, and
// is tried again by the next engine.
ZBitmap& TorvaneBandImage(int32_t type);
void TorvaneLoadBandImages();

class ZColor;

// The six band colours (opaque, from hue, saturation and value) and the six band point images
// ("eqeqpoint1" .. "eqeqpoint6", tinted with their band's colour), shared by every engine of the
// process. ZLoadBandPointImages loads them once per process, at the first editor; a missing
// image stops the loading silently and leaves the remaining images empty.
const ZColor* TorvaneBandColors();
ZBitmap* const* TorvaneBandPointImages();
void ZLoadBandPointImages();
