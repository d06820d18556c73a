#pragma once

#ifdef Q_OS_WIN
#include <cstring>
// psapi.h needs windows.h before it.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on
#else
#include <fstream>
#include <string>
#endif

// Figures of this process in KiB: "VmRSS:" (resident now), "VmHWM:" (peak resident), as Linux's
// /proc/self/status names them; on Windows the working set and its peak. -1 when unknown.
inline long processStatusKiB(const char* field)
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    if (std::strcmp(field, "VmRSS:") == 0)
        return long(counters.WorkingSetSize / 1024);
    if (std::strcmp(field, "VmHWM:") == 0)
        return long(counters.PeakWorkingSetSize / 1024);
    return -1;
#else
    std::ifstream status("/proc/self/status");
    const std::string prefix(field);
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
#endif
}

// Starts the peak resident size ("VmHWM:") again from the present size (Linux 4.0 and later).
// Windows can't: there the peak since the process started bounds what a step grew by from above
// only as far as the step set a new peak.
inline void resetPeakResident()
{
#ifndef Q_OS_WIN
    std::ofstream("/proc/self/clear_refs") << "5";
#endif
}
