// The call log and failure injection of the drawing stand-in.
//
// Arguments logged: CreateCompatibleDC (dc), DeleteDC (dc), GetDC (window), ReleaseDC (window,
// dc), SelectObject (dc, object), DeleteObject (object), GetStockObject (index),
// CreateDIBSection (width, height, bits per pixel), GetDIBits (bitmap, start, lines), CreatePen
// (style, width, colour), CreateSolidBrush (colour), BitBlt (x, y, width, height, sx, sy, rop),
// StretchBlt (x, y, width, height, sx, sy, sw, sh, rop), AlphaBlend (x, y, width, height, sx, sy,
// sw, sh, constant alpha, alpha format), Rectangle and Ellipse (left, top, right, bottom),
// RoundRect (left, top, right, bottom, width, height), Polygon (count, then x and y of each
// point), DrawFocusRect (left, top, right, bottom), CreateRectRgn and CreateEllipticRgn (left,
// top, right, bottom), CombineRgn (mode), SelectClipRgn (dc, region), CreateIconIndirect (),
// GetIconInfo (icon).

#include "platform/win32/GdiLog.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

struct Instruments {
    std::mutex lock;
    std::thread::id recorder;
    bool recording = false;
    std::vector<Win32GdiCall> calls;
    // Pending failures by thread, then by function name.
    std::unordered_map<std::thread::id, std::unordered_map<std::string, int32_t>> failures;
};

Instruments& I() {
    static Instruments* instruments = new Instruments;
    return *instruments;
}

void Rearm(Instruments& in) {
    bool any = in.recording;
    for (const auto& [thread, names] : in.failures)
        if (!names.empty()) any = true;
    win32::gGdiInstrumentsArmed.store(any ? 1 : 0, std::memory_order_release);
}

} // namespace

void Win32GdiLogStart() {
    Instruments& in = I();
    std::lock_guard<std::mutex> guard(in.lock);
    in.recorder = std::this_thread::get_id();
    in.recording = true;
    in.calls.clear();
    Rearm(in);
}

std::vector<Win32GdiCall> Win32GdiLogStop() {
    Instruments& in = I();
    std::lock_guard<std::mutex> guard(in.lock);
    in.recording = false;
    Rearm(in);
    return std::move(in.calls);
}

std::vector<Win32GdiCall> Win32GdiLogCalls() {
    Instruments& in = I();
    std::lock_guard<std::mutex> guard(in.lock);
    return in.calls;
}

void Win32GdiFailNext(const char* name, int32_t count) {
    Instruments& in = I();
    std::lock_guard<std::mutex> guard(in.lock);
    auto& names = in.failures[std::this_thread::get_id()];
    if (count > 0)
        names[name] = count;
    else
        names.erase(name);
    Rearm(in);
}

void Win32GdiFailNone() {
    Instruments& in = I();
    std::lock_guard<std::mutex> guard(in.lock);
    in.failures.erase(std::this_thread::get_id());
    Rearm(in);
}

namespace win32 {

std::atomic<int32_t> gGdiInstrumentsArmed{0};

bool GdiCallFailsList(const char* name, const std::vector<int64_t>& args) {
    Instruments& in = I();
    std::lock_guard<std::mutex> guard(in.lock);
    const std::thread::id self = std::this_thread::get_id();
    if (in.recording && in.recorder == self) in.calls.push_back(Win32GdiCall{name, args});
    auto thread = in.failures.find(self);
    if (thread == in.failures.end()) return false;
    auto it = thread->second.find(name);
    if (it == thread->second.end()) return false;
    if (--it->second <= 0) {
        thread->second.erase(it);
        Rearm(in);
    }
    return true;
}

} // namespace win32
