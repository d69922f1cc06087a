// The process's resident memory as the kernel reports it (VmRSS of /proc/self/status), in bytes;
// 0 when it cannot be read.
#pragma once
#include <cstddef>
#include <fstream>
#include <string>

namespace testing_support {

inline std::size_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024;  // the line counts kB
    }
    return 0;
}

}  // namespace testing_support
