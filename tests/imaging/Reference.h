// Reference filters for the tests: a literal transcription of each per-pixel rule on the module's
// PixelGrid, with 16-bit checked arithmetic, column-order visiting and one write per visited pixel
// through a bounds-ignoring pixel write. Slow and obviously correct; the fast filters must match
// them pixel for pixel (and in the number of random draws).
#pragma once
#include <cmath>
#include <cstdint>

#include "imaging/Bitmap.h"
#include "platform/forms/Rnd.h"
#include "platform/forms/RuntimeError.h"
#include "platform/raster/Surface.h"

namespace ref {

// 16-bit signed arithmetic: a result outside the range raises the overflow error.
inline int I16(long long v) {
    if (v < -32768 || v > 32767) forms::Raise(forms::kErrOverflow);
    return static_cast<int>(v);
}
// Real to 16-bit integer: half to even, overflow outside the range.
inline int CInt(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= -32768.0 && r <= 32767.0)) forms::Raise(forms::kErrOverflow);
    return static_cast<int>(r);
}

// The pixel write: components above 255 become 255; outside the surface nothing happens.
inline void Write(raster::Surface& s, long long x, long long y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= s.width() || y >= s.height()) return;
    auto c = [](int v) { return static_cast<std::uint32_t>(v > 255 ? 255 : v); };
    s.at(static_cast<int>(x), static_cast<int>(y)) = 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

struct Guard {
    explicit Guard(const raster::Surface& s) { Bitmap::ReadGrid(s); }
    ~Guard() { Bitmap::ReleaseGrid(); }
};

inline int G(int c, int x, int y) {
    return Bitmap::Grid()[c][x][y];
}

// Visits x = x0..x1 (outer), y = y0..y1 (inner), both inclusive, calling f(x, y).
template <class F>
void Visit(int x0, int x1, int y0, int y1, F f) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) f(x, y);
}

inline void Invert(raster::Surface& s) {
    Guard g(s);
    Visit(0, s.width() - 1, 0, s.height() - 1, [&](int x, int y) {
        Write(s, x, y, I16(255 - G(0, x, y)), I16(255 - G(1, x, y)), I16(255 - G(2, x, y)));
    });
}

inline void Gray(raster::Surface& s) {
    Guard g(s);
    Visit(0, s.width() - 1, 0, s.height() - 1, [&](int x, int y) {
        const int m = I16(I16(G(0, x, y) + G(1, x, y)) + G(2, x, y)) / 3;
        Write(s, x, y, m, m, m);
    });
}

inline void RemoveChannel(raster::Surface& s, int channel) {
    Guard g(s);
    Visit(0, s.width() - 1, 0, s.height() - 1, [&](int x, int y) {
        int v[3] = {G(0, x, y), G(1, x, y), G(2, x, y)};
        if (channel >= 0 && channel <= 2) v[channel] = 0;
        Write(s, x, y, v[0], v[1], v[2]);
    });
}

inline void Brightness(raster::Surface& s, int offset) {
    Guard g(s);
    Visit(0, s.width() - 1, 0, s.height() - 1, [&](int x, int y) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            int t = I16(G(c, x, y) + offset);
            if (t > 255) t = 255;
            if (t < 0) t = 0;
            v[c] = t;
        }
        Write(s, x, y, v[0], v[1], v[2]);
    });
}

inline void Rgb(raster::Surface& s, int dr, int dg, int db) {
    Guard g(s);
    const int d[3] = {dr, dg, db};
    Visit(0, s.width() - 1, 0, s.height() - 1, [&](int x, int y) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            v[c] = I16(G(c, x, y) + d[c]);
            if (v[c] < 0) v[c] = 0;
        }
        Write(s, x, y, v[0], v[1], v[2]);
    });
}

inline void Mirror(raster::Surface& s) {
    Guard g(s);
    const int w = s.width();
    const int lastX = static_cast<int>(std::floor((w - 1) / 2.0));  // floor: -1 (nothing) for W = 0
    Visit(0, lastX, 0, s.height() - 1,
          [&](int x, int y) { Write(s, w - 1 - x, y, G(0, x, y), G(1, x, y), G(2, x, y)); });
}

inline void Noise(raster::Surface& s, int level) {
    Guard g(s);
    Visit(0, s.width() - 1, 0, s.height() - 1, [&](int x, int y) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            const int t = I16(I16(2 * level) + 1);
            const double r = forms::Rnd();
            const double n = t * r - level;
            v[c] = CInt(n + G(c, x, y));
            if (v[c] < 0) v[c] = 0;
        }
        Write(s, x, y, v[0], v[1], v[2]);
    });
}

inline void Blur(raster::Surface& s) {
    Guard g(s);
    Visit(1, s.width() - 2, 1, s.height() - 2, [&](int x, int y) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            int sum = 0;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j) sum = I16(sum + G(c, x + i, y + j));
            v[c] = CInt(sum / 9.0);
        }
        Write(s, x, y, v[0], v[1], v[2]);
    });
}

inline void Sharpen(raster::Surface& s, float amount) {
    Guard g(s);
    Visit(1, s.width() - 2, 1, s.height() - 2, [&](int x, int y) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            const int p = G(c, x, y), q = G(c, x - 1, y - 1);
            const int d = I16(p - q);
            v[c] = CInt(static_cast<double>(amount) * d + p);
            if (v[c] < 0) v[c] = 0;
        }
        Write(s, x, y, v[0], v[1], v[2]);
    });
}

inline void Pixelate(raster::Surface& s) {
    Guard g(s);
    Visit(0, s.width() - 1, 0, s.height() - 1, [&](int x, int y) {
        const double tx = std::nearbyint(x + std::cos(static_cast<double>(y)));
        const double ty = std::nearbyint(y + std::sin(static_cast<double>(x)));
        Write(s, static_cast<long long>(tx), static_cast<long long>(ty), G(0, x, y), G(1, x, y), G(2, x, y));
    });
}

inline void Diffuse(raster::Surface& s) {
    Guard g(s);
    Visit(2, s.width() - 3, 2, s.height() - 3, [&](int x, int y) {
        const double e = 2.0 * forms::Rnd() - 2.0;
        const int sx = static_cast<int>(std::nearbyint(x + e)), sy = static_cast<int>(std::nearbyint(y + e));
        Write(s, x, y, G(0, sx, sy), G(1, sx, sy), G(2, sx, sy));
    });
}

}  // namespace ref
