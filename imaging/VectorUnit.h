// Which vector forms the filters of imaging/ run: the widest the machine has (AVX2, else SSE2, the
// x86-64 baseline), found at run time so one build runs everywhere. Every form gives the same
// pixels; tests limit the choice to check each one against the literal rules.
#pragma once

namespace Bitmap {

enum class VectorUnit { kSse2, kAvx2 };

// Whether this machine (and this build) can run `unit`'s forms.
bool MachineHas(VectorUnit unit);

// The widest unit the filters use now: the machine's, or less when limited.
VectorUnit ActiveVectorUnit();

// Limits the filters to `widest` (never beyond what the machine has) and returns the unit in use
// from now on. For tests and benchmarks; the program never limits it.
VectorUnit LimitVectorUnit(VectorUnit widest);

}  // namespace Bitmap
