// The player's device context: mapping, graphics state, object table, paths and drawing.
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Shapes.h"

namespace metafile::detail {
namespace {

// Upper bound for the object table, applied both to the size asked for in setTableSize() and to
// growth in create().
constexpr std::size_t kMaxObjects = 65536;
constexpr std::size_t kMaxSavedStates = 1024;
constexpr double kMaxDeviceCoordinate = 1e9;  // keeps the rasteriser's arithmetic finite and exact enough
constexpr int kMaxPenPixels = 16384;

double ClampCoordinate(double v) {
    // The comparison is negated on purpose: NaN fails every ordering test, so it lands here and
    // becomes the lower limit instead of passing through std::min.
    if (!(v > -kMaxDeviceCoordinate)) return -kMaxDeviceCoordinate;  // also NaN
    return std::min(v, kMaxDeviceCoordinate);
}

// Transforms a logical point and clamps the result, so the drawing code receives finite
// coordinates even from extreme mappings.
PointD Map(const Affine& t, PointD p) {
    PointD d = t.apply(p);
    return PointD{ClampCoordinate(d.x), ClampCoordinate(d.y)};
}

Figure MapAll(const Affine& t, const Figure& pts) {
    Figure out;
    out.reserve(pts.size());
    for (const PointD& p : pts) out.push_back(Map(t, p));
    return out;
}

// The top byte of a COLORREF carries no colour channel, so it is masked off before the conversion
// to a surface pixel.
std::uint32_t Px(COLORREF c) {
    return raster::ToPixel(c & 0xFFFFFFu);
}

}  // namespace

// Composes so that this transform acts first and n second. If this one scales x by 2 and n shifts
// it by 5, x = 3 becomes 6 and then 11; the other order would give 16.
Affine Affine::then(const Affine& n) const {
    Affine r;
    r.m11 = n.m11 * m11 + n.m21 * m12;
    r.m12 = n.m12 * m11 + n.m22 * m12;
    r.m21 = n.m11 * m21 + n.m21 * m22;
    r.m22 = n.m12 * m21 + n.m22 * m22;
    r.dx = n.m11 * dx + n.m21 * dy + n.dx;
    r.dy = n.m12 * dx + n.m22 * dy + n.dy;
    return r;
}

bool Affine::finite() const {
    return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
           std::isfinite(dx) && std::isfinite(dy);
}

// A null surface turns the canvas into a measuring device: drawing calls then extend m_bounds
// through measure() instead of painting. A null text drawer leaves out the glyphs.
Canvas::Canvas(raster::Surface* surface, const TextDrawer* text, double pixelsPerMmX, double pixelsPerMmY)
    : m_surface(surface), m_text(text), m_pxPerMmX(pixelsPerMmX), m_pxPerMmY(pixelsPerMmY) {}

// The default viewport stands in only while a scalable mapping mode has a window extent but no
// viewport extent of its own. As soon as setViewportExt() accepts a value, the drawing's own
// extent wins.
bool Canvas::usesDefaultViewport() const {
    const DcState& s = m_state;
    return m_defaultViewport && (s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC) && s.winExtSet &&
           !s.vpExtSet;
}

PointD Canvas::viewportExt() const {
    return usesDefaultViewport() ? m_defaultViewport->ext : m_state.vpExt;
}

// Builds the scale and offset that take window coordinates to the viewport, so that the window
// origin lands on the viewport origin. With a scale of 0.5, window origin 100 and viewport origin
// 10, the offset is 10 - 50 = -40, and x = 100 maps to 10.
Affine Canvas::windowToViewport() const {
    const DcState& s = m_state;
    double sx = 1, sy = 1;
    // Each mode passes the size of one logical unit in millimetres: at 4 pixels per millimetre,
    // MM_LOMETRIC gives 0.4 pixels per unit across and -0.4 down.
    auto metric = [&](double mm) {
        sx = m_pxPerMmX * mm;
        sy = -m_pxPerMmY * mm;  // metric modes have y pointing up
    };
    switch (s.mapMode) {
        case MM_LOMETRIC:
            metric(0.1);
            break;
        case MM_HIMETRIC:
            metric(0.01);
            break;
        case MM_LOENGLISH:
            metric(0.254);
            break;
        case MM_HIENGLISH:
            metric(0.0254);
            break;
        case MM_TWIPS:
            metric(25.4 / 1440);
            break;
        case MM_ISOTROPIC:
        case MM_ANISOTROPIC: {
            const PointD ext = viewportExt();
            // The window extent is a divisor here, which is why setWindowExt() refuses zero.
            sx = ext.x / s.winExt.x;
            sy = ext.y / s.winExt.y;
            // Isotropic mapping uses the smaller scale on both axes but keeps each axis's sign. A
            // window of 100 by 100 on a viewport of 200 by 100 gives scales 2 and 1, and both
            // become 1.
            if (s.mapMode == MM_ISOTROPIC) {
                const double m = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(m, sx);
                sy = std::copysign(m, sy);
            }
            break;
        }
        default:
            break;  // MM_TEXT
    }
    // The origin falls back separately from the extent: a viewport origin that was set is kept
    // even while the default extent is in use.
    const PointD vpOrg = usesDefaultViewport() && !s.vpOrgSet ? m_defaultViewport->org : s.vpOrg;
    return Affine{sx, 0, 0, sy, vpOrg.x - s.winOrg.x * sx, vpOrg.y - s.winOrg.y * sy};
}

// Gives the full logical-to-device transform. The first call also records where the window lies,
// before m_device is applied; later mapping changes do not alter that record, so calling this
// earlier than before can change what firstWindowImage() reports.
Affine Canvas::toDevice() const {
    if (!m_placed) {
        // Remember where the window lands the first time anything is placed: a player can then
        // fit that place onto its picture (see firstWindowImage).
        const Affine page = windowToViewport();
        const DcState& s = m_state;
        const PointD a = page.apply(s.winOrg),
                     b = page.apply(PointD{s.winOrg.x + s.winExt.x, s.winOrg.y + s.winExt.y});
        // Negative extents and upward-pointing axes can swap the corners, so the box is stored as
        // minimum and maximum.
        m_firstWindow[0] = std::min(a.x, b.x);
        m_firstWindow[1] = std::min(a.y, b.y);
        m_firstWindow[2] = std::max(a.x, b.x);
        m_firstWindow[3] = std::max(a.y, b.y);
        m_placed = true;
    }
    return pageTransform().then(m_device);
}

bool Canvas::firstWindowImage(double* l, double* t, double* r, double* b) const {
    // The outputs are left untouched when nothing has been placed, so the caller has to test the
    // result first.
    if (!m_placed) return false;
    *l = m_firstWindow[0], *t = m_firstWindow[1], *r = m_firstWindow[2], *b = m_firstWindow[3];
    return true;
}

// Combines the surface bounds with the current clip, so a clip reaching beyond the surface is cut
// back to it.
Target Canvas::target() const {
    Target t{m_surface, m_surface ? m_surface->bounds() : raster::RECT{}};
    if (m_state.clip) t.clip = raster::Intersect(t.clip, *m_state.clip);
    return t;
}

// Describes the selected brush for the fill routines. For a null brush, an unsupported style or a
// missing pattern the kind keeps its initial value, and callers test for Kind::None before they
// hand the paint on.
Paint Canvas::brushPaint() const {
    const BrushObject& b = m_state.brush;
    Paint p;
    p.originX = ClampToInt(m_state.brushOrg.x, -kMaxPenPixels, kMaxPenPixels);
    p.originY = ClampToInt(m_state.brushOrg.y, -kMaxPenPixels, kMaxPenPixels);
    switch (b.style) {
        case BS_SOLID:
            p.kind = Paint::Kind::Solid;
            p.pixel = Px(b.color);
            break;
        case BS_HATCHED:
            p.kind = Paint::Kind::Hatch;
            p.pixel = Px(b.color);
            p.hatch = b.hatch;
            p.background = Px(m_state.bkColor);
            p.transparentBackground = m_state.bkMode == TRANSPARENT;
            break;
        case BS_PATTERN:
        case BS_DIBPATTERN:
        case BS_DIBPATTERNPT:
            if (!b.pattern) break;
            p.kind = Paint::Kind::Pattern;
            // The paint only borrows the pattern from the selected brush, so it has to be used
            // before another brush is selected or the state is restored.
            p.pattern = b.pattern.get();
            p.twoColorPattern = b.twoColor;
            // Pattern brushes take their two colours from the text and background colours of the
            // state, not from the brush.
            p.pixel = Px(m_state.textColor);
            p.background = Px(m_state.bkColor);
            break;
        default:
            break;  // BS_NULL and kinds we do not draw
    }
    return p;
}

int Canvas::penWidthPixels(const Affine& t) const {
    const PenObject& pen = m_state.pen;
    if (pen.cosmetic || pen.width <= 0) return 1;
    // The square root of the determinant is the mean scale of the two axes: a pen of width 3 under
    // scales 2 and 8 has a determinant of 16, a factor of 4 and so 12 pixels.
    const double w = std::round(pen.width * std::sqrt(std::abs(t.det())));
    // Written as a negation so that NaN also falls back to one pixel.
    if (!(w >= 1)) return 1;
    return w > kMaxPenPixels ? kMaxPenPixels : static_cast<int>(w);
}

// Extends the measured bounds by each point, widened by pad on all sides. A pixel at (10, 10) with
// pad 1 covers 9 to 12 on both axes, the upper limit being exclusive.
void Canvas::measure(const Figure& pts, double pad, bool pixels) {
    // Pixels (index space) cover one more unit to the right and below than edge-space points.
    const double cover = pixels ? 1 : 0;
    for (const PointD& p : pts) {
        const double b[4] = {p.x - pad, p.y - pad, p.x + pad + cover, p.y + pad + cover};
        // The first point sets the box outright; merging it with the initial values could pull
        // unrelated coordinates into the bounds.
        if (!m_hasBounds) {
            std::copy(b, b + 4, m_bounds);
            m_hasBounds = true;
            continue;
        }
        m_bounds[0] = std::min(m_bounds[0], b[0]);
        m_bounds[1] = std::min(m_bounds[1], b[1]);
        m_bounds[2] = std::max(m_bounds[2], b[2]);
        m_bounds[3] = std::max(m_bounds[3], b[3]);
    }
}

bool Canvas::measured(double* l, double* t, double* r, double* b) const {
    if (!m_hasBounds) return false;
    *l = m_bounds[0], *t = m_bounds[1], *r = m_bounds[2], *b = m_bounds[3];
    return true;
}

// Strokes points that are already in device space. Both direct drawing and strokePath() end here,
// so the null pen, measuring and the choice between wide and thin lines are settled in one place.
void Canvas::strokeDevice(const Figure& pts, bool closed) {
    const int style = m_state.pen.style & PS_STYLE_MASK;
    // A figure with a single point, such as one left by moveTo() alone, has no segment to draw.
    if (style == PS_NULL || pts.size() < 2) return;
    const int width = penWidthPixels(toDevice());
    if (!m_surface) {
        // The padding is half of what the pen adds around its centre pixel: width 3 gives 1, so a
        // point at 10 measures as 9 to 12, exactly three pixels.
        measure(pts, (width - 1) / 2.0, true);
        return;
    }
    const Target t = target();
    const std::size_t segments = closed ? pts.size() : pts.size() - 1;
    // Wide lines are drawn solid in the pen colour; dash styles and gap colours apply only to
    // lines of one pixel.
    if (width > 1) return WidePolyline(t, pts, closed, width, Px(m_state.pen.color));
    ThinPen pen;
    pen.pixel = Px(m_state.pen.color);
    // Alternate pens are drawn as dots, and styles beyond PS_DASHDOTDOT fall back to solid.
    pen.style = style == PS_ALTERNATE ? kDot : (style <= PS_DASHDOTDOT ? style : kSolid);
    pen.opaqueGaps = m_state.bkMode == OPAQUE;
    pen.gap = Px(m_state.bkColor);
    // The modulo joins the last point to the first in a closed figure: four points give four
    // segments when closed and three when open.
    for (std::size_t i = 0; i < segments; ++i) ThinLine(t, pts[i], pts[(i + 1) % pts.size()], pen);
}

// Fills all figures in one call, so that the polygon fill mode decides about overlaps and holes
// between them. Measuring skips a null brush, which would paint nothing.
void Canvas::fillDevice(const std::vector<Figure>& figures) {
    if (!m_surface) {
        if (m_state.brush.style != BS_NULL)
            for (const Figure& f : figures) measure(f, 0, false);
        return;
    }
    FillFigures(target(), figures, m_state.polyFillMode == WINDING, brushPaint());
}

// Path points are stored in device space, so a mapping change between adding a figure and painting
// the path does not move it.
void Canvas::addToPath(const Figure& device, bool closed) {
    m_path.push_back(PathFigure{device, closed});
}

// --- state ---

void Canvas::save() {
    // Saves beyond the limit are ignored, which bounds the memory that repeated save records can
    // take.
    if (m_saved.size() < kMaxSavedStates) m_saved.push_back(m_state);
}

// A negative n counts back from the latest save, a positive n names a level from 1. With three
// saved states, -1 restores the third and 2 restores the second. The restored level and those
// above it are dropped; zero and levels that do not exist change nothing.
void Canvas::restore(int n) {
    std::size_t level;
    if (n < 0) {
        // Widening before the negation matters, because the most negative int has no positive
        // counterpart in int.
        const std::size_t pops = static_cast<std::size_t>(-static_cast<long long>(n));
        if (pops > m_saved.size()) return;
        level = m_saved.size() - pops;
    } else {
        if (n == 0 || static_cast<std::size_t>(n) > m_saved.size()) return;
        level = static_cast<std::size_t>(n) - 1;
    }
    // The state is copied out before the resize, which discards the entry it comes from.
    m_state = m_saved[level];
    m_saved.resize(level);
}

void Canvas::setWorldTransform(const Affine& t) {
    // A transform that is not finite or that collapses the plane is ignored, and the previous one
    // stays in force.
    if (!t.finite() || t.det() == 0) return;
    m_state.world = t;
}

void Canvas::setWindowExt(double x, double y) {
    // A zero extent would become a zero divisor in windowToViewport(), so such a record is ignored
    // and the old extent remains.
    if (x == 0 || y == 0 || !std::isfinite(x) || !std::isfinite(y)) return;
    m_state.winExt = PointD{x, y};
    m_state.winExtSet = true;
}

void Canvas::setViewportExt(double x, double y) {
    if (x == 0 || y == 0 || !std::isfinite(x) || !std::isfinite(y)) return;
    m_state.vpExt = PointD{x, y};
    // Marking the extent as set also switches off the default viewport, see usesDefaultViewport().
    m_state.vpExtSet = true;
}

void Canvas::setViewportOrg(PointD p) {
    m_state.vpOrg = p;
    // Replaces only the default origin; a default extent can remain in use beside it.
    m_state.vpOrgSet = true;
}

void Canvas::intersectClip(double l, double t, double r, double b) {
    const Affine T = toDevice();
    const PointD a = Map(T, PointD{l, t}), c = Map(T, PointD{r, b});
    intersectDeviceClip(a.x, a.y, c.x, c.y);
}

// Narrows the clip by a box in device space, whose corners may come in any order. Successive calls
// can only shrink the region; it widens again when restore() brings back an earlier state.
void Canvas::intersectDeviceClip(double l, double t, double r, double b) {
    const PointD a{ClampCoordinate(l), ClampCoordinate(t)}, c{ClampCoordinate(r), ClampCoordinate(b)};
    const int lim = static_cast<int>(kMaxDeviceCoordinate);
    raster::RECT rc{ClampToInt(std::round(std::min(a.x, c.x)), -lim, lim),
                    ClampToInt(std::round(std::min(a.y, c.y)), -lim, lim),
                    ClampToInt(std::round(std::max(a.x, c.x)), -lim, lim),
                    ClampToInt(std::round(std::max(a.y, c.y)), -lim, lim)};
    if (m_state.clip) rc = raster::Intersect(rc, *m_state.clip);
    // An empty result is stored as a zero rectangle rather than as no clip at all: an unset clip
    // would allow drawing on the whole surface.
    if (rc.empty()) rc = raster::RECT{0, 0, 0, 0};
    m_state.clip = rc;
}

// --- objects ---

void Canvas::setTableSize(std::uint32_t size) {
    // Replaces the table with empty slots, dropping earlier objects. The size comes from the
    // caller and is capped before anything is allocated.
    m_objects.assign(std::min<std::size_t>(size, kMaxObjects), std::nullopt);
}

// Puts the object into the first free slot, so indices are reused: with slots 0 to 2 filled,
// destroying 0 makes the next object number 0 again. Later select() calls rely on this order.
void Canvas::create(GdiObject object) {
    for (auto& slot : m_objects) {
        if (!slot) {
            slot = std::move(object);
            return;
        }
    }
    // A table fuller than the header said: grow it (bounded), as lenient players do.
    if (m_objects.size() < kMaxObjects) m_objects.emplace_back(std::move(object));
}

// Used when the caller names the slot itself. An occupied slot is overwritten, and an index
// outside the table is ignored.
void Canvas::createAt(std::uint32_t index, GdiObject object) {
    if (index < m_objects.size()) m_objects[index] = std::move(object);
}

// Copies the object into the state, so destroying or replacing its slot afterwards does not affect
// what is selected. Empty slots and bad indices leave the selection as it was.
void Canvas::select(std::uint32_t index) {
    if (index >= m_objects.size() || !m_objects[index]) return;
    const GdiObject& o = *m_objects[index];
    if (auto* pen = std::get_if<PenObject>(&o))
        m_state.pen = *pen;
    else if (auto* brush = std::get_if<BrushObject>(&o))
        m_state.brush = *brush;
    else if (auto* font = std::get_if<FontObject>(&o))
        m_state.font = *font;
}

void Canvas::selectStock(std::uint32_t stock) {
    using raster::RGB;
    auto brush = [&](int style, COLORREF c) { m_state.brush = BrushObject{style, c, 0, nullptr, false}; };
    // The width of 0 makes penWidthPixels() return 1, so stock pens stay one pixel wide at any
    // scale.
    auto pen = [&](int style, COLORREF c) { m_state.pen = PenObject{style, 0, true, c}; };
    switch (stock) {
        case 0:
            brush(BS_SOLID, RGB(255, 255, 255));
            break;
        case 1:
            brush(BS_SOLID, RGB(192, 192, 192));
            break;
        case 2:
            brush(BS_SOLID, RGB(128, 128, 128));
            break;
        case 3:
            brush(BS_SOLID, RGB(64, 64, 64));
            break;
        case 4:
            brush(BS_SOLID, RGB(0, 0, 0));
            break;
        case 5:
            brush(BS_NULL, 0);
            break;
        case 6:
            pen(PS_SOLID, RGB(255, 255, 255));
            break;
        case 7:
            pen(PS_SOLID, RGB(0, 0, 0));
            break;
        case 8:
            pen(PS_NULL, 0);
            break;
        // The stock fonts are not told apart; each selects a default FontObject.
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        case 16:
        case 17:
            m_state.font = FontObject{};
            break;
        default:
            break;  // palettes and the DC pen/brush carry nothing we draw
    }
}

// Empties the slot without shrinking the table, so other indices stay valid and create() can fill
// the gap.
void Canvas::destroy(std::uint32_t index) {
    if (index < m_objects.size()) m_objects[index].reset();
}

// --- paths ---

void Canvas::beginPath() {
    m_path.clear();
    m_pathOpen = true;
}

void Canvas::abortPath() {
    m_path.clear();
    m_pathOpen = false;
}

void Canvas::closeFigure() {
    // Closing the last figure also makes the next polylineTo() start a new one rather than extend
    // it.
    if (m_pathOpen && !m_path.empty()) m_path.back().closed = true;
}

// Hands all figures over together, so that an inner figure can cut a hole according to the fill
// mode, and then ends the path.
void Canvas::fillPath() {
    std::vector<Figure> figures;
    for (const PathFigure& f : m_path) figures.push_back(f.points);
    fillDevice(figures);
    abortPath();
}

void Canvas::strokePath() {
    for (const PathFigure& f : m_path) strokeDevice(f.points, f.closed);
    abortPath();
}

void Canvas::strokeAndFillPath() {
    // fillPath() clears the path when it finishes, so a copy is kept and put back for the stroke.
    // Filling first leaves the outline on top.
    std::vector<PathFigure> path = m_path;
    fillPath();
    m_path = std::move(path);
    strokePath();
}

// --- lines ---

void Canvas::moveTo(PointD p) {
    // The current position is kept in logical units, so a later mapping change also moves where
    // the next line starts.
    m_state.current = p;
    if (m_pathOpen) addToPath(Figure{Map(toDevice(), p)}, false);
}

void Canvas::lineTo(PointD p) {
    polylineTo(Figure{p});
}

// Draws from the current position through the points and leaves the position on the last one. With
// a path open, the points are added to it instead of being drawn.
void Canvas::polylineTo(const Figure& pts) {
    if (pts.empty()) return;
    Figure all{m_state.current};
    all.insert(all.end(), pts.begin(), pts.end());
    const Figure device = MapAll(toDevice(), all);
    m_state.current = pts.back();
    if (m_pathOpen) {
        // Without an open figure, for example right after closeFigure(), a new one begins at the
        // current position.
        if (m_path.empty() || m_path.back().closed) addToPath(Figure{device.front()}, false);
        // The first device point is the old current position, which already starts or continues
        // the figure, so it is skipped.
        m_path.back().points.insert(m_path.back().points.end(), device.begin() + 1, device.end());
        return;
    }
    strokeDevice(device, /*closed=*/false);
}

// Unlike polylineTo(), this neither uses nor moves the current position, and in a path it forms a
// figure of its own.
void Canvas::polyline(const Figure& pts) {
    const Figure device = MapAll(toDevice(), pts);
    if (m_pathOpen) return addToPath(device, false);
    strokeDevice(device, false);
}

// Flattens a chain of cubic curves to a polyline. Neighbouring curves share an end point, so n
// curves need 3n + 1 control points, the current position counting as the first when fromCurrent
// is set.
void Canvas::polyBezier(const Figure& pts, bool fromCurrent) {
    Figure control = pts;
    if (fromCurrent) control.insert(control.begin(), m_state.current);
    if (control.size() < 4) return;
    const Figure device = MapAll(toDevice(), control);
    Figure flat{device.front()};
    // Leftover points that do not complete a curve are ignored: nine control points give two
    // curves, using points 0 to 6.
    for (std::size_t i = 0; i + 3 < device.size(); i += 3)
        AppendBezier(flat, device[i], device[i + 1], device[i + 2], device[i + 3]);
    // The integer division finds the end of the last complete curve: for nine points, 8 / 3 * 3 =
    // 6, which matches where the loop above stops.
    if (fromCurrent) m_state.current = control[(control.size() - 1) / 3 * 3];
    if (m_pathOpen) {
        if (fromCurrent && !m_path.empty() && !m_path.back().closed)
            m_path.back().points.insert(m_path.back().points.end(), flat.begin() + 1, flat.end());
        else
            addToPath(flat, false);
        return;
    }
    strokeDevice(flat, false);
}

void Canvas::polyPolyline(const std::vector<Figure>& lines) {
    for (const Figure& l : lines) polyline(l);
}

// --- areas ---

void Canvas::polygon(const Figure& pts) {
    polyPolygon(std::vector<Figure>{pts});
}

// Fills the polygons in one call so that the fill mode applies across them, then strokes each
// outline on top. Polygons with fewer than two points are dropped.
void Canvas::polyPolygon(const std::vector<Figure>& polys) {
    const Affine T = toDevice();
    std::vector<Figure> device;
    for (const Figure& p : polys)
        if (p.size() >= 2) device.push_back(MapAll(T, p));
    if (m_pathOpen) {
        for (const Figure& f : device) addToPath(f, true);
        return;
    }
    fillDevice(device);
    for (const Figure& f : device) strokeDevice(f, true);
}

// Common route for shapes defined by a box: gen returns the outline for an ordered box and may
// clear the closed flag. Under an axis-aligned mapping the outline is built in device space,
// otherwise it is built in logical space and then mapped, so that rotation and shear act on the
// curve itself.
template <typename Gen>
void Canvas::boxShape(double l, double t, double r, double b, bool fill, Gen gen) {
    const Affine T = toDevice();
    Figure fillOutline, strokeOutline;
    bool closed = true;
    if (T.axisAligned()) {
        const PointD a = Map(T, PointD{l, t}), c = Map(T, PointD{r, b});
        const double x0 = std::min(a.x, c.x), y0 = std::min(a.y, c.y);
        const double x1 = std::max(a.x, c.x), y1 = std::max(a.y, c.y);
        // The fill uses the full box and the stroke one that is a pixel smaller: device edges 10
        // and 20 fill pixels 10 to 19, and the stroke then runs along 10 and 19.
        fillOutline = gen(x0, y0, x1, y1, T, &closed);
        // Strokes run on the pixels just inside the right and bottom edges.
        strokeOutline = gen(x0, y0, std::max(x0, x1 - 1), std::max(y0, y1 - 1), T, &closed);
    } else {
        // gen receives Affine{} here because the mapping is applied to its points afterwards;
        // passing T as well would apply it twice.
        fillOutline =
            MapAll(T, gen(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b), Affine{}, &closed));
        strokeOutline = fillOutline;
    }
    // A path keeps the full fill outline, since it is not yet known whether it will be filled or
    // stroked.
    if (m_pathOpen) return addToPath(fillOutline, closed);
    // An open shape has no inside to fill, so a plain arc is only stroked.
    if (fill && closed) fillDevice(std::vector<Figure>{fillOutline});
    strokeDevice(strokeOutline, closed);
}

void Canvas::rectangle(double l, double t, double r, double b) {
    boxShape(l, t, r, b, true, [](double x0, double y0, double x1, double y1, const Affine&, bool*) {
        return Figure{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    });
}

void Canvas::ellipse(double l, double t, double r, double b) {
    boxShape(l, t, r, b, true, [](double x0, double y0, double x1, double y1, const Affine&, bool*) {
        return EllipseOutline(x0, y0, x1, y1);
    });
}

void Canvas::roundRect(double l, double t, double r, double b, double w, double h) {
    // The corner sizes arrive in logical units and are scaled by the map that boxShape() passes,
    // to match the space in which the box is given.
    boxShape(l, t, r, b, true, [w, h](double x0, double y0, double x1, double y1, const Affine& map, bool*) {
        return RoundRectOutline(x0, y0, x1, y1, w * std::abs(map.m11), h * std::abs(map.m22));
    });
}

// ArcTo continues from the current position as a polyline; the other kinds go through boxShape(),
// which fills the ones that are closed.
void Canvas::arc(ArcKind kind, double l, double t, double r, double b, PointD start, PointD end) {
    const Affine T = toDevice();
    const bool clockwise = m_state.arcDirection == AD_CLOCKWISE;
    if (kind == ArcKind::ArcTo) {
        // A line from the pen position to the arc's start, then the arc; the pen ends on the arc.
        // Built in logical space, so the direction follows the mapping's orientation.
        const bool flip = T.det() < 0;
        polylineTo(ArcOutline(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b), start, end,
                              clockwise != flip));
        return;
    }
    // A mapping with a negative determinant mirrors the plane and reverses the turning direction.
    // That matters only for an outline built in logical space and mapped later; an axis-aligned
    // one is built in device space and needs no correction.
    const bool flip = !T.axisAligned() && T.det() < 0;
    boxShape(l, t, r, b, true,
             [&](double x0, double y0, double x1, double y1, const Affine& map, bool* closed) {
                 // start and end go through the same map as the box, so they are always in the
                 // space in which the outline is built.
                 Figure f = ArcOutline(x0, y0, x1, y1, map.apply(start), map.apply(end), clockwise != flip);
                 // Adding the centre of the box makes the closing segments run along the two radii
                 // instead of straight between the arc's ends.
                 if (kind == ArcKind::Pie) f.push_back(PointD{(x0 + x1) / 2, (y0 + y1) / 2});
                 *closed = kind != ArcKind::Arc;
                 return f;
             });
}

// Approximates the arc by points and passes them to polylineTo(), which also draws the line from
// the current position to the arc's start and leaves the position at its end.
void Canvas::angleArc(PointD centre, double radius, double startDegrees, double sweepDegrees) {
    if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) return;
    // Limits the sweep to ten turns in either direction, which bounds the work along with the step
    // limit below.
    sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
    const double a0 = startDegrees * std::numbers::pi / 180, sweep = sweepDegrees * std::numbers::pi / 180;
    // Aims at one step for every two logical units of arc length: radius 4 over 90 degrees is
    // about 6.3 long and would get 3 steps, so the minimum of 8 applies.
    const int n = ClampToInt(std::abs(radius * sweep) / 2, 8, 4096);
    Figure pts;
    for (int i = 0; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        // The sine is subtracted because y grows downwards, so positive angles turn
        // counter-clockwise.
        pts.push_back(PointD{centre.x + radius * std::cos(a), centre.y - radius * std::sin(a)});
    }
    polylineTo(pts);
}

void Canvas::setPixel(PointD p, COLORREF color) {
    const PointD d = Map(toDevice(), p);
    if (!m_surface) return measure(Figure{d}, 0, true);
    const int lim = static_cast<int>(kMaxDeviceCoordinate);
    // Adding a half before flooring rounds to the nearest pixel with halves going up on both sides
    // of zero: 2.5 becomes 3 and -0.5 becomes 0.
    PlotPixel(target(), ClampToInt(std::floor(d.x + 0.5), -lim, lim),
              ClampToInt(std::floor(d.y + 0.5), -lim, lim), Px(color));
}

void Canvas::blit(double x, double y, double w, double h, const DibView* src, double sx, double sy, double sw,
                  double sh, std::uint32_t rop) {
    const Affine T = toDevice();
    // The corners are passed on without sorting, so a negative width or height keeps its direction
    // for the stretching code.
    const PointD d0 = Map(T, PointD{x, y}), d1 = Map(T, PointD{x + w, y + h});
    if (!m_surface) return measure(Figure{d0, d1}, 0, false);
    const Paint paint = brushPaint();
    // A brush that paints nothing is passed as null, so the raster operation can tell it from a
    // real paint.
    StretchDib(target(), d0, d1, src, sx, sy, sw, sh, rop,
               paint.kind == Paint::Kind::None ? nullptr : &paint);
}

// --- compositing blits, gradients, regions ---

void Canvas::alphaBlend(double x, double y, double w, double h, const DibView& src, double sx, double sy,
                        double sw, double sh, unsigned constantAlpha, bool sourceAlpha) {
    const Affine T = toDevice();
    const PointD d0 = Map(T, PointD{x, y}), d1 = Map(T, PointD{x + w, y + h});
    if (!m_surface) return measure(Figure{d0, d1}, 0, false);
    AlphaBlendDib(target(), d0, d1, src, sx, sy, sw, sh, constantAlpha, sourceAlpha);
}

void Canvas::transparentBlit(double x, double y, double w, double h, const DibView& src, double sx, double sy,
                             double sw, double sh, COLORREF key) {
    const Affine T = toDevice();
    const PointD d0 = Map(T, PointD{x, y}), d1 = Map(T, PointD{x + w, y + h});
    if (!m_surface) return measure(Figure{d0, d1}, 0, false);
    TransparentDib(target(), d0, d1, src, sx, sy, sw, sh, Px(key));
}

void Canvas::maskBlit(double x, double y, double w, double h, const DibView* src, double sx, double sy,
                      const DibView* mask, double mx, double my, std::uint32_t rop4) {
    // Without a mask only one raster operation is needed, so the top byte of the code is cleared
    // and the plain blit runs with a source area of w by h: 0xAACC0020 becomes 0x00CC0020.
    if (!mask) return blit(x, y, w, h, src, sx, sy, w, h, rop4 & 0x00FFFFFFu);
    const Affine T = toDevice();
    const PointD d0 = Map(T, PointD{x, y}), d1 = Map(T, PointD{x + w, y + h});
    if (!m_surface) return measure(Figure{d0, d1}, 0, false);
    const Paint paint = brushPaint();
    MaskDib(target(), d0, d1, src, sx, sy, w, h, *mask, mx, my, rop4,
            paint.kind == Paint::Kind::None ? nullptr : &paint);
}

void Canvas::parallelogramBlit(const std::array<PointD, 3>& dest, const DibView& src, double sx, double sy,
                               double sw, double sh, const DibView* mask, double mx, double my) {
    const Affine T = toDevice();
    const PointD p0 = Map(T, dest[0]), p1 = Map(T, dest[1]), p2 = Map(T, dest[2]);
    // Three corners define the parallelogram and the fourth follows from them: (0, 0), (10, 0) and
    // (0, 5) give (10, 5). Measuring needs it, as it may be the outermost point.
    if (!m_surface)
        return measure(Figure{p0, p1, p2, PointD{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y}}, 0, false);
    ParallelogramDib(target(), p0, p1, p2, src, sx, sy, sw, sh, mask, mx, my);
}

void Canvas::gradientRectangles(const std::vector<GradientVertex>& vertices,
                                const std::vector<std::array<std::uint32_t, 2>>& rects, bool vertical) {
    const Affine T = toDevice();
    for (const auto& [a, b] : rects) {
        // A bad vertex index skips only its own rectangle; the rest of the list is still drawn.
        if (a >= vertices.size() || b >= vertices.size()) continue;
        // Works on copies, because rectangles may share vertices and mapping them in place would
        // transform a shared one twice.
        GradientVertex va = vertices[a], vb = vertices[b];
        va.at = Map(T, va.at);
        vb.at = Map(T, vb.at);
        if (!m_surface) {
            measure(Figure{va.at, vb.at}, 0, false);
            continue;
        }
        GradientRectangle(target(), va, vb, vertical);
    }
}

void Canvas::gradientTriangles(const std::vector<GradientVertex>& vertices,
                               const std::vector<std::array<std::uint32_t, 3>>& triangles) {
    const Affine T = toDevice();
    for (const auto& tri : triangles) {
        if (tri[0] >= vertices.size() || tri[1] >= vertices.size() || tri[2] >= vertices.size()) continue;
        // The corners are copied for the same reason as in gradientRectangles(): triangles of a
        // mesh commonly share vertices.
        std::array<GradientVertex, 3> v{vertices[tri[0]], vertices[tri[1]], vertices[tri[2]]};
        for (GradientVertex& p : v) p.at = Map(T, p.at);
        if (!m_surface) {
            measure(Figure{v[0].at, v[1].at, v[2].at}, 0, false);
            continue;
        }
        GradientTriangle(target(), v[0], v[1], v[2]);
    }
}

// Maps the four corners of each rectangle separately, so that a rotated region keeps its shape
// instead of becoming a bounding box.
std::vector<Figure> Canvas::regionFigures(const std::vector<RegionRect>& region) {
    const Affine T = toDevice();
    std::vector<Figure> figures;
    figures.reserve(region.size());
    for (const RegionRect& r : region)
        figures.push_back(MapAll(T, Figure{{r.l, r.t}, {r.r, r.t}, {r.r, r.b}, {r.l, r.b}}));
    return figures;
}

// Runs draw with another brush selected and then puts the selection back. The high bit marks a
// stock object: 0x80000004 selects stock object 4, the black brush. An index that select() ignores
// leaves the current brush in use.
template <typename Draw>
void Canvas::withBrush(std::uint32_t brush, Draw draw) {
    const DcState kept = m_state;
    if (brush & 0x80000000u)
        selectStock(brush & ~0x80000000u);
    else
        select(brush);
    draw();
    // The index may name a pen or a font instead of a brush, so all three selections are restored.
    m_state.pen = kept.pen;
    m_state.brush = kept.brush;
    m_state.font = kept.font;
}

void Canvas::fillRegion(const std::vector<RegionRect>& region, std::uint32_t brush) {
    withBrush(brush, [&] { paintRegion(region); });
}

void Canvas::paintRegion(const std::vector<RegionRect>& region) {
    // A region is the union of its rectangles: the winding rule fills overlaps once.
    const std::vector<Figure> figures = regionFigures(region);
    if (!m_surface) {
        // Measuring counts the region whatever the brush is, unlike fillDevice(), which leaves out
        // a null brush.
        for (const Figure& f : figures) measure(f, 0, false);
        return;
    }
    FillFigures(target(), figures, /*winding=*/true, brushPaint());
}

void Canvas::frameRegion(const std::vector<RegionRect>& region, std::uint32_t brush, double w, double h) {
    const Affine T = toDevice();
    const int lim = kMaxPenPixels;
    // The frame thickness is scaled by the length of the mapped unit vector, so it holds under
    // rotation too: w = 2 with m11 = 3 and m12 = 4 gives 2 * 5 = 10 pixels. The lower limit keeps
    // the frame visible at small scales.
    const int fw = ClampToInt(std::round(std::abs(w * std::hypot(T.m11, T.m12))), 1, lim);
    const int fh = ClampToInt(std::round(std::abs(h * std::hypot(T.m21, T.m22))), 1, lim);
    const std::vector<Figure> figures = regionFigures(region);
    if (!m_surface) {
        for (const Figure& f : figures) measure(f, 0, false);
        return;
    }
    withBrush(brush, [&] {
        const Paint paint = brushPaint();
        if (paint.kind != Paint::Kind::None) FrameRegion(target(), figures, fw, fh, paint);
    });
}

void Canvas::invertRegion(const std::vector<RegionRect>& region) {
    const std::vector<Figure> figures = regionFigures(region);
    if (!m_surface) {
        for (const Figure& f : figures) measure(f, 0, false);
        return;
    }
    InvertRegion(target(), figures);
}

void Canvas::text(PointD at, const std::string& utf8, unsigned options, const double* rect) {
    const Affine T = toDevice();
    const bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the text starts at the current position, and the point given with the call
    // is not used.
    const PointD origin = Map(T, updateCp ? m_state.current : at);
    Target t = target();
    std::optional<raster::RECT> box;
    if (rect) {
        const PointD a = Map(T, PointD{rect[0], rect[1]}), c = Map(T, PointD{rect[2], rect[3]});
        const int lim = static_cast<int>(kMaxDeviceCoordinate);
        box = raster::RECT{ClampToInt(std::round(std::min(a.x, c.x)), -lim, lim),
                           ClampToInt(std::round(std::min(a.y, c.y)), -lim, lim),
                           ClampToInt(std::round(std::max(a.x, c.x)), -lim, lim),
                           ClampToInt(std::round(std::max(a.y, c.y)), -lim, lim)};
    }
    // While measuring, only the pixel at the origin counts; neither the extent of the glyphs nor
    // the box enters the bounds.
    if (!m_surface) return measure(Figure{origin}, 0, true);
    // The opaque box is filled before the check for empty text, because a call with no characters
    // can still be meant to paint its rectangle.
    if (box && (options & ETO_OPAQUE))
        t.surface->fillRect(raster::Intersect(*box, t.clip), m_state.bkColor & 0xFFFFFFu);
    if (!m_text || utf8.empty()) return;
    MetafileText mt;
    const FontObject& f = m_state.font;
    mt.face = f.face;
    // The height is scaled along the mapped y axis: a height of -12 under a vertical scale of 2
    // gives 24. Its sign is dropped here and survives only as the cellHeight flag below.
    mt.height = std::abs(static_cast<double>(f.height)) * std::hypot(T.m21, T.m22);
    if (!std::isfinite(mt.height) || mt.height > kMaxPenPixels) mt.height = kMaxPenPixels;
    mt.cellHeight = f.height > 0;
    mt.weight = f.weight;
    mt.italic = f.italic;
    mt.underline = f.underline;
    mt.strikeout = f.strikeout;
    // The font stores its angle in tenths of a degree, so 900 becomes 90.
    mt.escapement = f.escapement / 10.0;
    mt.color = m_state.textColor & 0xFFFFFFu;
    mt.x = origin.x;
    mt.y = origin.y;
    // The flag is removed because the starting point has already been resolved into mt.x and mt.y.
    mt.align = m_state.textAlign & ~TA_UPDATECP;
    mt.opaque = m_state.bkMode == OPAQUE;
    mt.background = m_state.bkColor & 0xFFFFFFu;
    // The box limits the glyphs only with ETO_CLIPPED, and even then it can only narrow the
    // current clip.
    mt.clip = (box && (options & ETO_CLIPPED)) ? raster::Intersect(*box, t.clip) : t.clip;
    mt.text = utf8;
    m_text->drawText(*m_surface, mt);
}

}  // namespace metafile::detail
