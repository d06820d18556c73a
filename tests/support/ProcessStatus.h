#pragma once

#include <fstream>
#include <string>

// Figures of this process from /proc/self/status, in KiB: "VmRSS:" (resident now), "VmHWM:"
// (peak resident). -1 when the field is missing.
inline long processStatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix(field);
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// Starts the peak resident size ("VmHWM:") again from the present size (Linux 4.0 and later).
inline void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
