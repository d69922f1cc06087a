// The program-wide generator: a 24-bit linear congruential sequence. Values are k / 2^24, so they
// are exact in single precision and always below 1.
#include "Rnd.h"

namespace forms {
namespace {

constexpr std::uint32_t kSeed = 0x2F6B1Du;
constexpr std::uint32_t kMultiplier = 0x5DEECE5u;  // odd, and 1 mod 4: full period mod 2^24
constexpr std::uint32_t kIncrement = 0xB3C9A7u;    // odd
constexpr std::uint32_t kMask = 0xFFFFFFu;

std::uint32_t g_state = kSeed;

}  // namespace

float Rnd() {
    g_state = (g_state * kMultiplier + kIncrement) & kMask;
    return static_cast<float>(g_state) / 16777216.0f;
}

void ResetRnd() { g_state = kSeed; }

}  // namespace forms
