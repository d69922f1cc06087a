// The process's resident memory as the kernel reports it (VmRSS of /proc/self/status), in bytes;
// 0 when it cannot be read. Under AddressSanitizer the figure also holds the allocator's quarantine
// of freed blocks and the shadow memory, so limits on it mean nothing there (kResidentBytesMeaningful).
#pragma once
#include <cstddef>
#include <fstream>
#include <string>

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentBytesMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kResidentBytesMeaningful = false;
#else
inline constexpr bool kResidentBytesMeaningful = true;
#endif
#else
inline constexpr bool kResidentBytesMeaningful = true;
#endif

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
