// The check that no drawing function writes a pixel it did not announce: a write watch that saves
// what each announced pixel held when it was first announced, and NoWriteEscapes, which runs one
// drawing call under that watch and then rebuilds the surface as it was before the call from the
// saved pixels (where saved) and the surface itself (elsewhere). A pixel written without being
// announced first, or announced only after it was written, makes the rebuilt surface differ.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "RasterTestUtil.h"
#include "platform/raster/Gdi.h"

namespace rastertest {

class SavingWatch final : public raster::WriteWatch {
  public:
    explicit SavingWatch(const Surface& surface)
        : m_surface(surface),
          m_saved(static_cast<std::size_t>(surface.width()) * surface.height(), false),
          m_values(m_saved.size()) {}

    void beforeWrite(const RECT& r) noexcept override {
        m_announced.push_back(r);
        const RECT c = raster::Intersect(r, m_surface.bounds());
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x) {
                const std::size_t i = index(x, y);
                if (m_saved[i]) continue;
                m_saved[i] = true;
                m_values[i] = m_surface.at(x, y);
            }
    }

    // The surface as it was before the first announcement, if nothing was written unannounced.
    Surface rebuilt() const {
        Surface out = m_surface;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (m_saved[index(x, y)]) out.at(x, y) = m_values[index(x, y)];
        return out;
    }
    const std::vector<RECT>& announced() const { return m_announced; }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_surface.width()) +
               static_cast<std::size_t>(x);
    }

    const Surface& m_surface;
    std::vector<bool> m_saved;
    std::vector<std::uint32_t> m_values;
    std::vector<RECT> m_announced;
};

// Where every announcement must lie (each is also non-empty): inside the surface, or inside the
// dirty rectangle the call recorded, for the functions whose dirty rectangle holds all they
// write (so that no announcement is coarser than what the call records).
enum class Bound { Surface, Dirty };

// Runs draw() on dc under a SavingWatch, dc's dirty rectangle cleared first; success when the
// surface before the call is the saved pixels where saved and the surface elsewhere, and every
// announcement lies within `bound`.
template <class Draw>
::testing::AssertionResult NoWriteEscapes(raster::DeviceContext& dc, Draw draw, Bound bound = Bound::Dirty) {
    const Surface& surface = *dc.target();
    const Surface before = surface;
    SavingWatch watch(surface);
    dc.dirty = RECT{};
    dc.setWriteWatch(&watch);
    draw();
    dc.setWriteWatch(nullptr);
    const RECT limit = bound == Bound::Dirty ? dc.dirty : surface.bounds();
    for (const RECT& r : watch.announced()) {
        if (r.empty() || !(raster::Intersect(r, limit) == r))
            return ::testing::AssertionFailure()
                   << "announced " << Str(r) << " outside "
                   << (bound == Bound::Dirty ? "the dirty rectangle " : "the surface ") << Str(limit);
    }
    const ::testing::AssertionResult same = SameSurface(before, watch.rebuilt());
    if (!same)
        return ::testing::AssertionFailure() << "written without being announced first: " << same.message();
    return ::testing::AssertionSuccess();
}

}  // namespace rastertest
