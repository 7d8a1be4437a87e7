#pragma once
// The processor time the calling thread has used, in seconds. For bounds on a runaway cost: a
// loaded machine stretches the wall-clock time of a step by the time its thread waits for a
// processor, but not the processor time the step itself takes.

#include <time.h>

inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
