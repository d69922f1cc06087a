// The filters' vector unit: the machine's widest, read once from the processor, and a limit below it.
#include "imaging/VectorUnit.h"

#include <atomic>

namespace Bitmap {
namespace {

VectorUnit MachineWidest() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) return VectorUnit::kAvx2;
#endif
    return VectorUnit::kSse2;
}

std::atomic<VectorUnit>& active() {
    static std::atomic<VectorUnit> unit{MachineWidest()};
    return unit;
}

}  // namespace

bool MachineHas(VectorUnit unit) {
    static const VectorUnit widest = MachineWidest();
    return static_cast<int>(unit) <= static_cast<int>(widest);
}

VectorUnit ActiveVectorUnit() {
    return active().load(std::memory_order_relaxed);
}

VectorUnit LimitVectorUnit(VectorUnit widest) {
    const VectorUnit unit = MachineHas(widest) ? widest : MachineWidest();
    active().store(unit, std::memory_order_relaxed);
    return unit;
}

}  // namespace Bitmap
