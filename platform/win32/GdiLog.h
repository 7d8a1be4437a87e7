#pragma once
// Test instruments of the drawing stand-in: a log of the drawing calls a thread makes, and a way
// to make the next calls of one function fail the way the platform reports failure (a null
// handle, FALSE, 0 or ERROR_REGION). Both act on the calling thread only, so work that other
// threads draw meanwhile neither shows in the log nor fails.

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct Win32GdiCall {
    // The function's name: "AlphaBlend", "Ellipse", "CreatePen", ...
    std::string name;
    // Its integer arguments in order, handles as their values; the device context of drawing
    // calls is left out (see GdiLog.cpp for each function's list).
    std::vector<int64_t> args;
};

// Starts recording this thread's calls into an empty log.
void Win32GdiLogStart();
// Stops recording; the calls recorded since the start.
std::vector<Win32GdiCall> Win32GdiLogStop();
// The calls recorded so far; recording goes on.
std::vector<Win32GdiCall> Win32GdiLogCalls();

// The next count calls of the named function made on this thread fail (0 lifts it); a failing
// call changes nothing and is still logged.
void Win32GdiFailNext(const char* name, int32_t count);
// Lifts every pending failure of this thread.
void Win32GdiFailNone();

namespace win32 {
// Entry of every instrumented function: logs the call when this thread records and answers
// whether the call must fail.
// Non-zero while this or another thread records or has failures armed.
extern std::atomic<int32_t> gGdiInstrumentsArmed;
bool GdiCallFailsList(const char* name, const std::vector<int64_t>& args);
inline bool GdiCallFails(const char* name, std::initializer_list<int64_t> args) {
    if (gGdiInstrumentsArmed.load(std::memory_order_acquire) == 0) return false;
    return GdiCallFailsList(name, std::vector<int64_t>(args));
}
} // namespace win32
