/*
 * Holds a pointer picture and builds a system cursor from it. ZCursor owns the bitmap and the
 * table of system data. The ZWin32Cursor constructor copies the pixels into a colour and a mask
 * bitmap, has Windows combine them and keeps only the resulting handle, so it does not need the
 * ZCursor afterwards.
 */
#include "gui/win32/ZCursor.h"

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinUser.h"

ZCursor::~ZCursor() {
    ReleaseSystemData();
}

void ZCursor::ReleaseSystemData() {
    systemData_.Clear();
    delete bitmap_;
    bitmap_ = nullptr;
}

void ZCursor::SetBitmap(ZBitmap* bitmap, int16_t hotX, int16_t hotY, int32_t alphaThreshold) {
    // Setting the bitmap already held changes just the hot spot and threshold, without deleting
    // the bitmap.
    if (bitmap != bitmap_) delete bitmap_;
    bitmap_ = bitmap;
    hotX_ = hotX;
    hotY_ = hotY;
    alphaThreshold_ = alphaThreshold;
}

ZWin32Cursor::ZWin32Cursor(const ZCursor& cursor) {
    const ZBitmap* bitmap = cursor.GetBitmap();
    const ZColor* pixels = bitmap ? bitmap->GetPixels() : nullptr;
    if (!pixels || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0)
        ZThrow(ZString("Could not create system cursor."), 0);
    const int32_t width = bitmap->GetWidth(), height = bitmap->GetHeight();
    BITMAPINFO info;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from top to bottom.
    info.bmiHeader.biHeight = -height;
    uint32_t* color = nullptr;
    uint32_t* mask = nullptr;
    HBITMAP colorBitmap =
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&color), nullptr, 0);
    HBITMAP maskBitmap =
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&mask), nullptr, 0);
    if (colorBitmap && maskBitmap) {
        // Two colours: the picture where it is opaque enough, the mask (white) where it is not.
        for (int32_t i = 0; i < width * height; ++i) {
            const ZColor& p = pixels[i];
            // With threshold 128, alpha 128 is opaque and 127 transparent.
            const bool opaque = p.a >= cursor.GetAlphaThreshold();
            color[i] = opaque ? (0xFF000000u | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b) : 0;
            mask[i] = opaque ? 0 : 0x00FFFFFFu;
        }
        ICONINFO icon;
        icon.fIcon = FALSE;
        icon.xHotspot = DWORD(cursor.GetHotX());
        icon.yHotspot = DWORD(cursor.GetHotY());
        icon.hbmColor = colorBitmap;
        icon.hbmMask = maskBitmap;
        handle_ = CreateIconIndirect(&icon);
    }
    // CreateIconIndirect copies both bitmaps, so they are deleted whatever the result, and before
    // the throw, after which this object's destructor would not run.
    if (colorBitmap) DeleteObject(colorBitmap);
    if (maskBitmap) DeleteObject(maskBitmap);
    if (!handle_) ZThrow(ZString("Could not create system cursor."), 0);
}

ZWin32Cursor::~ZWin32Cursor() {
    if (handle_) DestroyCursor(static_cast<HCURSOR>(handle_));
}
