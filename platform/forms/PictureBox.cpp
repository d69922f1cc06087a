// PictureBox: the two layers, the modes, the attributes and the drawing methods of the picture
// box model, with the dirty-rectangle bookkeeping that keeps Refresh and repaints local.
#include "platform/forms/PictureBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "platform/forms/RuntimeError.h"
#include "platform/forms/TextOutput.h"

namespace forms {
namespace {

// Keeps a persistent image and a screen that either shares the image's pixels or, once transient
// marks are drawn, holds a copy with the marks on top. A drawing method takes a context from
// hDC(), draws, and ends in afterDraw(), whose flushScreen() turns the dirty rectangles into tile
// marks, screen copies and reports to the view. Code that overwrites image pixels directly calls
// imageWillChange() first, so the watch hears of it while the old pixels exist, and then
// ImageChanged() or resetScreenFromImage(). Tile marks pile up until takeImageChanges() collects
// them.
constexpr int kErrInvalidPropertyValue = 380;
// Pointer positions beyond this are clamped so that differences of two coordinates fit an int.
constexpr double kCoordLimit = double(1 << 28);

// NaN becomes 0 and infinities end at the limit. The clamp has to come before the cast, since
// converting a double outside the range of int is undefined. Halves go to the even number in the
// default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundCoord(float v) {
    if (std::isnan(v)) return 0;
    double d = std::nearbyint(static_cast<double>(v));
    if (d > kCoordLimit) d = kCoordLimit;
    if (d < -kCoordLimit) d = -kCoordLimit;
    return static_cast<int>(d);
}

// The rectangle is clipped to both surfaces, so sizes may differ. The surfaces must not share
// pixels, because memcpy does not allow overlap; copyImageToScreen skips the call when the screen
// is shared.
void CopyRect(const raster::Surface& from, raster::Surface& to, const raster::RECT& r) {
    raster::RECT c = raster::Intersect(r, raster::Intersect(from.bounds(), to.bounds()));
    if (c.empty()) return;
    const std::size_t bytes = static_cast<std::size_t>(c.width()) * 4;
    for (int y = c.top; y < c.bottom; ++y) std::memcpy(to.row(y) + c.left, from.row(y) + c.left, bytes);
}

// An empty inner rectangle counts as covered.
bool Covers(const raster::RECT& outer, const raster::RECT& inner) {
    return inner.empty() || raster::Intersect(outer, inner) == inner;
}

template <typename F, typename... Args>
void Fire(const F& handler, Args&&... args) {
    // A copy, so that a handler that replaces itself does not destroy the running function.
    F copy = handler;
    if (copy) copy(std::forward<Args>(args)...);
}

}  // namespace

PictureBox::PictureBox(int width, int height)
    : m_imageDc(&m_image),
      m_screenDc(&m_screen),
      m_backColor(raster::SystemColorValue(raster::COLOR_BTNFACE)),
      m_foreColor(raster::SystemColorValue(raster::COLOR_BTNTEXT)) {
    // The watch gets its box before it is attached, so no write can reach it without one. The
    // attributes are set before SetSize, which creates the image.
    m_drawWatch.box = this;
    m_imageDc.setWriteWatch(&m_drawWatch);
    syncAttributes();
    SetSize(width, height);
}

PictureBox::~PictureBox() {
    if (m_view) m_view->boxDestroyed();
}

// ---- Layers ---------------------------------------------------------------------------------

void PictureBox::SetAutoRedraw(bool persistent) {
    // Flushed under the old mode, so that what was drawn so far is recorded before the target
    // changes. If transient marks remain, the screen keeps its own pixels and the marks stay
    // visible until something wipes them.
    flushScreen();
    m_autoRedraw = persistent;
    if (persistent && m_transient.empty()) shareScreen();
}

const raster::Surface& PictureBox::Screen() {
    flushScreen();
    return screenPixels();
}

// The screen takes pixels of its own, a copy of the image, before a transient mark is drawn.
void PictureBox::separateScreen() {
    // The flag changes after the copy has succeeded; when memory runs out, the box still counts
    // the screen as shared.
    if (!m_screenShared) return;
    try {
        m_screen = m_image;
    } catch (const std::bad_alloc&) {
        Raise(kErrOutOfMemory);
    }
    m_screenShared = false;
}

// The screen shows the image again and gives its own pixels up (there are no marks left).
void PictureBox::shareScreen() {
    m_screen = raster::Surface();
    m_screenShared = true;
    m_transient = raster::RECT{};
}

// Feeds a direct write into the same dirty record that drawing uses, so both take one path through
// takePendingImage().
void PictureBox::ImageChanged(const raster::RECT& r) {
    m_imageDc.touch(r);
    flushScreen();
}

// One dirty rectangle serves two readers: the tile marks for takeImageChanges() and m_pendingImage
// for flushScreen(). Taking the changes therefore does not lose the screen update still to be
// done.
void PictureBox::takePendingImage() {
    const raster::RECT drawn = raster::Intersect(m_imageDc.takeDirty(), m_image.bounds());
    markImageChanged(drawn);
    m_pendingImage = raster::Union(m_pendingImage, drawn);
}

// ---- Writes into the image and the record of changed tiles ---------------------------------

PictureBox::ImageWriter::ImageWriter(ImageWriter&& other) noexcept
    : m_box(other.m_box), m_rect(other.m_rect) {
    // The moved-from writer must not end the write as well; the destructor tests for this null.
    other.m_box = nullptr;
}

PictureBox::ImageWriter::~ImageWriter() {
    if (m_box) m_box->endImageWrite(m_rect);
}

// Has to run before the pixels change. Afterwards the watch could no longer see the old values.
void PictureBox::imageWillChange(const raster::RECT& r) noexcept {
    if (m_watch != nullptr && !r.empty()) m_watch->imageWillChange(r);
}

void PictureBox::wholeImageWillChange() noexcept {
    imageWillChange(m_image.bounds());
}

// The returned writer stands for a write in progress: its destructor reports the rectangle through
// endImageWrite(). Pixels outside the clipped rectangle are neither announced nor reported.
PictureBox::ImageWriter PictureBox::WriteImage(const raster::RECT& r) {
    const raster::RECT clipped = raster::Intersect(r, m_image.bounds());
    imageWillChange(clipped);
    return ImageWriter(*this, clipped);
}

PictureBox::ImageWriter PictureBox::WriteImage() {
    wholeImageWillChange();
    return ImageWriter(*this, m_image.bounds());
}

void PictureBox::endImageWrite(const raster::RECT& r) {
    // The same inner size as in SetSize, never below 0. It differs from the image's size when the
    // surface was resized during the write.
    const int w = std::max(0, m_width - borderEdge());
    const int h = std::max(0, m_height - borderEdge());
    if (m_image.width() != w || m_image.height() != h) {
        // The image keeps the box's size: the screen and the record of changes are laid out on
        // it. The size is put back, anchored top-left, new area in the back colour.
        m_image.resize(w, h, raster::ResolveOleColor(m_backColor));
        resetScreenFromImage();
        return;
    }
    ImageChanged(r);
}

// The image must have the present size, otherwise error 380 is raised before anything changes.
// OpenImage is the way to bring in another size.
void PictureBox::ReplaceImage(raster::Surface image) {
    if (image.width() != m_image.width() || image.height() != m_image.height())
        Raise(kErrInvalidPropertyValue);
    exchangeImage(std::move(image));
    ImageChanged(m_image.bounds());
}

// Makes `image` the image's buffer and gives the old one to the watch, with the tiles written since
// the record was last taken; they stay recorded while the tile layout is the same.
void PictureBox::exchangeImage(raster::Surface image, const std::vector<std::uint8_t>* differs) {
    // Taking the changes empties both the list and the marks, so putting them back below cannot
    // enter a tile twice.
    std::vector<int> written = takeImageChanges();
    // The exchange replaces the contents of m_image and not the object, so m_imageDc, built on its
    // address, goes on drawing into the new pixels.
    raster::Surface old = std::exchange(m_image, std::move(image));
    // Has to be worked out before old is moved to the watch.
    const bool sameLayout = old.width() == m_image.width() && old.height() == m_image.height();
    if (m_watch != nullptr) m_watch->imageReplaced(std::move(old), written, differs);
    if (!sameLayout) return;  // the caller lays the record out afresh, every tile written
    for (int i : written) {
        m_changeMarks[i] = 1;
        m_changeList.push_back(i);
    }
}

void PictureBox::TransformImage(const raster::PixelRowFunction& fn) {
    if (m_image.empty()) return;
    // With no watch, or one that holds every pixel already, a second buffer would gain nothing.
    // Otherwise the result goes into another surface and the old one is handed over whole, without
    // copying it.
    if (m_watch == nullptr || m_watch->keepsEveryPixel()) {
        transformInPlace(fn);
        return;
    }
    raster::Surface next = m_watch->spareImage(m_image.width(), m_image.height());
    // The spare is accepted at exactly the image's size; any other, an empty one included, is
    // replaced by a new surface.
    if (next.width() != m_image.width() || next.height() != m_image.height())
        next = raster::Surface::ForOverwrite(m_image.width(), m_image.height());
    std::vector<std::uint8_t> changed;
    // The exchange has not happened yet, so an exception here leaves the box with its old image
    // and needs no repair, unlike the path in place.
    raster::TransformRows(m_image, next, fn, changed);
    exchangeImage(std::move(next), &changed);
    markTiles(changed);
    // The screen shows every new pixel; the record of written tiles holds only those that changed.
    m_pendingImage = m_image.bounds();
    flushScreen();
}

// The rewrite in place: the pixels' old values are kept by the watch (or by nobody).
void PictureBox::transformInPlace(const raster::PixelRowFunction& fn) {
    wholeImageWillChange();
    std::vector<std::uint8_t> changed;
    try {
        raster::TransformRows(m_image, m_image, fn, changed);
    } catch (...) {
        ImageChanged(m_image.bounds());  // partly rewritten: every tile may have changed
        throw;
    }
    markTiles(changed);
    m_pendingImage = m_image.bounds();
    flushScreen();
}

// The flags follow the numbering of m_changeMarks, one for each tile. Here and in markImageChanged
// a tile already marked is skipped, which keeps the list free of duplicates: a tile is in
// m_changeList exactly when its mark is 1.
void PictureBox::markTiles(const std::vector<std::uint8_t>& flags) {
    for (std::size_t i = 0; i < flags.size() && i < m_changeMarks.size(); ++i) {
        if (flags[i] == 0 || m_changeMarks[i]) continue;
        m_changeMarks[i] = 1;
        m_changeList.push_back(static_cast<int>(i));
    }
}

void PictureBox::markImageChanged(const raster::RECT& r) {
    if (r.empty() || m_changeCols == 0) return;
    const int t = kChangeTileSize;
    // The right and bottom edges are exclusive, hence the - 1: a rectangle with right == t ends in
    // column 0, one with right == t + 1 reaches column 1. The rectangle must lie inside the image,
    // because the indices are not checked.
    const int c0 = r.left / t, c1 = (r.right - 1) / t, r0 = r.top / t, r1 = (r.bottom - 1) / t;
    for (int row = r0; row <= r1; ++row) {
        for (int col = c0; col <= c1; ++col) {
            const int i = row * m_changeCols + col;
            if (m_changeMarks[i]) continue;
            m_changeMarks[i] = 1;
            m_changeList.push_back(i);
        }
    }
}

// A new layout of tiles for the image's present size, every tile marked as written.
void PictureBox::resetChangeTiles() {
    const int t = kChangeTileSize;
    // Rounded up, so a partial tile at the right or bottom edge counts as a tile.
    m_changeCols = m_image.empty() ? 0 : (m_image.width() + t - 1) / t;
    const int rows = m_image.empty() ? 0 : (m_image.height() + t - 1) / t;
    const std::size_t n = static_cast<std::size_t>(m_changeCols) * rows;
    m_changeMarks.assign(n, 1);
    m_changeList.resize(n);
    for (std::size_t i = 0; i < n; ++i) m_changeList[i] = static_cast<int>(i);
}

// Hands over the tiles written since the last call and starts a new record. Pending drawing is
// included first; the screen is not updated here, and m_pendingImage keeps that work for the next
// flush.
std::vector<int> PictureBox::takeImageChanges() {
    takePendingImage();
    std::vector<int> changed;
    changed.swap(m_changeList);
    for (int i : changed) m_changeMarks[i] = 0;
    return changed;
}

void PictureBox::copyImageToScreen(const raster::RECT& r) {
    if (!m_screenShared) CopyRect(m_image, m_screen, r);
    // The copy wipes every transient mark inside r.
    if (Covers(r, m_transient)) m_transient = raster::RECT{};
}

void PictureBox::flushScreen() {
    // The image goes first: its copy may empty m_transient, and marks drawn since the last flush
    // have to be added after that.
    takePendingImage();
    if (!m_pendingImage.empty()) {
        const raster::RECT r = m_pendingImage;
        // Cleared before the report, so a view that calls Screen() from screenChanged() does not
        // start the same copy again.
        m_pendingImage = raster::RECT{};
        copyImageToScreen(r);
        reportScreen(r);
    }
    const raster::RECT marks = raster::Intersect(m_screenDc.takeDirty(), screenPixels().bounds());
    if (!marks.empty()) {
        m_transient = raster::Union(m_transient, marks);
        reportScreen(marks);
    }
}

void PictureBox::wipeTransient() {
    flushScreen();
    if (m_transient.empty()) return;
    const raster::RECT r = m_transient;
    // Restores the image's pixels under the marks. In persistent mode the screen's copy is then
    // given up; otherwise it is kept, which spares the next drawing a copy of the whole image.
    copyImageToScreen(r);
    m_transient = raster::RECT{};
    if (m_autoRedraw) shareScreen();
    reportScreen(r);
}

void PictureBox::Refresh() {
    wipeTransient();
    // Outside persistent mode the wipe has removed the marks, and the Paint handler is the chance
    // to draw them again.
    if (!m_autoRedraw) RaisePaint();
}

// After a change of the whole image (a clear, a new size): every tile counts as written.
void PictureBox::resetScreenFromImage() {
    const int t = kChangeTileSize;
    const std::size_t tiles = m_image.empty() ? 0
                                              : static_cast<std::size_t>((m_image.width() + t - 1) / t) *
                                                    static_cast<std::size_t>((m_image.height() + t - 1) / t);
    // The tile count alone cannot tell layouts apart: 2 by 3 and 3 by 2 tiles are both 6. The
    // column count is therefore also tested, for being too small and for being too large. A layout
    // that still fits is kept and just marked.
    if (m_changeCols * t < m_image.width() || m_changeMarks.size() != tiles ||
        (m_changeCols > 0 && (m_changeCols - 1) * t >= m_image.width()))
        resetChangeTiles();
    else
        markImageChanged(m_image.bounds());
    // Both dirty records are dropped unread, since the whole image is marked and reported anyway.
    // Old rectangles could also refer to a former size.
    m_imageDc.takeDirty();
    m_screenDc.takeDirty();
    m_pendingImage = raster::RECT{};
    shareScreen();
    reportScreen(m_image.bounds());
}

void PictureBox::reportScreen(const raster::RECT& r) {
    if (m_view && !r.empty()) m_view->screenChanged(r);
}

void PictureBox::notifyState() {
    if (m_view) m_view->stateChanged();
}

raster::RecordedDeviceContext* PictureBox::hDC() {
    // Transient marks go over an up-to-date screen of their own, so that a later Refresh has only
    // them to wipe.
    if (!m_autoRedraw) {
        flushScreen();
        separateScreen();
    }
    return &target();
}

void PictureBox::afterDraw() {
    flushScreen();
}

// ---- Attributes -----------------------------------------------------------------------------

raster::LineAttributes PictureBox::lineAttributes(OleColor color) const {
    raster::LineAttributes a;
    a.color = raster::ResolveOleColor(color);
    a.width = m_drawWidth;
    // The box accepts styles 0 to 6; 0 to 5 reach the raster layer unchanged, while 6 is drawn as
    // a solid line.
    a.style = m_drawStyle == 6 ? raster::PS_SOLID : m_drawStyle;
    a.fillStyle = m_fillStyle;
    a.fillColor = raster::ResolveOleColor(m_fillColor);
    return a;
}

// Must follow every change of an attribute it copies. Both contexts get the same values, so
// switching the mode needs no update. Line, Box and the other shapes pass lineAttributes()
// themselves, which lets a colour argument apply to one call without changing the contexts.
void PictureBox::syncAttributes() {
    const raster::LineAttributes a = lineAttributes(m_foreColor);
    const raster::Pen pen = raster::CreatePen(a.style, a.width, a.color);
    const raster::Brush brush =
        m_fillStyle == 0 ? raster::CreateSolidBrush(a.fillColor) : raster::NullBrush();
    for (raster::DeviceContext* dc : {&m_imageDc, &m_screenDc}) {
        dc->pen = pen;
        dc->brush = brush;
        dc->font = m_font;
        dc->textColor = a.color;
    }
}

// Changes the image alone. Its callers go on to resetScreenFromImage(), which brings the screen
// and the tile record up to date.
void PictureBox::clearImageToBackground() {
    wholeImageWillChange();
    const raster::RECT covered = m_picture.empty()
                                     ? raster::RECT{}
                                     : raster::Intersect(m_picture.surface().bounds(), m_image.bounds());
    // A picture covering the whole image leaves no background to show: one pass, not two. Its
    // transparent parts are composed over the back colour, so they show the box's own backdrop.
    const raster::COLORREF back = raster::ResolveOleColor(m_backColor);
    if (!(covered == m_image.bounds())) m_image.fill(back);
    if (!covered.empty()) forms::DrawPicture(m_picture, back, m_image, covered);
}

// Wipes everything drawn so far, in the image and on the screen, because the whole background is
// painted again.
void PictureBox::SetBackColor(OleColor color) {
    m_backColor = color;
    clearImageToBackground();
    resetScreenFromImage();
}

void PictureBox::SetForeColor(OleColor color) {
    m_foreColor = color;
    syncAttributes();
}

void PictureBox::SetDrawWidth(int width) {
    if (width < 1 || width > 32767) Raise(kErrInvalidPropertyValue);
    m_drawWidth = width;
    syncAttributes();
}

void PictureBox::SetDrawStyle(int style) {
    if (style < 0 || style > 6) Raise(kErrInvalidPropertyValue);
    m_drawStyle = style;
    syncAttributes();
}

void PictureBox::SetFillStyle(int style) {
    if (style < 0 || style > 1) Raise(kErrInvalidPropertyValue);
    m_fillStyle = style;
    syncAttributes();
}

void PictureBox::SetFillColor(OleColor color) {
    m_fillColor = color;
    syncAttributes();
}

void PictureBox::SetFont(const raster::FontSpec& font) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(font.sizePoints > 0.0 && font.sizePoints <= 2048.0)) Raise(kErrInvalidPropertyValue);
    m_font = font;
    syncAttributes();
}

// Works on a copy, like SetFontSize, so m_font changes only after SetFont has accepted the result.
void PictureBox::SetFontName(const std::string& face) {
    raster::FontSpec f = m_font;
    f.face = face;
    SetFont(f);
}

void PictureBox::SetFontSize(double points) {
    raster::FontSpec f = m_font;
    f.sizePoints = points;
    SetFont(f);
}

void PictureBox::SetFontBold(bool on) {
    m_font.bold = on;
    syncAttributes();
}

void PictureBox::SetFontItalic(bool on) {
    m_font.italic = on;
    syncAttributes();
}

void PictureBox::SetFontUnderline(bool on) {
    m_font.underline = on;
    syncAttributes();
}

void PictureBox::SetFontStrikethru(bool on) {
    m_font.strikeout = on;
    syncAttributes();
}

// ---- Geometry -------------------------------------------------------------------------------

void PictureBox::SetSize(int width, int height) {
    if (width < 0 || height < 0) Raise(kErrInvalidPropertyValue);
    const int iw = std::max(0, width - borderEdge());
    const int ih = std::max(0, height - borderEdge());
    // Multiplied in 64 bits, as two int sides could overflow. The limit is tested before anything
    // is changed.
    if (static_cast<std::int64_t>(iw) * ih > raster::kMaxSurfacePixels) Raise(kErrOutOfMemory);
    // Skipped when the inner size stays the same, so the drawn image survives.
    if (iw != m_image.width() || ih != m_image.height()) {
        flushScreen();
        // A new size shows the image afresh: the screen's own copy (if any) goes first, which
        // also leaves its memory to the new image.
        shareScreen();
        wholeImageWillChange();
        try {
            m_image.resize(iw, ih, raster::ResolveOleColor(m_backColor));
        } catch (const std::bad_alloc&) {
            // The screen was already given up above, so the record and the view are brought back
            // in line with the image before the error leaves. The outer size has not been touched
            // yet.
            resetScreenFromImage();
            Raise(kErrOutOfMemory);
        }
        resetScreenFromImage();
    }
    // Last, so that the Resize and Paint handlers find the new image in place.
    takeOuterSize(width, height);
}

// The new outer size, with the notifications of a change.
void PictureBox::takeOuterSize(int width, int height) {
    // Compared before the members are overwritten, and the events come after, so a handler reads
    // the new size. An unchanged size raises nothing.
    const bool changed = width != m_width || height != m_height;
    m_width = width;
    m_height = height;
    if (!changed) return;
    notifyState();
    Fire(events.Resize);
    if (!m_autoRedraw) RaisePaint();
}

void PictureBox::SetBorderStyle(int style) {
    if (style != kBorderNone && style != kBorderFixedSingle) Raise(kErrInvalidPropertyValue);
    if (style == m_borderStyle) return;
    const int old = m_borderStyle;
    m_borderStyle = style;
    // SetSize has to get the real width from a copy, since m_width is overwritten next. The value
    // -1 differs from any width that SetSize accepts.
    const int w = m_width;
    const int h = m_height;
    m_width = -1;  // forces the size-change notifications: the inner area changed
    try {
        SetSize(w, h);
    } catch (...) {
        m_borderStyle = old;
        m_width = w;
        throw;
    }
}

// ---- Picture --------------------------------------------------------------------------------

void PictureBox::SetPicture(const Picture& picture) {
    // The box is resized before the picture is stored, so if the size is refused the old picture
    // stays. An empty picture does not shrink the box.
    if (m_autoSize && !picture.empty()) {
        const int edge = m_borderStyle == kBorderFixedSingle ? 2 * kBorderThickness : 0;
        SetSize(picture.Width() + edge, picture.Height() + edge);
    }
    m_picture = picture;
    clearImageToBackground();
    resetScreenFromImage();
}

void PictureBox::OpenImage(raster::Surface image, OleColor backColor) {
    // Read before the image is moved away. Adding the border makes the outer size less
    // borderEdge() equal the image's size, the relation that endImageWrite() checks.
    const int width = image.width() + borderEdge();
    const int height = image.height() + borderEdge();
    // Pending changes are settled while the old image is still in place. The picture is dropped as
    // well, so a later Cls shows the back colour and not a picture of the former contents.
    flushScreen();
    m_picture = Picture();
    m_backColor = backColor;
    exchangeImage(std::move(image));
    // Needed right after the exchange: with another size, the tile record still has the old layout
    // until this call.
    resetScreenFromImage();
    takeOuterSize(width, height);
}

void PictureBox::SetAutoSize(bool on) {
    m_autoSize = on;
    // Passes the box's own picture by reference; SetPicture reads its size before it assigns, so
    // this works. It also redraws the background, which removes what was drawn.
    if (on && !m_picture.empty()) SetPicture(m_picture);
}

void PictureBox::Cls() {
    // The pen position goes back to the origin in both modes. Without persistent drawing, only the
    // marks are wiped and the image keeps its contents; otherwise the image itself is cleared.
    m_currentX = 0.0f;
    m_currentY = 0.0f;
    if (!m_autoRedraw) {
        wipeTransient();
        return;
    }
    clearImageToBackground();
    resetScreenFromImage();
}

// ---- Drawing methods ------------------------------------------------------------------------

void PictureBox::Line(float x1, float y1, float x2, float y2) {
    Line(x1, y1, x2, y2, m_foreColor);
}

void PictureBox::Line(float x1, float y1, float x2, float y2, OleColor color) {
    raster::HDC dc = hDC();
    raster::PBLine(dc, RoundCoord(x1), RoundCoord(y1), RoundCoord(x2), RoundCoord(y2), lineAttributes(color));
    // The position keeps the unrounded end point, so fractions are not lost over a chain of
    // drawing calls.
    m_currentX = x2;
    m_currentY = y2;
    afterDraw();
}

void PictureBox::Box(float x1, float y1, float x2, float y2) {
    Box(x1, y1, x2, y2, m_foreColor);
}

void PictureBox::Box(float x1, float y1, float x2, float y2, OleColor color) {
    raster::HDC dc = hDC();
    raster::PBBox(dc, RoundCoord(x1), RoundCoord(y1), RoundCoord(x2), RoundCoord(y2), lineAttributes(color));
    m_currentX = x2;
    m_currentY = y2;
    afterDraw();
}

void PictureBox::FilledBox(float x1, float y1, float x2, float y2) {
    FilledBox(x1, y1, x2, y2, m_foreColor);
}

void PictureBox::FilledBox(float x1, float y1, float x2, float y2, OleColor color) {
    raster::HDC dc = hDC();
    raster::PBFilledBox(dc, RoundCoord(x1), RoundCoord(y1), RoundCoord(x2), RoundCoord(y2),
                        lineAttributes(color));
    m_currentX = x2;
    m_currentY = y2;
    afterDraw();
}

void PictureBox::Circle(float cx, float cy, float r) {
    Circle(cx, cy, r, m_foreColor);
}

void PictureBox::Circle(float cx, float cy, float r, OleColor color) {
    // The centre becomes the current position even when nothing is drawn. The radius is tested
    // after rounding: -0.4 becomes 0 and is drawn, -1 is not.
    m_currentX = cx;
    m_currentY = cy;
    const int radius = RoundCoord(r);
    if (radius < 0) return;
    raster::HDC dc = hDC();
    raster::PBCircle(dc, RoundCoord(cx), RoundCoord(cy), radius, lineAttributes(color));
    afterDraw();
}

void PictureBox::PSet(float x, float y) {
    PSet(x, y, m_foreColor);
}

void PictureBox::PSet(float x, float y, OleColor color) {
    raster::HDC dc = hDC();
    raster::PBPSet(dc, RoundCoord(x), RoundCoord(y), lineAttributes(color));
    m_currentX = x;
    m_currentY = y;
    afterDraw();
}

raster::COLORREF PictureBox::Point(float x, float y) {
    // Drawing still pending has to reach the screen before a pixel is read.
    flushScreen();
    // A shared screen is the image.
    return raster::PBPoint(m_screenShared ? &m_imageDc : &target(), RoundCoord(x), RoundCoord(y));
}

// ---- Text -----------------------------------------------------------------------------------

void PictureBox::Print(const std::string& text) {
    raster::HDC dc = hDC();
    TextOutA(dc, RoundCoord(m_currentX), RoundCoord(m_currentY), text);
    m_currentX = 0.0f;
    // Print ends the line: the position returns to the left edge and moves down by the text's
    // height, so from 10 with a height of 13 it goes to 23.
    m_currentY += static_cast<float>(TextHeight(text));
    afterDraw();
}

int PictureBox::TextWidth(const std::string& text) const {
    return TextExtent(m_font, text).cx;
}

int PictureBox::TextHeight(const std::string& text) const {
    return TextExtent(m_font, text).cy;
}

// ---- Window state ---------------------------------------------------------------------------

void PictureBox::SetVisible(bool on) {
    if (on == m_visible) return;
    m_visible = on;
    notifyState();
}

void PictureBox::SetEnabled(bool on) {
    if (on == m_enabled) return;
    m_enabled = on;
    notifyState();
}

void PictureBox::SetMousePointer(int shape) {
    // Two separate ranges are valid: the run of standard shapes and the custom value. Unlike
    // SetVisible, setting the same shape again still notifies the view.
    if (!((shape >= kPointerDefault && shape <= kPointerSizeAll) || shape == kPointerCustom))
        Raise(kErrInvalidPropertyValue);
    m_mousePointer = shape;
    notifyState();
}

void PictureBox::SetMouseIcon(const Picture& icon) {
    m_mouseIcon = icon;
    notifyState();
}

// ---- Events ---------------------------------------------------------------------------------

void PictureBox::RaiseMouseDown(int button, int shift, float x, float y) {
    if (m_enabled) Fire(events.MouseDown, button, shift, x, y);
}

void PictureBox::RaiseMouseMove(int button, int shift, float x, float y) {
    if (m_enabled) Fire(events.MouseMove, button, shift, x, y);
}

void PictureBox::RaiseMouseUp(int button, int shift, float x, float y) {
    if (m_enabled) Fire(events.MouseUp, button, shift, x, y);
}

void PictureBox::RaiseClick() {
    if (m_enabled) Fire(events.Click);
}

void PictureBox::RaiseDblClick() {
    if (m_enabled) Fire(events.DblClick);
}

void PictureBox::RaiseKeyDown(int keyCode, int shift) {
    if (m_enabled) Fire(events.KeyDown, keyCode, shift);
}

void PictureBox::RaiseKeyUp(int keyCode, int shift) {
    if (m_enabled) Fire(events.KeyUp, keyCode, shift);
}

int PictureBox::RaiseKeyPress(int keyAscii) {
    // A disabled box gives 0 and runs no handler. Otherwise the result is keyAscii as it stands
    // after the call, so a handler that takes it by reference can change the key.
    if (!m_enabled) return 0;
    auto handler = events.KeyPress;
    if (handler) handler(keyAscii);
    return keyAscii;
}

void PictureBox::RaisePaint() {
    // A Paint handler that refreshes must not raise Paint again.
    if (m_inPaint) return;
    m_inPaint = true;
    // The guard has to be cleared on an exception as well, or Paint would never be raised again.
    try {
        Fire(events.Paint);
    } catch (...) {
        m_inPaint = false;
        throw;
    }
    m_inPaint = false;
}

void PictureBox::RaiseGotFocus() {
    if (m_enabled) Fire(events.GotFocus);
}

void PictureBox::RaiseLostFocus() {
    if (m_enabled) Fire(events.LostFocus);
}

}  // namespace forms
