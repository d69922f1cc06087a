// PictureBox: the model of the runtime's picture box (the canvas, the hidden buffers, previews and
// the surfaces of the custom controls). It is no widget: PictureBoxWidget shows one on screen.
//
// Coordinates: whole pixels of the inner drawing area, origin top-left, x right, y down. The
// methods that take float coordinates (pointer positions) round them half to even
// (std::nearbyint); values beyond +-2^30 or NaN are clamped (NaN to 0) before rounding.
// Rectangles (raster::RECT) are right/bottom exclusive; the drawing methods include both corners.
//
// Two layers of ScaleWidth x ScaleHeight pixels:
//   Image()  the persistent image (the document);
//   Screen() what the screen shows: the image plus the transient marks since the last Refresh.
// The screen holds pixels of its own only while it differs from the image: it is copied from the
// image when the first transient mark is about to be drawn (hDC() in transient mode), and given up
// again when the marks are wiped in persistent mode or the whole screen is reset from the image.
// Between gestures a box therefore holds one copy of its pixels, not two.
// AutoRedraw true (persistent mode, the default): drawing goes into the image and shows on screen.
// AutoRedraw false (transient mode): drawing goes to the screen only; Refresh copies the image back
// over the screen and so wipes every transient mark.
//
// Dirty rectangles: every change records the rectangle it touched. Refresh copies back only the
// part of the screen that differs from the image, and the view (PictureBoxWidget) is asked to
// repaint only the screen rectangles that changed, so costs follow the pixels touched, not the box.
// Writes made through hDC() are picked up at the next Refresh() (or flushScreen()).
//
// Every write into the image knows its rectangle: Image() is read-only, the drawing methods and the
// device context record what they draw, and direct pixel access goes through WriteImage(r), a
// scoped handle that records r when it ends. Besides the screen's dirty rectangles the box keeps
// the set of image tiles (kChangeTileSize square) written since takeImageChanges(), which is how the
// history finds a step without comparing the whole image. Every write is also announced before it
// happens, to the box's ImageWatch (WriteImage(r) when it opens, the device context as the drawing
// functions are about to draw, the clears and resizes before they start), which lets a history keep
// what the pixels held only when they are about to change.
//
// Nothing here repaints synchronously: the view is told which rectangles to repaint and repaints
// them when the event loop paints. All calls are on the GUI thread.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Picture.h"
#include "platform/raster/Color.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/Geometry.h"
#include "platform/raster/PictureBoxPrimitives.h"
#include "platform/raster/RowTransform.h"
#include "platform/raster/Surface.h"

namespace forms {

// A colour as the program holds it: 0x00BBGGRR, or a system colour (top bit set, index in the low
// byte), resolved with raster::ResolveOleColor when drawing.
using OleColor = std::int32_t;

// Mouse buttons (MouseDown/MouseUp carry one, MouseMove the set held down) and shift states.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
enum ShiftState : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

// Pointer shapes (MousePointer).
enum MousePointerShape : int {
    kPointerDefault = 0,
    kPointerArrow = 1,
    kPointerCrosshair = 2,
    kPointerIBeam = 3,
    kPointerIcon = 4,
    kPointerSize = 5,
    kPointerSizeNESW = 6,
    kPointerSizeNS = 7,
    kPointerSizeNWSE = 8,
    kPointerSizeWE = 9,
    kPointerUpArrow = 10,
    kPointerHourglass = 11,
    kPointerNoDrop = 12,
    kPointerArrowHourglass = 13,
    kPointerArrowQuestion = 14,
    kPointerSizeAll = 15,
    kPointerCustom = 99,  // the MouseIcon picture
};

// Border styles: 0 none, 1 fixed single (a sunken edge of kBorderThickness pixels on each side,
// which makes the inner area smaller than Width x Height).
enum BorderStyleKind : int { kBorderNone = 0, kBorderFixedSingle = 1 };
constexpr int kBorderThickness = 2;

// Event handlers of a picture box. Unset handlers are skipped. Mouse coordinates are float pixels
// of the inner area (outside it while the pointer is captured). The order of one double-click is
// MouseDown, MouseUp, Click, DblClick, MouseUp (no second MouseDown).
struct PictureBoxEvents {
    std::function<void(int Button, int Shift, float X, float Y)> MouseDown;
    std::function<void(int Button, int Shift, float X, float Y)> MouseMove;  // Button: buttons held
    std::function<void(int Button, int Shift, float X, float Y)> MouseUp;
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(int KeyCode, int Shift)> KeyDown;
    std::function<void(int KeyCode, int Shift)> KeyUp;
    std::function<void(int& KeyAscii)> KeyPress;  // set KeyAscii to 0 to drop the key
    // Raised while AutoRedraw is false when the screen was restored from the image (Refresh,
    // a size change, the first showing), so the handler can draw its transient content again.
    std::function<void()> Paint;
    std::function<void()> Resize;  // after Width/Height changed
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
};

// What a box tells the one who keeps a record of its image (a history), beside the record of written
// tiles: it hears of every change before it happens, so that it can keep what the pixels held.
class ImageWatch {
  public:
    // Pixels inside r (clipped to the image, not empty) are about to change.
    virtual void imageWillChange(const raster::RECT& r) noexcept = 0;
    // The image's pixels now live in a buffer of their own: `old` is the buffer they were in (the
    // image as it was), and `written` the tiles written since the record was last taken (they stay
    // in the record). `differs`, when not null, has a flag per tile (row-major) set exactly where the
    // new buffer differs from `old`, as a transform found while writing it.
    virtual void imageReplaced(raster::Surface old, const std::vector<int>& written,
                               const std::vector<std::uint8_t>* differs) noexcept = 0;
    // A buffer of width x height the box may fill as its next image, or an empty surface.
    virtual raster::Surface spareImage(int width, int height) noexcept = 0;
    // True when the watch holds copies of its own of every pixel it needs (nothing stands for the
    // image's pixels): a rewrite of every pixel may then happen in place, told as any write.
    virtual bool keepsEveryPixel() const noexcept = 0;

  protected:
    ~ImageWatch() = default;
};

// What a view (PictureBoxWidget) hears from its box.
class PictureBoxView {
  public:
    virtual ~PictureBoxView() = default;
    // Screen rectangle r (inner-area pixels) changed and should be repainted.
    virtual void screenChanged(const raster::RECT& r) = 0;
    // Width, Height, BorderStyle, Visible, Enabled or MousePointer changed.
    virtual void stateChanged() = 0;
    // The box is being destroyed; the view must forget it.
    virtual void boxDestroyed() = 0;
};

class PictureBox {
  public:
    // A box of the given outer size (pixels) with no border, filled with the back colour.
    // Defaults as the runtime has them: button-face back colour (system colour 15), button-text
    // fore colour (system colour 18), DrawWidth 1, DrawStyle 0, FillStyle 1 (transparent),
    // FillColor black, AutoRedraw true.
    explicit PictureBox(int width = 0, int height = 0);
    ~PictureBox();
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    // ---- Layers and modes -------------------------------------------------------------------
    bool AutoRedraw() const { return m_autoRedraw; }
    void SetAutoRedraw(bool persistent);

    // The persistent image (ScaleWidth x ScaleHeight), for reading. Writes go through WriteImage.
    const raster::Surface& Image() const { return m_image; }

    // A scoped write into the image. Everything written through it must lie inside the rectangle
    // it was opened for; when the handle ends, that rectangle is recorded as changed (it reaches
    // the screen and the next history step). The image keeps its size: a handle that leaves it at
    // another size has it put back to the box's size (anchored top-left, back colour).
    class ImageWriter {
      public:
        ImageWriter(ImageWriter&& other) noexcept;
        ImageWriter(const ImageWriter&) = delete;
        ImageWriter& operator=(const ImageWriter&) = delete;
        ImageWriter& operator=(ImageWriter&&) = delete;
        ~ImageWriter();
        raster::Surface& operator*() const { return m_box->m_image; }
        raster::Surface* operator->() const { return &m_box->m_image; }
        const raster::RECT& rect() const { return m_rect; }

      private:
        friend class PictureBox;
        ImageWriter(PictureBox& box, const raster::RECT& r) : m_box(&box), m_rect(r) {}
        PictureBox* m_box;
        raster::RECT m_rect;
    };
    // Opens a write of the rectangle r (clipped to the image) or of the whole image.
    [[nodiscard]] ImageWriter WriteImage(const raster::RECT& r);
    [[nodiscard]] ImageWriter WriteImage();
    // Puts a new image of the same size in place of the current one (error 380 for another size).
    void ReplaceImage(raster::Surface image);
    // Computes every pixel of the image anew from its old value, row by row: fn(from, to, n, changed)
    // writes n new pixels from n old ones and flags the runs of 64 in which a pixel changed. The new pixels go into a buffer of their own (the watch's spare
    // if it has one), which then becomes the image; the old buffer goes to the watch whole, so a
    // history keeps it without a copy. When the watch keeps its own copy of every pixel (or there is
    // no watch) the pixels are rewritten in place instead, which needs no new memory. Only the tiles
    // in which a pixel changed are recorded. Throws std::bad_alloc with nothing changed when no
    // buffer can be had; an exception from fn leaves the image as it was when the pass was out of
    // place, and partly rewritten (and recorded where it changed) when it was in place.
    void TransformImage(const raster::PixelRowFunction& fn);
    // The one watch told of every change of the image (null: none). It must outlive the box or be
    // taken away first.
    void setImageWatch(ImageWatch* watch) { m_watch = watch; }

    // Edge of the square tiles the image's changes are recorded in.
    static constexpr int kChangeTileSize = raster::kTransformRun;
    // The tiles (row-major over ceil(ScaleWidth / kChangeTileSize) columns) written since the last
    // call, each once, in the order first written; the record starts empty again. Drawing through
    // hDC() not yet flushed counts. Costs follow the tiles written, not the image.
    std::vector<int> takeImageChanges();
    // The screen layer, brought up to date with pending image changes first.
    const raster::Surface& Screen();
    // The screen layer as it stands (for the view's painting; no flush). It is the image itself
    // while there are no transient marks, so the reference may change after any call that draws.
    const raster::Surface& screenPixels() const { return m_screenShared ? m_image : m_screen; }
    // The rectangle r (clipped) of the image should be shown again on the screen.
    void ImageChanged(const raster::RECT& r);
    // Copies pending image changes to the screen and reports changed screen rectangles to the view.
    void flushScreen();
    // Repaints the screen from the image where they differ (wipes transient marks), and raises
    // Paint when AutoRedraw is false (not again from inside a Paint handler).
    void Refresh();
    // The rectangle of the screen that differs from the image (transient marks), empty if none.
    raster::RECT transientRect() const { return m_transient; }

    // The device context of the current target: the image's in persistent mode, the screen's in
    // transient mode. Its pen (ForeColor, DrawWidth, DrawStyle), brush (FillStyle, FillColor),
    // font (Font) and text colour (ForeColor) follow the attributes. What is drawn through it is
    // recorded in its dirty rectangle and reaches the screen at the next flushScreen / Refresh.
    // The pointer stays valid for the life of the box; a mode change makes hDC() return the other.
    // Its surface is read-only through it (target()): pixels change only through the drawing
    // functions, which record what they changed.
    raster::RecordedDeviceContext* hDC();
    // The device context of the image whatever the mode, mainly as the source of a blit that reads
    // the document while the box draws transiently. What is drawn through it is recorded as hDC()'s
    // is in persistent mode.
    raster::RecordedDeviceContext* ImageDC() { return &m_imageDc; }

    // ---- Attributes ---------------------------------------------------------------------------
    OleColor BackColor() const { return m_backColor; }
    // Sets the back colour and clears the drawing: image and screen become the back colour with
    // the Picture drawn again at the top-left (like Cls).
    void SetBackColor(OleColor color);
    OleColor ForeColor() const { return m_foreColor; }
    void SetForeColor(OleColor color);
    int DrawWidth() const { return m_drawWidth; }
    void SetDrawWidth(int width);  // 1..32767 (drawn at most 200 wide); else error 380
    int DrawStyle() const { return m_drawStyle; }
    void SetDrawStyle(int style);  // 0 solid .. 4 dash-dot-dot, 5 invisible, 6 solid; else 380
    int FillStyle() const { return m_fillStyle; }
    void SetFillStyle(int style);  // 0 solid, 1 transparent; else error 380
    OleColor FillColor() const { return m_fillColor; }
    void SetFillColor(OleColor color);
    const raster::FontSpec& Font() const { return m_font; }
    void SetFont(const raster::FontSpec& font);
    void SetFontName(const std::string& face);
    void SetFontSize(double points);  // > 0 and <= 2048; else error 380
    void SetFontBold(bool on);
    void SetFontItalic(bool on);
    void SetFontUnderline(bool on);
    void SetFontStrikethru(bool on);

    // ---- Geometry ---------------------------------------------------------------------------
    // Outer size in pixels, border included.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Inner drawing area in pixels: Width/Height less the border on each side, never below 0.
    int ScaleWidth() const { return m_image.width(); }
    int ScaleHeight() const { return m_image.height(); }
    // New outer size (negative values raise error 380; above raster::kMaxSurfacePixels error 7,
    // with nothing changed). Image and screen stay anchored at the top-left, new area gets the back
    // colour, what falls outside is discarded. Raises Resize, and Paint when AutoRedraw is false.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, m_height); }
    void SetHeight(int height) { SetSize(m_width, height); }
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int style);  // kBorderNone or kBorderFixedSingle; keeps the outer size

    // ---- Picture ----------------------------------------------------------------------------
    const Picture& GetPicture() const { return m_picture; }
    // Assigns the picture: with AutoSize the box first takes the picture's size (plus border);
    // the image is then cleared to the back colour and the picture drawn at the top-left. An empty
    // picture removes it and clears the image to the back colour. Screen follows the image.
    void SetPicture(const Picture& picture);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);  // turning it on with a picture resizes to the picture
    // Makes `image` the box's image in one step, taken and not copied: the box takes the image's
    // size as its inner size, drops its picture and takes the back colour, as SetSize, SetPicture
    // of no picture, SetBackColor and a write of every pixel would, without their passes over the
    // old and the new pixels. Raises Resize (and Paint when AutoRedraw is false) when the size
    // changed.
    void OpenImage(raster::Surface image, OleColor backColor);
    // Clears the current target: in persistent mode image and screen become the back colour with
    // the picture at the top-left; in transient mode the screen is restored from the image
    // (no Paint is raised). CurrentX and CurrentY return to 0.
    void Cls();

    // ---- Drawing methods, on the current target ---------------------------------------------
    // Lines use ForeColor (or the colour given), DrawWidth and DrawStyle; both ends are drawn.
    // Each moves CurrentX/CurrentY to its end point (the centre for Circle).
    void Line(float x1, float y1, float x2, float y2);
    void Line(float x1, float y1, float x2, float y2, OleColor color);
    // Outline of the rectangle with corners (x1,y1),(x2,y2), interior per FillStyle / FillColor.
    void Box(float x1, float y1, float x2, float y2);
    void Box(float x1, float y1, float x2, float y2, OleColor color);
    // The rectangle filled with the line colour.
    void FilledBox(float x1, float y1, float x2, float y2);
    void FilledBox(float x1, float y1, float x2, float y2, OleColor color);
    // Circle of radius r (rounded half to even; negative radii draw nothing).
    void Circle(float cx, float cy, float r);
    void Circle(float cx, float cy, float r, OleColor color);
    // One dot of DrawWidth diameter.
    void PSet(float x, float y);
    void PSet(float x, float y, OleColor color);
    // The colour at (x, y) of the current target, or raster::CLR_INVALID outside.
    raster::COLORREF Point(float x, float y);

    // ---- Text -------------------------------------------------------------------------------
    float CurrentX() const { return m_currentX; }
    float CurrentY() const { return m_currentY; }
    void SetCurrentX(float x) { m_currentX = x; }
    void SetCurrentY(float y) { m_currentY = y; }
    // Draws one line of text at (CurrentX, CurrentY) in ForeColor with Font, background untouched,
    // then sets CurrentX to 0 and advances CurrentY by TextHeight(text).
    void Print(const std::string& text);
    // Size in pixels of the text in the current font (height of one line; "" has a line height).
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

    // ---- Window state -----------------------------------------------------------------------
    bool Visible() const { return m_visible; }
    void SetVisible(bool on);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);  // a disabled box receives no mouse or key events
    int MousePointer() const { return m_mousePointer; }
    void SetMousePointer(int shape);  // MousePointerShape; else error 380
    const Picture& MouseIcon() const { return m_mouseIcon; }
    void SetMouseIcon(const Picture& icon);

    // ---- Events -----------------------------------------------------------------------------
    PictureBoxEvents events;
    // Raise the events (used by the view and by tests); they do nothing while disabled, except
    // Paint and Resize.
    void RaiseMouseDown(int button, int shift, float x, float y);
    void RaiseMouseMove(int button, int shift, float x, float y);
    void RaiseMouseUp(int button, int shift, float x, float y);
    void RaiseClick();
    void RaiseDblClick();
    void RaiseKeyDown(int keyCode, int shift);
    void RaiseKeyUp(int keyCode, int shift);
    // Returns the KeyAscii after the handler (0 if dropped).
    int RaiseKeyPress(int keyAscii);
    void RaisePaint();
    void RaiseGotFocus();
    void RaiseLostFocus();

    // The view that shows this box (at most one; nullptr detaches).
    void attachView(PictureBoxView* view) { m_view = view; }
    PictureBoxView* view() const { return m_view; }

  private:
    // Tells the watch of what the drawing functions are about to write into the image.
    struct DrawWatch : raster::WriteWatch {
        PictureBox* box = nullptr;
        void beforeWrite(const raster::RECT& r) noexcept override { box->imageWillChange(r); }
    };

    raster::RecordedDeviceContext& target() { return m_autoRedraw ? m_imageDc : m_screenDc; }
    raster::LineAttributes lineAttributes(OleColor color) const;
    void syncAttributes();
    void clearImageToBackground();
    void takePendingImage();
    void copyImageToScreen(const raster::RECT& r);
    void reportScreen(const raster::RECT& r);
    void afterDraw();
    void notifyState();
    void wipeTransient();
    void resetScreenFromImage();
    void markImageChanged(const raster::RECT& r);
    void resetChangeTiles();
    void endImageWrite(const raster::RECT& r);
    void separateScreen();
    void takeOuterSize(int width, int height);
    void shareScreen();
    void imageWillChange(const raster::RECT& r) noexcept;
    void wholeImageWillChange() noexcept;
    void exchangeImage(raster::Surface image, const std::vector<std::uint8_t>* differs = nullptr);
    void markTiles(const std::vector<std::uint8_t>& flags);
    void transformInPlace(const raster::PixelRowFunction& fn);
    int borderEdge() const { return m_borderStyle == kBorderFixedSingle ? 2 * kBorderThickness : 0; }

    raster::Surface m_image;
    raster::Surface m_screen;    // no pixels while m_screenShared
    bool m_screenShared = true;  // the screen is the image (no transient marks)
    raster::RecordedDeviceContext m_imageDc;
    raster::RecordedDeviceContext m_screenDc;
    DrawWatch m_drawWatch;
    ImageWatch* m_watch = nullptr;
    raster::RECT m_pendingImage;  // image changes not yet on the screen
    raster::RECT m_transient;     // screen area that differs from the image
    PictureBoxView* m_view = nullptr;

    bool m_autoRedraw = true;
    OleColor m_backColor;
    OleColor m_foreColor;
    int m_drawWidth = 1;
    int m_drawStyle = 0;
    int m_fillStyle = 1;
    OleColor m_fillColor = 0;
    raster::FontSpec m_font;
    int m_width = 0;
    int m_height = 0;
    int m_borderStyle = kBorderNone;
    Picture m_picture;
    bool m_autoSize = false;
    float m_currentX = 0.0f;
    float m_currentY = 0.0f;
    bool m_visible = true;
    bool m_enabled = true;
    int m_mousePointer = kPointerDefault;
    Picture m_mouseIcon;
    bool m_inPaint = false;
    // Image tiles written since takeImageChanges: a flag per tile and the list of flagged tiles.
    int m_changeCols = 0;
    std::vector<std::uint8_t> m_changeMarks;
    std::vector<int> m_changeList;
};

}  // namespace forms
