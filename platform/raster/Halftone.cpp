// Area-averaging stretch (HALFTONE): exact overlap weights per axis, a general weighted path and
// fast paths for whole-number reductions (every destination pixel a k x m block of source pixels).
#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/raster/Resample.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace raster::detail {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// The source taps of one destination index along one axis: source pixels first .. first+count-1
// with their overlap weights (in units where a destination pixel covers `S` of them); taps that
// fall outside the source surface are dropped and `total` is what is left.
struct AxisTaps {
    std::vector<std::int64_t> first;
    std::vector<int> count;
    std::vector<u32> offset;  // into weights
    std::vector<u32> weights;
    std::vector<u64> total;
};

AxisTaps BuildTaps(const StretchAxis& a, int from, int to, int srcSize) {
    AxisTaps t;
    const std::int64_t g = std::gcd(a.srcLen, a.dstLen);
    const std::int64_t S = a.srcLen / g, D = a.dstLen / g;
    for (int d = from; d < to; ++d) {
        const std::int64_t i = d - a.dst0;
        const std::int64_t k = a.mirror ? a.dstLen - 1 - i : i;
        // Destination pixel k covers [k*S, (k+1)*S); source pixel j covers [j*D, (j+1)*D).
        const std::int64_t lo = k * S, hi = (k + 1) * S;
        std::int64_t j0 = lo / D, j1 = (hi - 1) / D;
        t.first.push_back(0);
        t.offset.push_back(static_cast<u32>(t.weights.size()));
        u64 total = 0;
        int n = 0;
        for (std::int64_t j = j0; j <= j1; ++j) {
            const std::int64_t sx = a.src0 + j;
            if (sx < 0 || sx >= srcSize) continue;
            if (n == 0) t.first.back() = sx;
            const auto w = static_cast<u32>(std::min(hi, (j + 1) * D) - std::max(lo, j * D));
            // Keep the taps contiguous: a gap can only come from clipping at an edge, which drops
            // a prefix or a suffix, never a middle tap.
            t.weights.push_back(w);
            total += w;
            ++n;
        }
        t.count.push_back(n);
        t.total.push_back(total);
    }
    return t;
}

// Round-to-nearest division of small sums by a fixed divisor, by a 32-bit reciprocal (exact for
// numerators below 2^16 and divisors up to 2^16).
struct Divider {
    explicit Divider(u32 d) : half(d / 2), m((u64{1} << 32) / d + 1) {}
    u32 operator()(u32 s) const { return static_cast<u32>((u64{s + half} * m) >> 32); }
    u32 half;
    u64 m;
};

// One 2 x 2 block, four channels at once in 16-bit lanes, rounded half up.
inline u32 Average2x2(u32 a, u32 b, u32 c, u32 d) {
    const u32 lo = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu);
    const u32 hi = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) + ((c >> 8) & 0x00FF00FFu) +
                   ((d >> 8) & 0x00FF00FFu);
    return (((lo + 0x00020002u) >> 2) & 0x00FF00FFu) | ((((hi + 0x00020002u) >> 2) & 0x00FF00FFu) << 8) |
           0xFF000000u;
}

// n outputs from two source rows read left to right from in0/in1 (the unmirrored halving).
void HalveRow(u32* out, const u32* in0, const u32* in1, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Four outputs from eight pixels of each row: rows summed, then neighbouring pixels summed.
    const auto quad = [&](const u32* a, const u32* b) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
        const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
        return _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i first = quad(in0 + 2 * i, in1 + 2 * i);
        const __m128i second = quad(in0 + 2 * i + 4, in1 + 2 * i + 4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_packus_epi16(first, second), alpha));
    }
#endif
    for (; i < n; ++i) out[i] = Average2x2(in0[2 * i], in0[2 * i + 1], in1[2 * i], in1[2 * i + 1]);
}

// 2 x 2 blocks.
void Box2x2(Surface& dst, const RECT& clip, const Surface& src, const AxisTaps& tx, const AxisTaps& ty) {
    const int n = clip.width();
    bool ascending = true;
    for (int i = 0; i < n && ascending; ++i)
        ascending = tx.first[static_cast<std::size_t>(i)] == tx.first[0] + 2 * std::int64_t{i};
    for (int y = clip.top; y < clip.bottom; ++y) {
        const std::size_t ry = static_cast<std::size_t>(y - clip.top);
        const u32* r0 = src.row(static_cast<int>(ty.first[ry]));
        const u32* r1 = r0 + src.stride();
        u32* out = dst.row(y) + clip.left;
        if (ascending) {
            HalveRow(out, r0 + tx.first[0], r1 + tx.first[0], n);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const std::int64_t sx = tx.first[static_cast<std::size_t>(i)];
            out[i] = Average2x2(r0[sx], r0[sx + 1], r1[sx], r1[sx + 1]);
        }
    }
}

// kx x ky blocks of unit weight (kx * ky * 255 below 2^16).
void BoxBlocks(Surface& dst, const RECT& clip, const Surface& src, const AxisTaps& tx, const AxisTaps& ty,
               int kx, int ky) {
    const Divider div(static_cast<u32>(kx * ky));
    const int n = clip.width();
    std::vector<u32> acc(static_cast<std::size_t>(n) * 3);
    for (int y = clip.top; y < clip.bottom; ++y) {
        std::fill(acc.begin(), acc.end(), 0u);
        const auto sy0 = static_cast<int>(ty.first[static_cast<std::size_t>(y - clip.top)]);
        for (int r = 0; r < ky; ++r) {
            const u32* in = src.row(sy0 + r);
            for (int i = 0; i < n; ++i) {
                const u32* p = in + tx.first[static_cast<std::size_t>(i)];
                u32 s0 = 0, s1 = 0, s2 = 0;
                for (int k = 0; k < kx; ++k) {
                    s0 += p[k] & 0xFFu;
                    s1 += (p[k] >> 8) & 0xFFu;
                    s2 += (p[k] >> 16) & 0xFFu;
                }
                u32* a = &acc[static_cast<std::size_t>(i) * 3];
                a[0] += s0, a[1] += s1, a[2] += s2;
            }
        }
        u32* out = dst.row(y) + clip.left;
        for (int i = 0; i < n; ++i) {
            const u32* a = &acc[static_cast<std::size_t>(i) * 3];
            out[i] = 0xFF000000u | (div(a[2]) << 16) | (div(a[1]) << 8) | div(a[0]);
        }
    }
}

// Rounded quotient num / total by a reciprocal estimate, corrected to the exact value.
inline u32 RoundedQuotient(u64 sum, u64 total, double inverse) {
    const u64 num = sum + total / 2;
    u64 q = static_cast<u64>(double(num) * inverse);
    if (q * total > num)
        --q;
    else if ((q + 1) * total <= num)
        ++q;
    return static_cast<u32>(q);
}

// Any ratio, separably: each source row is summed horizontally once (rows shared by neighbouring
// destination rows are kept), then the rows of a destination row are summed with their weights.
void Weighted(Surface& dst, const RECT& clip, const Surface& src, const AxisTaps& tx, const AxisTaps& ty) {
    const auto n = static_cast<std::size_t>(clip.width());
    struct Row {
        std::int64_t source = -1;
        std::vector<u64> sums;
    };
    const int most = *std::max_element(ty.count.begin(), ty.count.end());
    std::vector<Row> rows(static_cast<std::size_t>(most) + 1);
    for (Row& r : rows) r.sums.resize(n * 3);
    const auto horizontal = [&](std::int64_t sy, u64* h) {
        const u32* in = src.row(static_cast<int>(sy));
        for (std::size_t i = 0; i < n; ++i) {
            const u32* p = in + tx.first[i];
            const u32* w = tx.weights.data() + tx.offset[i];
            u64 s0 = 0, s1 = 0, s2 = 0;
            for (int k = 0; k < tx.count[i]; ++k) {
                s0 += u64{w[k]} * (p[k] & 0xFFu);
                s1 += u64{w[k]} * ((p[k] >> 8) & 0xFFu);
                s2 += u64{w[k]} * ((p[k] >> 16) & 0xFFu);
            }
            h[3 * i] = s0, h[3 * i + 1] = s1, h[3 * i + 2] = s2;
        }
    };
    // The horizontal sums of source row sy, computed unless kept; a kept row outside the taps
    // [first, first + count) of the current destination row makes room.
    const auto sumsOf = [&](std::int64_t sy, std::int64_t first, int count) -> const u64* {
        Row* freeRow = nullptr;
        for (Row& r : rows) {
            if (r.source == sy) return r.sums.data();
            if (r.source < first || r.source >= first + count) freeRow = &r;
        }
        freeRow->source = sy;
        horizontal(sy, freeRow->sums.data());
        return freeRow->sums.data();
    };
    std::vector<u64> acc(n * 3);
    std::vector<double> inverseX(n);
    for (std::size_t i = 0; i < n; ++i) inverseX[i] = tx.total[i] ? 1.0 / double(tx.total[i]) : 0.0;
    for (int y = clip.top; y < clip.bottom; ++y) {
        const auto ry = static_cast<std::size_t>(y - clip.top);
        if (ty.count[ry] == 0) continue;
        std::fill(acc.begin(), acc.end(), u64{0});
        for (int r = 0; r < ty.count[ry]; ++r) {
            const u64 wy = ty.weights[ty.offset[ry] + static_cast<u32>(r)];
            const u64* h = sumsOf(ty.first[ry] + r, ty.first[ry], ty.count[ry]);
            for (std::size_t j = 0; j < n * 3; ++j) acc[j] += wy * h[j];
        }
        u32* out = dst.row(y) + clip.left;
        const double inverseY = 1.0 / double(ty.total[ry]);
        for (std::size_t i = 0; i < n; ++i) {
            const u64 total = tx.total[i] * ty.total[ry];
            if (total == 0) continue;
            const double inverse = inverseX[i] * inverseY;
            const u64* a = &acc[i * 3];
            out[i] = 0xFF000000u | (RoundedQuotient(a[2], total, inverse) << 16) |
                     (RoundedQuotient(a[1], total, inverse) << 8) | RoundedQuotient(a[0], total, inverse);
        }
    }
}

// True when every destination index takes exactly k whole source pixels, all inside the source.
bool WholeBlocks(const StretchAxis& a, const AxisTaps& t, int& k) {
    if (a.srcLen % a.dstLen != 0) return false;
    k = static_cast<int>(a.srcLen / a.dstLen);
    for (int c : t.count)
        if (c != k) return false;
    return true;
}

}  // namespace

void HalftoneStretch(Surface& dst, const RECT& clip, const Surface& src, const StretchAxis& ax,
                     const StretchAxis& ay) {
    if (clip.empty() || src.empty()) return;
    // Without a change of size every destination pixel covers exactly one source pixel.
    if (ax.srcLen == ax.dstLen && ay.srcLen == ay.dstLen)
        return NearestStretch(dst, clip, src, ax, ay, /*useKey=*/false, 0);
    const AxisTaps tx = BuildTaps(ax, clip.left, clip.right, src.width());
    const AxisTaps ty = BuildTaps(ay, clip.top, clip.bottom, src.height());
    int kx = 0, ky = 0;
    if (WholeBlocks(ax, tx, kx) && WholeBlocks(ay, ty, ky)) {
        if (kx == 2 && ky == 2) return Box2x2(dst, clip, src, tx, ty);
        if (kx * ky <= 257) return BoxBlocks(dst, clip, src, tx, ty, kx, ky);
    }
    Weighted(dst, clip, src, tx, ty);
}

}  // namespace raster::detail
