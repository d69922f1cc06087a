// The program-wide random generator: single-precision values in [0, 1), from a fixed seed, so every
// run draws the same sequence (it is never seeded from the clock). One generator serves the whole
// program; tests reset it to make draws repeatable.
#pragma once
#include <cstdint>

namespace forms {

// The next value in [0, 1).
float Rnd();
// Puts the generator back at its start-up state.
void ResetRnd();

}  // namespace forms
