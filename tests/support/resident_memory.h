// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>

// This process's resident memory now, in KiB, as Linux counts it; -1 where
// that cannot be read.
inline long long ResidentKilobytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long long kilobytes = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %lld", &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes;
}
