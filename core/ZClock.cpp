/*
 * Supplies wall-clock readings and a wrapping millisecond counter through one replaceable source.
 * Each reading loads the current source pointer once and calls a virtual method on it, so a swap
 * takes effect from the next call. The release half of the exchange in SetSource pairs with the
 * acquire loads, so a thread that sees a new source also sees what was written to it before the
 * swap. The offset is kept apart from the source and survives a swap.
 */
#include "core/ZClock.h"

#include <atomic>
#include <ctime>

ZClockSource::~ZClockSource() {}

uint64_t ZClockSource::MonotonicMilliseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

static void ZFillClockTime(const tm& t, long nanoseconds, ZClockTime& out) {
    // tm counts years from 1900 and months from 0: 124 and 2 become 2024 and 3.
    out.year = t.tm_year + 1900;
    out.month = t.tm_mon + 1;
    out.day = t.tm_mday;
    out.hour = t.tm_hour;
    out.minute = t.tm_min;
    out.second = t.tm_sec > 59 ? 59 : t.tm_sec; // a leap second reads as :59
    out.millisecond = int32_t(nanoseconds / 1000000);
}

void ZClockSource::LocalTime(ZClockTime& out) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    localtime_r(&ts.tv_sec, &t);
    ZFillClockTime(t, ts.tv_nsec, out);
}

void ZClockSource::UTCTime(ZClockTime& out) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    gmtime_r(&ts.tv_sec, &t);
    ZFillClockTime(t, ts.tv_nsec, out);
}

namespace {
// Constant-initialised, so the clock works during static initialisation too.
ZClockSource systemSource;
std::atomic<ZClockSource*> currentSource{&systemSource};
std::atomic<uint32_t> timeOffset{0};
} // namespace

uint32_t ZClock::GetTimeMS() {
    uint64_t ms = currentSource.load(std::memory_order_acquire)->MonotonicMilliseconds();
    // Unsigned addition wraps modulo 2^32: reading 10 with offset 4294967291 gives 5.
    return uint32_t(ms) + timeOffset.load(std::memory_order_relaxed);
}

void ZClock::SetTimeOffsetMS(uint32_t offset) {
    timeOffset.store(offset, std::memory_order_relaxed);
}

uint32_t ZClock::GetTimeOffsetMS() {
    return timeOffset.load(std::memory_order_relaxed);
}

void ZClock::GetLocalTime(ZClockTime& out) {
    currentSource.load(std::memory_order_acquire)->LocalTime(out);
}

void ZClock::GetUTCTime(ZClockTime& out) {
    currentSource.load(std::memory_order_acquire)->UTCTime(out);
}

ZClockSource* ZClock::SetSource(ZClockSource* source) {
    return currentSource.exchange(source ? source : &systemSource, std::memory_order_acq_rel);
}

ZClockSource& ZClock::GetSource() {
    return *currentSource.load(std::memory_order_acquire);
}
