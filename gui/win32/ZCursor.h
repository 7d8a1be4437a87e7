#pragma once
// A mouse pointer drawn from a bitmap, and the system pointer the Win32 back end makes from it
// once and keeps in the cursor's own table (under "W3CD").

#include <cstdint>

#include "core/ZObject.h"
#include "core/ZTagTable.h"

class ZBitmap;

class ZCursor : public ZObject {
public:
    // No bitmap, all table entries empty.
    ZCursor() = default;
    // Releases the system data (the system pointers die with the cursor) and the bitmap.
    ~ZCursor() override;
    ZCursor(const ZCursor&) = delete;
    ZCursor& operator=(const ZCursor&) = delete;

    // Empties every used table entry (owned objects deleted), then deletes the bitmap.
    void ReleaseSystemData();

    ZTagTable<8>& GetSystemData() { return systemData_; }
    // The cursor owns the bitmap from now on (32-bit with alpha).
    void SetBitmap(ZBitmap* bitmap, int16_t hotX, int16_t hotY, int32_t alphaThreshold);
    ZBitmap* GetBitmap() const { return bitmap_; }
    int16_t GetHotX() const { return hotX_; }
    int16_t GetHotY() const { return hotY_; }
    int32_t GetAlphaThreshold() const { return alphaThreshold_; }

private:
    ZBitmap* bitmap_ = nullptr;
    int16_t hotX_ = 0;
    int16_t hotY_ = 0;
    int32_t alphaThreshold_ = 128;
    ZTagTable<8> systemData_;
};

// The system pointer of a ZCursor: pixels whose alpha is below the threshold are transparent.
class ZWin32Cursor : public ZObject {
public:
    // Throws "Could not create system cursor." when the system refuses it (or there is no bitmap).
    explicit ZWin32Cursor(const ZCursor& cursor);
    // Deletes the system pointer.
    ~ZWin32Cursor() override;
    ZWin32Cursor(const ZWin32Cursor&) = delete;
    ZWin32Cursor& operator=(const ZWin32Cursor&) = delete;

    void* GetHandle() const { return handle_; }

private:
    void* handle_ = nullptr;
};
