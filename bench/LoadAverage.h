#pragma once
// The machine's one-minute load average, logged beside wall-clock figures: on a shared machine a
// frame time means little without it.

#include <cstdio>

inline double LoadAverage() {
    double one = 0.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1) one = 0.0;
        std::fclose(f);
    }
    return one;
}
