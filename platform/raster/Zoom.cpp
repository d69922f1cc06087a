// Zoom: the screen/surface mapping of a zoomed view and its two resamplers (nearest pixel when
// zoomed in, area average when zoomed out).
#include "platform/raster/Zoom.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace raster {
namespace {

// Levels such as 1/3 are not exact in binary; a boundary that lands within this of an integer
// counts as on it, so 300 pixels at 1/3 are 100 screen pixels, not 101.
constexpr double kEps = 1e-7;

int ceilEps(double v) {
    return static_cast<int>(std::ceil(v - kEps));
}
int floorEps(double v) {
    return static_cast<int>(std::floor(v + kEps));
}

// Zoomed out: the first surface pixel of screen pixel s's bin (n for s at or past the end).
int binStart(int s, double z, int n, int len) {
    if (s >= len) return n;
    return std::clamp(ceilEps(s / z - 0.5), 0, n);
}

void renderNearest(const Surface& src, double z, const RECT& area, std::uint32_t* out,
                   std::ptrdiff_t outStride) {
    std::vector<int> xs(static_cast<std::size_t>(area.width()));
    for (int x = area.left; x < area.right; ++x) xs[x - area.left] = ZoomedSource(x, z, src.width());
    int lastY = -1;
    const std::uint32_t* lastOut = nullptr;
    for (int y = area.top; y < area.bottom; ++y, out += outStride) {
        const int sy = ZoomedSource(y, z, src.height());
        if (sy == lastY) {
            // The same surface row as the screen row above: copy it.
            std::copy(lastOut, lastOut + area.width(), out);
            continue;
        }
        const std::uint32_t* row = src.row(sy);
        for (std::size_t i = 0; i < xs.size(); ++i) out[i] = row[xs[i]];
        lastY = sy;
        lastOut = out;
    }
}

// Adds K surface rows into the column sums: red and blue packed in one word (16 bits each, so at
// most 256 rows before a flush), green in another. The rows are summed in registers first, so the
// sums are read and written once per K rows.
template <int K>
inline void addRowsOf(const std::uint32_t* const* rows, std::ptrdiff_t at, std::uint32_t* __restrict rb,
                      std::uint32_t* __restrict g, int n) {
    const std::uint32_t* r[K];
    for (int j = 0; j < K; ++j) r[j] = rows[j] + at;
    for (int i = 0; i < n; ++i) {
        std::uint32_t sumRb = 0, sumG = 0;
        for (int j = 0; j < K; ++j) {
            const std::uint32_t p = r[j][i];
            sumRb += p & 0x00FF00FFu;
            sumG += (p >> 8) & 0xFFu;
        }
        rb[i] += sumRb;
        g[i] += sumG;
    }
}

// The same loop built for the wider vector unit where the processor has one (chosen at load time).
#if defined(__x86_64__) && defined(__GNUC__)
#define PELMORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PELMORA_VECTOR_CLONES
#endif
PELMORA_VECTOR_CLONES void addFourRows(const std::uint32_t* const* rows, std::ptrdiff_t at, std::uint32_t* rb,
                                       std::uint32_t* g, int n) {
    addRowsOf<4>(rows, at, rb, g, n);
}
PELMORA_VECTOR_CLONES void addOneRow(const std::uint32_t* row, std::ptrdiff_t at, std::uint32_t* rb,
                                     std::uint32_t* g, int n) {
    addRowsOf<1>(&row, at, rb, g, n);
}

struct Sum {
    std::uint64_t r = 0, g = 0, b = 0;
};

// Folds the column sums into the bins of the screen columns.
void flushColumns(const std::vector<int>& cols, int c0, std::vector<std::uint32_t>& rb,
                  std::vector<std::uint32_t>& g, std::vector<Sum>& sums) {
    for (std::size_t x = 0; x + 1 < cols.size(); ++x) {
        Sum& s = sums[x];
        for (int c = cols[x]; c < cols[x + 1]; ++c) {
            const std::uint32_t v = rb[c - c0];
            s.r += v >> 16;
            s.b += v & 0xFFFFu;
            s.g += g[c - c0];
        }
    }
    std::fill(rb.begin(), rb.end(), 0u);
    std::fill(g.begin(), g.end(), 0u);
}

std::uint32_t average(const Sum& s, std::uint64_t count) {
    const auto avg = [count](std::uint64_t v) { return static_cast<std::uint32_t>((v + count / 2) / count); };
    return 0xFF000000u | avg(s.r) << 16 | avg(s.g) << 8 | avg(s.b);
}

void renderArea(const Surface& src, double z, const RECT& area, std::uint32_t* out,
                std::ptrdiff_t outStride) {
    const int w = src.width(), h = src.height();
    const int lenX = ZoomedLength(w, z), lenY = ZoomedLength(h, z);
    std::vector<int> cols(static_cast<std::size_t>(area.width()) + 1);
    for (int x = area.left; x <= area.right; ++x) cols[x - area.left] = binStart(x, z, w, lenX);
    const int c0 = cols.front(), span = cols.back() - c0;
    std::vector<std::uint32_t> rb(static_cast<std::size_t>(span)), g(static_cast<std::size_t>(span));
    std::vector<Sum> sums(static_cast<std::size_t>(area.width()));
    constexpr int kRowsPerFlush = 256;  // the packed 16-bit sums hold 256 rows of 255
    for (int y = area.top; y < area.bottom; ++y, out += outStride) {
        const int r0 = binStart(y, z, h, lenY), r1 = binStart(y + 1, z, h, lenY);
        std::fill(sums.begin(), sums.end(), Sum{});
        for (int chunk = r0; chunk < r1; chunk += kRowsPerFlush) {
            const int end = std::min(r1, chunk + kRowsPerFlush);
            int r = chunk;
            for (; r + 4 <= end; r += 4) {
                const std::uint32_t* rows[4];
                for (int j = 0; j < 4; ++j) rows[j] = src.row(r + j);
                addFourRows(rows, c0, rb.data(), g.data(), span);
            }
            for (; r < end; ++r) {
                addOneRow(src.row(r), c0, rb.data(), g.data(), span);
            }
            flushColumns(cols, c0, rb, g, sums);
        }
        for (int x = 0; x < area.width(); ++x) {
            const std::uint64_t count = std::uint64_t(cols[x + 1] - cols[x]) * std::uint64_t(r1 - r0);
            // A bin no surface centre falls on (only at the far edge) shows its nearest pixel.
            out[x] = count ? average(sums[x], count)
                           : src.at(std::min(cols[x], w - 1), std::min(r0, h - 1)) | 0xFF000000u;
        }
    }
}

}  // namespace

int ZoomedLength(int n, double z) {
    if (n <= 0) return 0;
    return std::max(1, ceilEps(n * z));
}

int ZoomedSource(int s, double z, int n) {
    return std::clamp(floorEps((s + 0.5) / z), 0, n - 1);
}

int ZoomedStart(int c, double z) {
    return ceilEps(c * z - 0.5);
}

RECT ZoomedRect(const RECT& r, double z, int w, int h) {
    if (r.empty()) return RECT{};
    // One screen pixel of margin each side covers the rounding of the bins and blocks.
    const RECT wide{floorEps(r.left * z) - 1, floorEps(r.top * z) - 1, ceilEps(r.right * z) + 1,
                    ceilEps(r.bottom * z) + 1};
    return Intersect(wide, RECT{0, 0, ZoomedLength(w, z), ZoomedLength(h, z)});
}

double ZoomedToSurface(double s, double z) {
    if (z == 1.0) return s;
    return (s + 0.5) / z - 0.5;
}

void RenderZoomed(const Surface& src, double z, const RECT& area, std::uint32_t* out,
                  std::ptrdiff_t outStride) {
    if (src.empty() || area.empty()) return;
    if (z >= 1.0)
        renderNearest(src, z, area, out, outStride);
    else
        renderArea(src, z, area, out, outStride);
}

}  // namespace raster
