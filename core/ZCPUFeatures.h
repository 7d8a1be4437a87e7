#pragma once
// Process-wide processor feature flags, filled once when the library is loaded.

#include <cstdint>

class ZCPUFeatures {
public:
    // All false until Detect has run (it runs when this library part is loaded).
    static bool SSE;
    static bool SSE2;
    static bool SSE3;
    static bool SSSE3;
    static bool SSE41;
    static bool SSE42;
    // AVX: the processor has it and the system saves the wide registers (OSXSAVE and XCR0 bits 1
    // and 2).
    static bool AVX;

    // Asks the processor for its feature words (identification function 1) and sets the flags.
    // Runs once at load; calling it again gives the same flags.
    static void Detect();
    // Sets the flags from the two feature words of identification function 1: ecx (first) and
    // edx (second).
    static void SetFromFeatureWords(uint32_t ecx, uint32_t edx);
    // The AVX flag from the ecx word of function 1 and the system's XCR0.
    static void SetAVXFromWords(uint32_t ecx, uint64_t xcr0);

    // Whether the vector kernels take their SSE path: the SSE flag, unless the plain paths are forced.
    static bool UseSSE() { return SSE && !forcePlain_; }
    // Forces every vector kernel onto its plain loop (tests compare the two paths with it).
    static void ForcePlainPaths(bool on) { forcePlain_ = on; }
    static bool PlainPathsForced() { return forcePlain_; }
    // Whether the kernels that have an AVX path take it: the AVX flag, unless the plain paths are
    // forced or the kernels are held to SSE2 (tests compare the two widths with it).
    static bool UseAVX() { return AVX && !forcePlain_ && !holdToSSE2_; }
    static void HoldToSSE2(bool on) { holdToSSE2_ = on; }
    static bool HeldToSSE2() { return holdToSSE2_; }

private:
    static bool forcePlain_;
    static bool holdToSSE2_;
};
