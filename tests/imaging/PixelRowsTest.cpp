// The row forms of the colour operations that the canvas's transform runs: the same pixels as the
// whole-surface operations, in place and out of place (aligned destinations take the streaming
// stores, misaligned ones the plain stores), with every vector unit the machine has, and exactly
// the runs of 64 pixels that changed flagged (flags set before stay set).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/VectorUnit.h"

namespace {

using RowForm = std::function<void(const std::uint32_t*, std::uint32_t*, std::size_t, std::uint8_t*)>;
using WholeForm = std::function<void(raster::Surface&)>;

struct Operation {
    const char* name;
    RowForm row;
    WholeForm whole;
};

std::vector<Operation> Operations() {
    std::vector<Operation> ops = {
        {"invert", Bitmap::InvertPixels, Bitmap::InvertImage},
        {"grey", Bitmap::GrayPixels, Bitmap::GrayImage},
    };
    for (int channel : {0, 1, 2, 3}) {
        static const char* names[] = {"no red", "no green", "no blue", "all channels kept"};
        ops.push_back({names[channel],
                       [channel](const std::uint32_t* f, std::uint32_t* t, std::size_t n, std::uint8_t* c) {
                           Bitmap::RemoveChannelPixels(f, t, n, c, channel);
                       },
                       [channel](raster::Surface& s) { Bitmap::RemoveChannel(s, channel); }});
    }
    return ops;
}

// A row of seeded colours in which some runs are already what the operation makes of them (grey,
// without red, ...) so that both flagged and unflagged runs occur.
std::vector<std::uint32_t> SeededRow(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint32_t> row(n);
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t v = seed >> 8;
        const bool plain = (i / 64) % 3 == 1;  // every third run: a grey without red or green
        row[i] = 0xFF000000u | (plain ? (v & 0xFFu) * 0x010101u & 0x0000FFu : v & 0xFFFFFFu);
        if (plain && (i / 64) % 2 == 0) row[i] = 0xFF000000u;  // black: grey, inverted or not
    }
    return row;
}

class UnitScope {
  public:
    explicit UnitScope(Bitmap::VectorUnit unit) : m_before(Bitmap::ActiveVectorUnit()) {
        Bitmap::LimitVectorUnit(unit);
    }
    ~UnitScope() { Bitmap::LimitVectorUnit(m_before); }

  private:
    Bitmap::VectorUnit m_before;
};

TEST(PixelRows, RowFormsMatchTheWholeSurfaceAndFlagExactlyTheChangedRuns) {
    for (Bitmap::VectorUnit unit : {Bitmap::VectorUnit::kSse2, Bitmap::VectorUnit::kAvx2}) {
        if (!Bitmap::MachineHas(unit)) continue;
        UnitScope scope(unit);
        for (const Operation& op : Operations()) {
            for (std::size_t n : {1u, 3u, 7u, 64u, 65u, 131u, 200u, 1000u}) {
                for (int mode = 0; mode < 3; ++mode) {  // in place, aligned, misaligned destination
                    SCOPED_TRACE(std::string(op.name) + " n=" + std::to_string(n) + " mode " +
                                 std::to_string(mode) +
                                 (unit == Bitmap::VectorUnit::kAvx2 ? " AVX2" : " SSE2"));
                    const std::vector<std::uint32_t> old = SeededRow(n, static_cast<std::uint32_t>(n * 31 + mode));
                    raster::Surface expected(static_cast<int>(n), 1);
                    for (std::size_t i = 0; i < n; ++i) expected.at(static_cast<int>(i), 0) = old[i];
                    op.whole(expected);

                    std::vector<std::uint32_t> from = old, storage(n + 8, 0xDEADBEEFu);
                    std::uint32_t* to = mode == 0 ? from.data() : storage.data() + (mode == 2 ? 1 : 0);
                    if (mode == 1) {
                        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(to) % 16, 0u);
                    }
                    std::vector<std::uint8_t> changed((n + 63) / 64 + 1, 0);
                    changed.back() = 7;  // past the row: untouched
                    op.row(from.data(), to, n, changed.data());

                    for (std::size_t i = 0; i < n; ++i)
                        ASSERT_EQ(to[i], expected.at(static_cast<int>(i), 0)) << "pixel " << i;
                    if (mode == 1) {
                        EXPECT_EQ(storage[n], 0xDEADBEEFu) << "written past the row";
                    }
                    for (std::size_t k = 0; k * 64 < n; ++k) {
                        bool differs = false;
                        for (std::size_t i = k * 64; i < n && i < k * 64 + 64; ++i)
                            differs = differs || expected.at(static_cast<int>(i), 0) != old[i];
                        EXPECT_EQ(changed[k], differs ? 1 : 0) << "run " << k;
                    }
                    EXPECT_EQ(changed.back(), 7);
                    // A flag set before stays set, also over a run that does not change.
                    std::vector<std::uint8_t> preset((n + 63) / 64, 1);
                    std::vector<std::uint32_t> again = old;
                    op.row(again.data(), again.data(), n, preset.data());
                    for (std::uint8_t f : preset) EXPECT_EQ(f, 1);
                }
            }
        }
    }
}

}  // namespace
