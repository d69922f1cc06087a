// Alpha, colour-keyed, masked and parallelogram blits, gradients and region work in device space.
#include "Compose.h"

#include <algorithm>
#include <cmath>

namespace metafile::detail {
namespace {

bool Finite(PointD p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The pixel rows and columns whose centres lie in [lo, hi), clipped to [clipLo, clipHi).
void PixelRange(double lo, double hi, int clipLo, int clipHi, int* first, int* end) {
    *first = ClampToInt(std::ceil(lo - 0.5), clipLo, clipHi);
    *end = ClampToInt(std::ceil(hi - 0.5), clipLo, clipHi);
}

// Calls fn(row, x, y, srcX, srcY) for each destination pixel of d0..d1 inside the clip whose
// nearest source pixel lies inside a w x h DIB (the sampling of StretchDib).
template <typename Fn>
void ForEachSample(const Target& t, PointD d0, PointD d1, double sx, double sy, double sw, double sh, int w,
                   int h, Fn fn) {
    // Equal x or y coordinates would divide by zero below. d0 may lie to the right of or below d1,
    // which mirrors the picture.
    if (t.clip.empty() || !Finite(d0) || !Finite(d1) || d0.x == d1.x || d0.y == d1.y) return;
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sw) || !std::isfinite(sh)) return;
    int x0, x1, y0, y1;
    // With an edge range of 2.3 to 5.5 the pixels are 2, 3 and 4: centre 2.5 lies inside, while
    // centre 5.5 falls on the excluded end.
    PixelRange(std::min(d0.x, d1.x), std::max(d0.x, d1.x), t.clip.left, t.clip.right, &x0, &x1);
    PixelRange(std::min(d0.y, d1.y), std::max(d0.y, d1.y), t.clip.top, t.clip.bottom, &y0, &y1);
    for (int y = y0; y < y1; ++y) {
        // For a mirrored rectangle numerator and denominator are both negative, so the fraction
        // still runs from 0 at d0 to 1 at d1.
        const double fy = std::floor(sy + (y + 0.5 - d0.y) / (d1.y - d0.y) * sh);
        // Compared as a double, before the cast, because converting a value beyond the range of
        // int is undefined.
        if (fy < 0 || fy >= h) continue;
        std::uint32_t* row = t.surface->row(y);
        for (int x = x0; x < x1; ++x) {
            // Two source columns stretched over four pixels from d0.x = 0: x = 1 gives 1.5 / 4 * 2
            // = 0.75, column 0; x = 2 gives 1.25, column 1.
            const double fx = std::floor(sx + (x + 0.5 - d0.x) / (d1.x - d0.x) * sw);
            if (fx < 0 || fx >= w) continue;
            fn(row, x, y, static_cast<int>(fx), static_cast<int>(fy));
        }
    }
}

// The mask bit for the source pixel (srcX, srcY): 1, 0, or -1 outside the mask.
int MaskBit(const DibView& mask, double mx, double my, double sx, double sy, int srcX, int srcY) {
    // The mask is read at the source pixel's distance from the source origin: with sx = 10 and mx
    // = 2, source column 13 reads mask column 5. The floor is there because the origins may be
    // fractional.
    const double x = std::floor(mx + (srcX - sx)), y = std::floor(my + (srcY - sy));
    // The negated form also sends NaN to -1, since NaN fails every comparison; callers do not
    // check mx and my themselves.
    if (!(x >= 0 && x < mask.width() && y >= 0 && y < mask.height())) return -1;
    return mask.bit(static_cast<int>(x), static_cast<int>(y));
}

std::uint32_t Channel(std::uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}

// Rounds each channel and clamps it, because the edge tolerance in GradientTriangle lets a mix
// fall slightly outside 0..255.
std::uint32_t Pack(double r, double g, double b) {
    auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// Region work goes in bands of rows, so that its scratch memory stays small whatever the picture.
constexpr int kBandRows = 256;
// The thickest frame drawn around a region, in pixels.
constexpr int kMaxFrame = 256;

// `x` and `y` count from the corner of `area`, not from the device origin. Widening before the
// multiplication keeps the product out of int arithmetic.
std::size_t Index(const raster::RECT& area, int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width()) + static_cast<std::size_t>(x);
}

// The region rasterised into a coverage mask over `area` (inside which the pixels of the region
// are set to 1), so that its pixels can be visited whatever the overlap of its rectangles.
std::vector<std::uint8_t> RegionMask(const std::vector<Figure>& region, const raster::RECT& area) {
    if (area.empty()) return {};
    raster::Surface scratch(area.width(), area.height(), raster::RGB(0, 0, 0));
    // The figures are shifted so that the corner of `area` lands on the scratch surface's (0, 0).
    // That needs a copy, since the caller's region must stay as it is.
    std::vector<Figure> moved = region;
    for (Figure& f : moved)
        for (PointD& p : f) p = PointD{p.x - area.left, p.y - area.top};
    Paint ink;
    ink.kind = Paint::Kind::Solid;
    ink.pixel = 0xFFFFFFFFu;
    // Winding is requested rather than parity, because under parity a spot covered by two
    // rectangles would count as outside.
    FillFigures(Target{&scratch, scratch.bounds()}, moved, /*winding=*/true, ink);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(area.width()) *
                                   static_cast<std::size_t>(area.height()));
    // The top byte is masked off, so that only the colour tells white ink from the black
    // background.
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) mask[Index(area, x, y)] = (scratch.at(x, y) & 0xFFFFFFu) != 0;
    return mask;
}

// The bounding rectangle of the region's figures in whole pixels, empty for none.
raster::RECT RegionBounds(const std::vector<Figure>& region) {
    double l = 0, t = 0, r = 0, b = 0;
    bool any = false;
    for (const Figure& f : region)
        for (const PointD& p : f) {
            if (!Finite(p)) continue;
            // The first finite point seeds all four sides; starting from the zeros above would
            // stretch the bounds to the origin.
            if (!any) l = r = p.x, t = b = p.y, any = true;
            l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
        }
    if (!any) return raster::RECT{};
    // Clamping to this limit leaves room in an int for the band height or frame width that callers
    // add to a coordinate. Rounding goes outward, so 1.2..3.7 becomes 1..4.
    constexpr int kLimit = 1 << 30;
    return raster::RECT{ClampToInt(std::floor(l), -kLimit, kLimit),
                        ClampToInt(std::floor(t), -kLimit, kLimit), ClampToInt(std::ceil(r), -kLimit, kLimit),
                        ClampToInt(std::ceil(b), -kLimit, kLimit)};
}

}  // namespace

void AlphaBlendDib(const Target& t, PointD d0, PointD d1, const DibView& src, double sx, double sy, double sw,
                   double sh, unsigned constantAlpha, bool sourceAlpha) {
    // Capped so that 255 - a below cannot wrap around in unsigned arithmetic.
    const std::uint32_t k = std::min(constantAlpha, 255u);
    ForEachSample(t, d0, d1, sx, sy, sw, sh, src.width(), src.height(),
                  [&](std::uint32_t* row, int x, int, int srcX, int srcY) {
                      const std::uint32_t s = src.pixel(srcX, srcY), d = row[x];
                      // The source's weight and the destination's remaining share, in 255ths.
                      const std::uint32_t a = sourceAlpha ? (src.alpha(srcX, srcY) * k + 127) / 255 : k;
                      std::uint32_t out = 0xFF000000u;
                      for (const int shift : {16, 8, 0}) {
                          // Premultiplied channels already contain their own alpha, so they are
                          // scaled by k alone; multiplying by `a` would apply that alpha twice.
                          const std::uint32_t sc =
                              sourceAlpha ? Channel(s, shift) * k : Channel(s, shift) * a;
                          // With k = 255, alpha 128, a premultiplied channel of 64 and a
                          // destination of 200: (64 * 255 + 200 * 127 + 127) / 255 = 164.
                          const std::uint32_t v = (sc + Channel(d, shift) * (255 - a) + 127) / 255;
                          // A source whose colours exceed their alpha, say 255 with alpha 0, can
                          // push the sum past 255; without the cap it would spill into the
                          // neighbouring channel.
                          out |= std::min(v, 255u) << shift;
                      }
                      row[x] = out;
                  });
}

void TransparentDib(const Target& t, PointD d0, PointD d1, const DibView& src, double sx, double sy,
                    double sw, double sh, std::uint32_t key) {
    ForEachSample(t, d0, d1, sx, sy, sw, sh, src.width(), src.height(),
                  [&](std::uint32_t* row, int x, int, int srcX, int srcY) {
                      const std::uint32_t s = src.pixel(srcX, srcY);
                      // The comparison uses the colour after palette lookup or expansion to eight
                      // bits per channel, so the key has to be given in that form. The top byte
                      // takes no part.
                      if ((s & 0xFFFFFFu) != (key & 0xFFFFFFu)) row[x] = s;
                  });
}

void MaskDib(const Target& t, PointD d0, PointD d1, const DibView* src, double sx, double sy, double sw,
             double sh, const DibView& mask, double mx, double my, std::uint32_t rop4, const Paint* pattern) {
    // The background's table is moved from bits 24..31 to bits 16..23, where the foreground code
    // has its own: 0xAACC0020 splits into 0x00CC0020 and 0x00AA0000.
    const std::uint32_t fore = rop4 & 0x00FFFFFFu, back = (rop4 >> 8) & 0x00FF0000u;
    // Both operations are examined, because the mask bit picks one of them per pixel and either
    // may need the operand. If a needed operand is null, nothing is drawn.
    const bool useSource = RopUsesSource(fore) || RopUsesSource(back);
    const bool usePattern = RopUsesPattern(fore) || RopUsesPattern(back);
    if ((useSource && !src) || (usePattern && !pattern)) return;
    // Without a source the mask alone decides where the samples fall.
    const int w = src ? src->width() : mask.width(), h = src ? src->height() : mask.height();
    ForEachSample(t, d0, d1, sx, sy, sw, sh, w, h, [&](std::uint32_t* row, int x, int y, int srcX, int srcY) {
        const int bit = MaskBit(mask, mx, my, sx, sy, srcX, srcY);
        if (bit < 0) return;
        std::uint32_t p = 0;
        // When the pattern yields no pixel here, the destination keeps its value.
        if (usePattern && !pattern->at(x, y, &p)) return;
        const std::uint32_t s = useSource ? src->pixel(srcX, srcY) : 0;
        // The old destination pixel is itself an operand, so it is read before being overwritten.
        row[x] = ApplyRop3(bit ? fore : back, p, s, row[x]);
    });
}

void ParallelogramDib(const Target& t, PointD p0, PointD p1, PointD p2, const DibView& src, double sx,
                      double sy, double sw, double sh, const DibView* mask, double mx, double my) {
    if (t.clip.empty() || !Finite(p0) || !Finite(p1) || !Finite(p2)) return;
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(sw) || !std::isfinite(sh)) return;
    // Device point = p0 + u (p1 - p0) + v (p2 - p0) for u, v in [0, 1); inverted per pixel centre.
    const double ux = p1.x - p0.x, uy = p1.y - p0.y, vx = p2.x - p0.x, vy = p2.y - p0.y;
    const double det = ux * vy - uy * vx;
    // The determinant is zero when the three corners lie on one line; the mapping then has no
    // inverse.
    if (!std::isfinite(det) || det == 0) return;
    // The fourth corner follows from the other three and is needed for the bounding box: for a
    // slanted shape it can be the outermost point.
    const PointD p3{p1.x + vx, p1.y + vy};
    int x0, x1, y0, y1;
    PixelRange(std::min({p0.x, p1.x, p2.x, p3.x}), std::max({p0.x, p1.x, p2.x, p3.x}), t.clip.left,
               t.clip.right, &x0, &x1);
    PixelRange(std::min({p0.y, p1.y, p2.y, p3.y}), std::max({p0.y, p1.y, p2.y, p3.y}), t.clip.top,
               t.clip.bottom, &y0, &y1);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = t.surface->row(y);
        for (int x = x0; x < x1; ++x) {
            const double dx = x + 0.5 - p0.x, dy = y + 0.5 - p0.y;
            // Cramer's rule. With p0 = (0, 0), p1 = (4, 0) and p2 = (2, 2), det is 8. Pixel (2, 0)
            // has its centre at (2.5, 0.5), which gives u = (5 - 1) / 8 = 0.5 and v = 2 / 8 =
            // 0.25; an 8 x 8 source is then read at (4, 2).
            const double u = (dx * vy - dy * vx) / det, v = (ux * dy - uy * dx) / det;
            // The upper ends are excluded, so u = 1 does not sample one column past the source
            // rectangle. The negated form also skips NaN.
            if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) continue;
            const double fx = std::floor(sx + u * sw), fy = std::floor(sy + v * sh);
            if (!(fx >= 0 && fx < src.width() && fy >= 0 && fy < src.height())) continue;
            const int srcX = static_cast<int>(fx), srcY = static_cast<int>(fy);
            // Both a 0 bit and a position outside the mask (-1) leave the destination alone.
            if (mask && MaskBit(*mask, mx, my, sx, sy, srcX, srcY) != 1) continue;
            row[x] = src.pixel(srcX, srcY);
        }
    }
}

void GradientRectangle(const Target& t, const GradientVertex& a, const GradientVertex& b, bool vertical) {
    if (t.clip.empty() || !Finite(a.at) || !Finite(b.at)) return;
    const double l = std::min(a.at.x, b.at.x), r = std::max(a.at.x, b.at.x);
    const double top = std::min(a.at.y, b.at.y), bottom = std::max(a.at.y, b.at.y);
    // Rejects an empty rectangle, whose zero extent would be the divisor in `colour`.
    if (!(r > l) || !(bottom > top)) return;
    int x0, x1, y0, y1;
    PixelRange(l, r, t.clip.left, t.clip.right, &x0, &x1);
    PixelRange(top, bottom, t.clip.top, t.clip.bottom, &y0, &y1);
    // The colour runs from the vertex at the rectangle's left (top) edge to the other one.
    const bool aFirst = vertical ? a.at.y <= b.at.y : a.at.x <= b.at.x;
    // The vertices may be any two opposite corners. If a is at x = 10 with red 0 and b at x = 0
    // with red 255, the shading starts from b, and pixel 0 gets 255 - 255 * 0.05, rounded to 242.
    const GradientVertex& from = aFirst ? a : b;
    const GradientVertex& to = aFirst ? b : a;
    auto colour = [&](double centre, double lo, double hi) {
        const double f = std::clamp((centre - lo) / (hi - lo), 0.0, 1.0);
        return Pack(from.red + (to.red - from.red) * f, from.green + (to.green - from.green) * f,
                    from.blue + (to.blue - from.blue) * f);
    };
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = t.surface->row(y);
        if (vertical) {
            // In a vertical gradient the colour depends on the row alone, so it is worked out once
            // and filled across.
            std::fill(row + x0, row + x1, colour(y + 0.5, top, bottom));
            continue;
        }
        for (int x = x0; x < x1; ++x) row[x] = colour(x + 0.5, l, r);
    }
}

void GradientTriangle(const Target& t, const GradientVertex& a, const GradientVertex& b,
                      const GradientVertex& c) {
    if (t.clip.empty() || !Finite(a.at) || !Finite(b.at) || !Finite(c.at)) return;
    // Twice the signed area. Vertices may come in either turning direction, because dividing by
    // the signed value makes the weights positive inside in both cases.
    const double det = (b.at.x - a.at.x) * (c.at.y - a.at.y) - (c.at.x - a.at.x) * (b.at.y - a.at.y);
    if (!std::isfinite(det) || det == 0) return;
    int x0, x1, y0, y1;
    PixelRange(std::min({a.at.x, b.at.x, c.at.x}), std::max({a.at.x, b.at.x, c.at.x}), t.clip.left,
               t.clip.right, &x0, &x1);
    PixelRange(std::min({a.at.y, b.at.y, c.at.y}), std::max({a.at.y, b.at.y, c.at.y}), t.clip.top,
               t.clip.bottom, &y0, &y1);
    constexpr double kEdge = -1e-9;  // pixel centres on an edge belong to the triangle
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = t.surface->row(y);
        for (int x = x0; x < x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // For a = (0, 0), b = (4, 0), c = (0, 4), det is 16. The centre of pixel (0, 0) gets
            // wb = 2 / 16 = 0.125, wc = 0.125 and wa = 0.75.
            const double wb = ((px - a.at.x) * (c.at.y - a.at.y) - (c.at.x - a.at.x) * (py - a.at.y)) / det;
            const double wc = ((b.at.x - a.at.x) * (py - a.at.y) - (px - a.at.x) * (b.at.y - a.at.y)) / det;
            const double wa = 1 - wb - wc;
            // Without the tolerance, rounding could drop a centre lying on an edge shared by two
            // triangles from both and leave a gap. With it both may paint the pixel, and the later
            // one stays.
            if (wa < kEdge || wb < kEdge || wc < kEdge) continue;
            row[x] = Pack(wa * a.red + wb * b.red + wc * c.red, wa * a.green + wb * b.green + wc * c.green,
                          wa * a.blue + wb * b.blue + wc * c.blue);
        }
    }
}

// Works through a mask instead of rectangle by rectangle: a pixel covered by two rectangles would
// otherwise be inverted twice and come out unchanged.
void InvertRegion(const Target& t, const std::vector<Figure>& region) {
    const raster::RECT area = raster::Intersect(RegionBounds(region), t.clip);
    for (int top = area.top; top < area.bottom; top += kBandRows) {
        const raster::RECT band{area.left, top, area.right, std::min(area.bottom, top + kBandRows)};
        const std::vector<std::uint8_t> inside = RegionMask(region, band);
        for (int y = band.top; y < band.bottom; ++y) {
            std::uint32_t* row = t.surface->row(y) + band.left;
            // The mask starts at the band's corner, so its rows count from band.top, while the
            // surface row is addressed in device coordinates.
            const std::uint8_t* m = inside.data() + Index(band, 0, y - band.top);
            // Flips the three colour channels and keeps the top byte at FF: 0xFF102030 becomes
            // 0xFFEFDFCF.
            for (int x = 0; x < band.width(); ++x)
                if (m[x]) row[x] = 0xFF000000u | (~row[x] & 0xFFFFFFu);
        }
    }
}

void FrameRegion(const Target& t, const std::vector<Figure>& region, int frameW, int frameH,
                 const Paint& paint) {
    if (t.clip.empty() || frameW < 1 || frameH < 1) return;
    // Capping the frame also limits how far each band's mask reaches beyond the band, and so its
    // memory.
    frameW = std::min(frameW, kMaxFrame);
    frameH = std::min(frameH, kMaxFrame);
    const raster::RECT bounds = RegionBounds(region);
    const raster::RECT paintArea = raster::Intersect(bounds, t.clip);
    for (int top = paintArea.top; top < paintArea.bottom; top += kBandRows) {
        const int bottom = std::min(paintArea.bottom, top + kBandRows);
        // Whether a pixel is near the outside depends on pixels up to a frame's width away: the
        // mask of each band reaches that far beyond it (and beyond the clip).
        const raster::RECT area = raster::Intersect(
            bounds,
            raster::RECT{paintArea.left - frameW, top - frameH, paintArea.right + frameW, bottom + frameH});
        // Where the mask is cut inside the region, the cut looks like an edge and gets marked, but
        // those marks stay in the margin. With frameH = 3 and a band from row 256, the mask starts
        // at row 253 and false marks cover rows 253..255, which this band does not paint.
        const std::vector<std::uint8_t> inside = RegionMask(region, area);
        const int w = area.width(), h = area.height();
        // Marks are kept apart from `inside`, so that the column pass still sees the unaltered
        // region after the row pass.
        std::vector<std::uint8_t> frame(inside.size(), 0);
        // Pixels within frameW of either end of a run along a row, frameH along a column.
        auto mark = [&](int count, int length, int limit, auto index) {
            for (int line = 0; line < count; ++line)
                for (int k = 0; k < length;) {
                    if (!inside[index(line, k)]) {
                        ++k;
                        continue;
                    }
                    int end = k;
                    while (end < length && inside[index(line, end)]) ++end;
                    // For a run over 5..14 and a limit of 3, this marks 5, 6, 7 and 12, 13, 14. A
                    // run no longer than twice the limit is marked entirely.
                    for (int j = k; j < end; ++j)
                        if (j - k < limit || end - 1 - j < limit) frame[index(line, j)] = 1;
                    k = end;
                }
        };
        // The first pass scans rows and the second columns, with the index lambda swapping the
        // roles. Their marks add up, so being near an edge in one direction is enough.
        mark(h, w, frameW, [&](int y, int x) { return Index(area, x, y); });
        mark(w, h, frameH, [&](int x, int y) { return Index(area, x, y); });
        for (int y = top; y < bottom; ++y) {
            std::uint32_t* row = t.surface->row(y);
            for (int x = paintArea.left; x < paintArea.right; ++x) {
                std::uint32_t p;
                // The frame is looked up relative to `area`, while the paint gets device
                // coordinates, so a pattern keeps its alignment from band to band.
                if (frame[Index(area, x - area.left, y - area.top)] && paint.at(x, y, &p)) row[x] = p;
            }
        }
    }
}

}  // namespace metafile::detail
