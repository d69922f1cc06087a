// The device context the metafile players draw through: the GDI object kinds the records create,
// the graphics state (objects, colours, modes, mapping, clip) with its save/restore stack, the
// path bracket, and the drawing operations in logical coordinates, mapped here to output pixels
// and handed to the rasteriser. With no surface the canvas only measures: it collects the device
// rectangle everything would cover (used to size a plain WMF that states no window extent).
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Compose.h"
#include "Dib.h"
#include "Scan.h"
#include "platform/metafile/Metafile.h"
#include "platform/raster/Color.h"

namespace metafile::detail {

using raster::COLORREF;

enum PenStyleBits : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_USERSTYLE = 7,
    PS_ALTERNATE = 8,
    PS_STYLE_MASK = 0xF,
};
enum BrushStyle : int {
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HATCHED = 2,
    BS_PATTERN = 3,
    BS_DIBPATTERN = 5,
    BS_DIBPATTERNPT = 6
};
enum MapMode : int {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};
enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };
enum PolyFillMode : int { ALTERNATE = 1, WINDING = 2 };
enum ArcDirection : int { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };
enum TextOutOptions : unsigned { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
constexpr unsigned TA_UPDATECP = 1;

struct PenObject {
    int style = PS_SOLID;   // PenStyleBits
    double width = 0;       // logical units; 0 = one pixel
    bool cosmetic = false;  // always one pixel
    COLORREF color = 0;
};

struct BrushObject {
    int style = BS_SOLID;  // BrushStyle
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<const DibView> pattern;  // BS_DIBPATTERN
    bool twoColor = false;                   // 1-bit pattern drawn in text and background colours
};

struct FontObject {
    int height = 0;      // logical units; negative = em height, positive = cell height, 0 = default
    int escapement = 0;  // tenths of a degree
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    int charset = 1;   // DEFAULT_CHARSET
    std::string face;  // UTF-8
};

// An object of the object table; monostate stands for kinds that are not drawn (palettes,
// regions) but still take their place in the table.
using GdiObject = std::variant<std::monostate, PenObject, BrushObject, FontObject>;

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy (the record layout of a world transform).
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    PointD apply(PointD p) const { return PointD{m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
    // This transform followed by `next`.
    Affine then(const Affine& next) const;
    double det() const { return m11 * m22 - m12 * m21; }
    bool axisAligned() const { return m12 == 0 && m21 == 0; }
    bool finite() const;
};

struct DcState {
    PenObject pen{PS_SOLID, 0, true, raster::RGB(0, 0, 0)};
    BrushObject brush{BS_SOLID, raster::RGB(255, 255, 255), 0, nullptr, false};
    FontObject font;
    COLORREF textColor = raster::RGB(0, 0, 0);
    COLORREF bkColor = raster::RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int polyFillMode = ALTERNATE;
    unsigned textAlign = 0;
    int arcDirection = AD_COUNTERCLOCKWISE;
    int mapMode = MM_TEXT;
    PointD winOrg{0, 0}, winExt{1, 1}, vpOrg{0, 0}, vpExt{1, 1};
    bool winExtSet = false, vpOrgSet = false, vpExtSet = false;  // set by the file's records
    Affine world;
    PointD current;                    // pen position, logical
    PointD brushOrg;                   // device
    std::optional<raster::RECT> clip;  // device pixels; none = the whole surface
};

class Canvas {
  public:
    // Draws on `surface` (not owned) or, when it is null, only measures. pixelsPerMm give the
    // reference device's resolution for the metric mapping modes.
    Canvas(raster::Surface* surface, const TextDrawer* text, double pixelsPerMmX, double pixelsPerMmY);

    DcState& state() { return m_state; }
    // The transform applied after the page mapping (reference device to output pixels).
    void setDeviceTransform(const Affine& t) { m_device = t; }
    // The viewport (before the device transform) that the window maps onto in the isotropic and
    // anisotropic modes while the file has set its window extent but no viewport extent; the
    // origin also stands in for a viewport origin the file has not set. Without one, the state's
    // viewport is used as it is.
    void setDefaultViewport(PointD org, PointD ext) { m_defaultViewport = DefaultViewport{org, ext}; }
    // The window in effect when the file first placed something (a drawing or a clip), mapped by
    // the page transform then in effect (before the device transform), as left, top, right,
    // bottom; false when nothing was placed.
    bool firstWindowImage(double* l, double* t, double* r, double* b) const;

    // Graphics state stack. restore(n): n < 0 pops -n levels, n > 0 returns to level n; a level
    // that does not exist leaves the state alone.
    void save();
    void restore(int n);
    void setWorldTransform(const Affine& t);  // ignored when not finite or not invertible
    void setWindowExt(double x, double y);    // ignored for a zero or non-finite extent
    void setViewportExt(double x, double y);
    void setViewportOrg(PointD p);
    // The viewport extent the page transform uses (the default viewport's, see above, or the state's).
    PointD viewportExt() const;
    void intersectClip(double l, double t, double r, double b);        // logical
    void intersectDeviceClip(double l, double t, double r, double b);  // output pixels
    void resetClip() { m_state.clip.reset(); }

    // Object table. WMF: create() takes the lowest free slot; EMF: createAt() a given one.
    void create(GdiObject object);
    void createAt(std::uint32_t index, GdiObject object);
    void select(std::uint32_t index);
    void selectStock(std::uint32_t stock);
    void destroy(std::uint32_t index);
    void setTableSize(std::uint32_t size);

    // Paths.
    void beginPath();
    void endPath() { m_pathOpen = false; }
    void abortPath();
    void closeFigure();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();

    // Drawing, in logical coordinates.
    void moveTo(PointD p);
    void lineTo(PointD p);
    void polyline(const Figure& pts);
    void polylineTo(const Figure& pts);
    void polyBezier(const Figure& pts, bool fromCurrent);
    void polygon(const Figure& pts);
    void polyPolygon(const std::vector<Figure>& polys);
    void polyPolyline(const std::vector<Figure>& lines);
    void rectangle(double l, double t, double r, double b);
    void ellipse(double l, double t, double r, double b);
    void roundRect(double l, double t, double r, double b, double w, double h);
    enum class ArcKind { Arc, ArcTo, Chord, Pie };
    void arc(ArcKind kind, double l, double t, double r, double b, PointD start, PointD end);
    void angleArc(PointD centre, double radius, double startDegrees, double sweepDegrees);
    void setPixel(PointD p, COLORREF color);
    // A DIB blit onto the logical rectangle (x, y, w, h); src in top-down DIB pixels.
    void blit(double x, double y, double w, double h, const DibView* src, double sx, double sy, double sw,
              double sh, std::uint32_t rop);
    // Blits that compose with what is there (see Compose.h), onto the logical rectangle
    // (x, y, w, h) or parallelogram; sources in top-down DIB pixels.
    void alphaBlend(double x, double y, double w, double h, const DibView& src, double sx, double sy,
                    double sw, double sh, unsigned constantAlpha, bool sourceAlpha);
    void transparentBlit(double x, double y, double w, double h, const DibView& src, double sx, double sy,
                         double sw, double sh, COLORREF key);
    // Without a mask, a plain blit with the foreground operation.
    void maskBlit(double x, double y, double w, double h, const DibView* src, double sx, double sy,
                  const DibView* mask, double mx, double my, std::uint32_t rop4);
    // dest: where the source's top-left, top-right and bottom-left corners land (logical).
    void parallelogramBlit(const std::array<PointD, 3>& dest, const DibView& src, double sx, double sy,
                           double sw, double sh, const DibView* mask, double mx, double my);
    // Gradient fills: vertices in logical units, shapes naming two of them (rectangles) or three
    // (triangles) by index; an index beyond the vertices leaves its shape out.
    void gradientRectangles(const std::vector<GradientVertex>& vertices,
                            const std::vector<std::array<std::uint32_t, 2>>& rects, bool vertical);
    void gradientTriangles(const std::vector<GradientVertex>& vertices,
                           const std::vector<std::array<std::uint32_t, 3>>& triangles);
    // Regions, as rectangles in logical units. A brush handle is an object index or, with the top
    // bit set, a stock object; frame sizes are logical.
    struct RegionRect {
        double l, t, r, b;
    };
    void fillRegion(const std::vector<RegionRect>& region, std::uint32_t brush);
    void paintRegion(const std::vector<RegionRect>& region);
    void frameRegion(const std::vector<RegionRect>& region, std::uint32_t brush, double w, double h);
    void invertRegion(const std::vector<RegionRect>& region);
    // Text at the logical reference point; `rect` (logical) for ETO_OPAQUE / ETO_CLIPPED.
    void text(PointD at, const std::string& utf8, unsigned options, const double* rect);

    // The measured device rectangle (measure mode), empty when nothing was drawn.
    bool measured(double* l, double* t, double* r, double* b) const;

  private:
    struct PathFigure {
        Figure points;  // device
        bool closed = false;
    };

    struct DefaultViewport {
        PointD org, ext;
    };

    bool usesDefaultViewport() const;
    Affine windowToViewport() const;
    Affine pageTransform() const { return m_state.world.then(windowToViewport()); }
    Affine toDevice() const;
    Target target() const;
    Paint brushPaint() const;
    int penWidthPixels(const Affine& t) const;
    void strokeDevice(const Figure& pts, bool closed);
    void fillDevice(const std::vector<Figure>& figures);
    void measure(const Figure& pts, double pad, bool pixels);
    std::vector<Figure> regionFigures(const std::vector<RegionRect>& region);
    // Runs `draw` with the brush of handle `brush` selected, then puts pen, brush and font back.
    template <typename Draw>
    void withBrush(std::uint32_t brush, Draw draw);
    void addToPath(const Figure& device, bool closed);
    // Closed box-based shape: the device outline for filling (edge space) and for stroking
    // (index space, right/bottom pulled in by one pixel) from a generator over a box.
    template <typename Gen>
    void boxShape(double l, double t, double r, double b, bool fill, Gen gen);

    raster::Surface* m_surface;
    const TextDrawer* m_text;
    double m_pxPerMmX, m_pxPerMmY;
    Affine m_device;
    DcState m_state;
    std::vector<DcState> m_saved;
    std::vector<std::optional<GdiObject>> m_objects;
    bool m_pathOpen = false;
    std::vector<PathFigure> m_path;
    bool m_hasBounds = false;
    double m_bounds[4] = {0, 0, 0, 0};
    std::optional<DefaultViewport> m_defaultViewport;
    mutable bool m_placed = false;
    mutable double m_firstWindow[4] = {0, 0, 0, 0};
};

}  // namespace metafile::detail
