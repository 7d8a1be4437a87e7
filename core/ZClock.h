#pragma once
// The process's one clock: the wall clock behind ZDateTime::Now and ZDateTime::NowUTC, and the
// 32-bit millisecond counter (the multimedia timer of the framework) that time stamps, timed
// lock waits and the random state read. Tests replace the source or shift the counter.

#include <cstdint>

// A broken-down clock reading.
struct ZClockTime {
    int32_t year = 1980;
    int32_t month = 1; // 1..12
    int32_t day = 1;   // 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
};

// Where the clock's readings come from. The default source is the system: CLOCK_MONOTONIC for the
// counter, the real-time clock through localtime_r and gmtime_r for the wall clock.
class ZClockSource {
public:
    virtual ~ZClockSource();
    // Milliseconds from an arbitrary origin; never goes back.
    virtual uint64_t MonotonicMilliseconds();
    virtual void LocalTime(ZClockTime& out);
    virtual void UTCTime(ZClockTime& out);
};

class ZClock {
public:
    // The millisecond counter: the source's monotonic reading plus the offset, cut to 32 bits, so
    // it wraps to 0 after 2^32 - 1 like the system timer it stands for. Differences of two readings
    // are taken modulo 2^32 (ElapsedMS).
    static uint32_t GetTimeMS();
    // Elapsed milliseconds from start to now, correct across one wrap of the counter.
    static uint32_t ElapsedMS(uint32_t start, uint32_t now) { return now - start; }
    // Shifts the counter (tests place it just before the wrap). 0 at load.
    static void SetTimeOffsetMS(uint32_t offset);
    static uint32_t GetTimeOffsetMS();

    static void GetLocalTime(ZClockTime& out);
    static void GetUTCTime(ZClockTime& out);

    // Replaces the source; null restores the system source. The source must outlive its use.
    // Returns the previous source (never null).
    static ZClockSource* SetSource(ZClockSource* source);
    static ZClockSource& GetSource();
};
