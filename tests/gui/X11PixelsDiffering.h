#pragma once
// Reads a window through a connection of its own to the X server, as another program sees it, and
// counts the pixels of its top left width x height that differ from a picture's colours. Include
// it after the framework's headers: Xlib's macros would rename words of headers included later.

#include <cstdint>

#include "graphics/ZBitmap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// -1 when the server gives no image of the window.
inline int32_t X11PixelsDiffering(Display* peer, ::Window xw, const ZBitmap& picture, int32_t width,
                                  int32_t height) {
    XImage* image = XGetImage(peer, xw, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return -1;
    int32_t differ = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const ZColor g = picture.GetRow(y)[x];
            const uint32_t expected = uint32_t(g.r) << 16 | uint32_t(g.g) << 8 | g.b;
            differ += (XGetPixel(image, x, y) & 0xFFFFFF) != expected;
        }
    XDestroyImage(image);
    return differ;
}

inline int32_t X11PixelsDiffering(Display* peer, ::Window xw, const ZBitmap& picture) {
    return X11PixelsDiffering(peer, xw, picture, picture.GetWidth(), picture.GetHeight());
}
