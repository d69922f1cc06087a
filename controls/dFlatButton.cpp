// dFlatButton: drawing (face, frame, icon, caption, focus rectangle), the pointer and focus
// notifications, and the persisted properties.
#include "controls/dFlatButton.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlFaces.h"
#include "controls/ControlSupport.h"
#include "controls/EdgeDrawing.h"
#include "controls/StateText.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/RuntimeError.h"
#include "platform/forms/Screen.h"
#include "platform/raster/Color.h"

namespace controls {
namespace {

// Rounds in the current floating-point mode, by default to the nearest integer with halves going
// to the even one: 2.5 gives 2, 3.5 gives 4.
int Nearest(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Both focus handlers return early on these reasons, so m_hasFocus and the face survive a switch
// to another window or an open menu.
bool IsWindowLevelFocusChange(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

const std::int32_t kDefaultBackColor = raster::SystemColorValue(raster::COLOR_BTNFACE);
const std::int32_t kDefaultForeColor = raster::SystemColorValue(raster::COLOR_BTNTEXT);
// A new instance starts with this colour, whereas ReadProperties falls back to kDefaultBackColor
// when the bag holds no BackColor.
const std::int32_t kSurfaceStartBackColor = raster::SystemColorValue(raster::COLOR_WINDOW);

}  // namespace

// DrawButton passes the result to DrawEdge without testing it, so 0 has to remain the value for
// "no edge".
unsigned FlatButtonFrameEdge(std::int32_t buttonStyle, bool pressed) {
    switch (buttonStyle) {
        case kStyleClassic:
            return pressed ? EDGE_SUNKEN : EDGE_RAISED;
        case kStyleThin:
            return pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
        default:
            return 0;
    }
}

// With an icon the left caption starts at 22, one pixel past the icon (5 + 16 = 21). Centring
// rounds first and then halves with truncation: width 113 and text 50 give 63 / 2 = 31, or 69 / 2
// = 34 with an icon, so the icon moves the caption about 3 pixels right. Right alignment gives 113
// - 50 - 6 = 57.
int FlatButtonCaptionLeft(std::int32_t alignment, bool hasIcon, double scaleWidth, double textWidth) {
    switch (alignment) {
        case kCaptionLeft:
            return hasIcon ? 22 : 6;
        case kCaptionCenter:
            return (hasIcon ? Nearest(scaleWidth - textWidth + 6) : Nearest(scaleWidth - textWidth)) / 2;
        case kCaptionRight:
            return Nearest(scaleWidth - textWidth - 6);
        default:
            return 0;
    }
}

int FlatButtonIconTop(int height) {
    return (height - dFlatButton::kIconSize) / 2;
}

// The device contexts hold the addresses of m_surface and m_picImg, which are declared before
// them. Later code assigns to these two surfaces in place, so the addresses stay valid.
dFlatButton::dFlatButton(QWidget* parent)
    : QWidget(parent),
      m_backColor(kSurfaceStartBackColor),
      m_foreColor(kDefaultForeColor),
      m_dc(&m_surface),
      m_picDc(&m_picImg) {
    // Qt then no longer clears the background before a paint, so paintEvent has to cover the whole
    // control itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking Qt sends moves only while a button is held, and MouseMove would not be
    // raised for a hovering pointer.
    setMouseTracking(true);
    // The face has to be in place before InitProperties, whose SetButtonStyle already draws with
    // it.
    m_face = NormalFacePicture().surface();
    resize(kFaceWidth, kFaceHeight);
    // Qt delays the resize event of a hidden widget until it is shown, so the surface gets its
    // first size by hand.
    m_surface = raster::Surface(kFaceWidth, kFaceHeight);
    InitProperties();
}

// ---- Drawing ----

void dFlatButton::Cls() {
    // The back colour goes over the whole surface first, then the face over its top-left part,
    // clipped when the control is smaller than the face.
    m_surface.fill(raster::ResolveOleColor(m_backColor));
    const raster::RECT r = raster::Intersect(m_face.bounds(), m_surface.bounds());
    for (int y = r.top; y < r.bottom; ++y) std::copy_n(m_face.row(y), r.right, m_surface.row(y));
    m_dc.touch(m_surface.bounds());
}

// Rebuilds the whole look from the current properties. It starts with Cls, so anything drawn
// earlier, including a focus rectangle, is gone afterwards.
void dFlatButton::DrawButton(bool pressed) {
    Cls();
    // paintEvent lays these two over the surface whenever they are set; left from an earlier
    // drawing, they would show an old caption or a removed icon.
    m_deviceCaption.reset();
    m_deviceIcon.reset();
    SetRect(&m_layoutRect, 0, 0, Nearest(m_surface.width()), Nearest(m_surface.height()));
    const int iconTop = FlatButtonIconTop(m_layoutRect.bottom);
    const bool hasIcon = !m_picture.empty();
    DrawEdge(&m_dc, &m_layoutRect, FlatButtonFrameEdge(m_buttonStyle, pressed), BF_RECT);
    // The frame is drawn by now, so the rectangle is reused for the caption's origin. At height 25
    // the icon top is 4 and the caption top 6, with or without an icon.
    m_layoutRect.top = iconTop + 2;
    m_layoutRect.left =
        FlatButtonCaptionLeft(m_captionAlignment, hasIcon, m_surface.width(), TextWidth(font(), m_caption));
    // The dense icon waits for the paint only from ratio 2 up; at 1.5 the 16 x 16 icon is still
    // drawn into the surface.
    if (hasIcon && !m_denseIcon.isNull() && devicePixelRatioF() >= 2.0) {
        m_deviceIcon = QPoint(kIconLeft, iconTop);  // drawn over the surface at paint time
    } else if (hasIcon) {
        // Only the top-left 16 x 16 of a larger picture; a smaller one shows whole, unstretched.
        const int w = std::min(kIconSize, m_picImg.width());
        const int h = std::min(kIconSize, m_picImg.height());
        raster::TransparentBlt(&m_dc, kIconLeft, iconTop, w, h, &m_picDc, 0, 0, w, h, raster::kMagenta);
    }
    DrawCaption(&m_dc, m_layoutRect.left, m_layoutRect.top, m_caption, Enabled(), m_foreColor);
    ShowDrawing();
}

void dFlatButton::DrawCaption(raster::HDC dc, int x, int y, const QString& text, bool enabled,
                              std::int32_t color) {
    if (dc == nullptr) return;
    const unsigned flags = DST_PREFIXTEXT | (enabled ? 0u : DSS_DISABLED);
    // Text for the control's own surface is only recorded here at a ratio above 1, and paintEvent
    // draws it later. The colour is resolved now, so the record holds a final value. Text for
    // another device context is drawn at once.
    if (dc == &m_dc && devicePixelRatioF() > 1.0) {
        m_deviceCaption = DeviceCaption{x, y, text, flags, raster::ResolveOleColor(color)};
    } else {
        // The device context gets its earlier text colour back after the drawing, so the caption
        // colour does not leak into other text.
        const raster::COLORREF remembered = raster::GetTextColor(dc);
        raster::SetTextColor(dc, raster::ResolveOleColor(color));
        DrawStateText(dc, font(), text, x, y, flags);
        raster::SetTextColor(dc, remembered);
    }
    m_captionOrigin = raster::POINT{x, y};
}

// Has to follow DrawButton, which would wipe the rectangle. The 3 pixel inset makes it (3, 3) to
// (110, 22) on a 113 x 25 surface.
void dFlatButton::DrawFocus() {
    if (!(m_hasFocus && m_showFocusRect)) return;
    SetRect(&m_layoutRect, 3, 3, Nearest(m_surface.width() - 3), Nearest(m_surface.height() - 3));
    DrawFocusRect(&m_dc, &m_layoutRect);
    ShowDrawing();
}

// Marks the surface as ready to show. Without the flag the next paintEvent would run
// DrawButton(false) and a pressed look would never reach the screen. During a paint it does
// nothing, since update() there would request one paint after another.
void dFlatButton::ShowDrawing() {
    if (m_painting) return;  // the paint under way shows it
    m_ownDrawingShown = true;
    update();
}

// The surface keeps the old face until the requested paint runs DrawButton, while m_activeFace
// changes at once.
void dFlatButton::SetFacePicture(const forms::Picture& face, bool active) {
    m_face = face.surface();
    m_activeFace = active;
    RequestRepaint();
}

// This request outranks m_ownDrawingShown: if the control is resized after a press but before the
// paint, the paint redraws the not-pressed look.
void dFlatButton::RequestRepaint() {
    m_repaintRequested = true;
    update();
}

// A paint that is not just showing the control's own drawing is a repaint request of the platform.
void dFlatButton::paintEvent(QPaintEvent*) {
    m_painting = true;
    if (m_repaintRequested || !m_ownDrawingShown) DrawButton(/*pressed=*/false);
    m_painting = false;
    // Both flags hold for one paint only; a later paint that nobody in the control asked for
    // redraws the surface.
    m_repaintRequested = false;
    m_ownDrawingShown = false;
    PaintSurface(*this, m_surface);
    if (m_deviceIcon) PaintDenseIcon(*m_deviceIcon);
    if (m_deviceCaption) {
        // PaintDenseIcon has ended its own painter by now; Qt allows just one active painter on a
        // widget at a time.
        QPainter painter(this);
        PaintStateText(painter, font(), m_deviceCaption->text, m_deviceCaption->x, m_deviceCaption->y,
                       m_deviceCaption->flags, m_deviceCaption->color);
    }
}

// The dense icon's top-left 32 x 32 (a smaller one whole) over the 16 x 16 logical pixels of the
// icon: one bitmap pixel per device pixel at ratio 2, nearest pixel above.
void dFlatButton::PaintDenseIcon(QPoint at) {
    const int w = std::min(2 * kIconSize, m_denseIcon.width());
    const int h = std::min(2 * kIconSize, m_denseIcon.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Halving in floating point keeps odd sizes exact: an image 21 pixels wide covers 10.5 logical
    // pixels.
    painter.drawImage(QRectF(at.x(), at.y(), w / 2.0, h / 2.0), m_denseIcon, QRectF(0, 0, w, h));
}

void dFlatButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // DrawButton takes its layout from the surface and not from the widget, so the surface has to
    // follow the new size before the paint.
    m_surface.resize(std::max(width(), 0), std::max(height(), 0), raster::ResolveOleColor(m_backColor));
    RequestRepaint();
}

void dFlatButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Covers changes that bypass the setters, such as a font inherited from the parent.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) RequestRepaint();
}

// ---- Pointer and focus ----

void dFlatButton::mousePressEvent(QMouseEvent* event) {
    std::int16_t button = static_cast<std::int16_t>(forms::RuntimeButton(event->button()));
    if (button == 0) return;  // buttons the runtime has no code for raise nothing
    std::int16_t shift = static_cast<std::int16_t>(forms::RuntimeShift(event->modifiers()));
    float x = static_cast<float>(event->position().x());
    float y = static_cast<float>(event->position().y());
    // Drops a mark left by a double-click whose release never arrived; otherwise this press would
    // lose its Click.
    m_afterDoubleClick = false;
    m_lastButton = button;
    // The pressed look is in the surface before the handler runs. The handler gets references to
    // local copies, so what it writes there does not alter m_lastButton.
    if (button == 1) DrawButton(/*pressed=*/true);
    if (events.MouseDown) events.MouseDown(button, shift, x, y);
}

void dFlatButton::mouseReleaseEvent(QMouseEvent* event) {
    std::int16_t button = static_cast<std::int16_t>(forms::RuntimeButton(event->button()));
    if (button == 0) return;
    std::int16_t shift = static_cast<std::int16_t>(forms::RuntimeShift(event->modifiers()));
    float x = static_cast<float>(event->position().x());
    float y = static_cast<float>(event->position().y());
    // A click is a release over the control, except the release that ends a double-click.
    const bool clicked = rect().contains(event->position().toPoint()) && !m_afterDoubleClick;
    m_afterDoubleClick = false;
    // The button pressed last decides, not the one released now; UserControl_Click uses the same
    // test.
    if (m_lastButton == 1) {
        DrawButton(/*pressed=*/false);
        DrawFocus();
    }
    // The face changes before the events, so handlers already find ActiveFaceShown() true. MouseUp
    // comes before Click.
    SetFacePicture(ActiveFacePicture(), /*active=*/true);
    if (events.MouseUp) events.MouseUp(button, shift, x, y);
    if (clicked) UserControl_Click();
}

// Qt sends the double-click in place of the second press: no press is raised for it.
void dFlatButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // A left double-click therefore raises MouseDown, MouseUp, Click, DblClick, MouseUp. The
    // second press draws no pressed frame and leaves m_lastButton alone.
    if (forms::RuntimeButton(event->button()) == 0) return;
    m_afterDoubleClick = true;
    if (events.DblClick) events.DblClick();
}

void dFlatButton::mouseMoveEvent(QMouseEvent* event) {
    // Zero is a valid value here, meaning that no button is held, so unlike a press the move is
    // still forwarded.
    std::int16_t buttons = static_cast<std::int16_t>(forms::RuntimeButtons(event->buttons()));
    std::int16_t shift = static_cast<std::int16_t>(forms::RuntimeShift(event->modifiers()));
    float x = static_cast<float>(event->position().x());
    float y = static_cast<float>(event->position().y());
    if (events.MouseMove) events.MouseMove(buttons, shift, x, y);
}

void dFlatButton::UserControl_Click() {
    if (m_lastButton == 1 && events.Click) events.Click();
}

void dFlatButton::focusInEvent(QFocusEvent* event) {
    // The base class is not called, as its handler would call update() and the resulting paint
    // would count as a repaint request.
    if (IsWindowLevelFocusChange(event->reason())) return;
    m_hasFocus = true;
}

void dFlatButton::focusOutEvent(QFocusEvent* event) {
    if (IsWindowLevelFocusChange(event->reason())) return;
    m_hasFocus = false;
    // This drawing still uses the old face; the request made by SetFacePicture has the next paint
    // redraw with the normal one.
    DrawButton(/*pressed=*/false);
    SetFacePicture(NormalFacePicture(), /*active=*/false);
}

// ---- Properties ----

void dFlatButton::Report(const char* name) const {
    if (m_store != nullptr) m_store->PropertyChanged(QString::fromLatin1(name));
}

void dFlatButton::ApplyPointer() {
    setCursor(forms::RuntimeCursor(m_mousePointer, m_mouseIcon));
}

// Like the other drawing setters it stores first, then draws the not-pressed look and reports
// last, so a listener reads the new value. Equal values are not filtered out: they draw and report
// too.
void dFlatButton::SetCaptionAlignment(std::int32_t alignment) {
    m_captionAlignment = alignment;
    DrawButton(false);
    Report("CaptionAlignment");
}

void dFlatButton::SetBackColor(std::int32_t color) {
    m_backColor = color;
    DrawButton(false);
    Report("BackColor");
}

void dFlatButton::SetFont(const QFont& f) {
    setFont(f);
    DrawButton(false);
    Report("Font");
}

void dFlatButton::SetForeColor(std::int32_t color) {
    m_foreColor = color;
    DrawButton(false);
    Report("ForeColor");
}

void dFlatButton::SetMouseIcon(const forms::Picture& icon) {
    m_mouseIcon = icon;
    ApplyPointer();
    Report("MouseIcon");
}

void dFlatButton::SetMousePointer(std::int16_t shape) {
    // The check comes before the assignment, so a rejected shape leaves the property and the
    // cursor as they were.
    if (!ValidPointerShape(shape)) forms::Raise(kErrInvalidPropertyValue);
    m_mousePointer = shape;
    ApplyPointer();
    Report("MousePointer");
}

void dFlatButton::SetCaption(const QString& caption) {
    m_caption = caption;
    DrawButton(false);
    Report("Caption");
}

void dFlatButton::SetShowFocusRect(bool show) {
    m_showFocusRect = show;
    DrawButton(false);
    Report("ShowFocusRect");
}

void dFlatButton::SetPicture(const forms::Picture& picture) {
    m_picture = picture;
    m_picImg = picture.empty() ? raster::Surface() : picture.surface();
    // A host that uses a dense icon has to call SetDensePicture after each SetPicture, and also
    // after ReadProperties, which sets the picture.
    m_denseIcon = QImage();
    DrawButton(false);
    Report("Picture");
}

void dFlatButton::SetDensePicture(const forms::Picture& picture) {
    m_denseIcon = QImage();
    // An empty picture leaves m_denseIcon null, and DrawButton goes back to the 16 x 16 icon.
    if (!picture.empty()) {
        const raster::Surface& s = picture.surface();
        m_denseIcon = QImage(s.width(), s.height(), QImage::Format_ARGB32);
        for (int y = 0; y < s.height(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(m_denseIcon.scanLine(y));
            for (int x = 0; x < s.width(); ++x) {
                // The top byte is dropped before the comparison and replaced by full opacity, so
                // its content does not matter.
                const std::uint32_t p = s.at(x, y) & 0xFFFFFFu;
                out[x] = p == 0xFF00FFu ? 0u : (0xFF000000u | p);  // magenta (the same in either byte order)
            }
        }
    }
    DrawButton(false);
}

bool dFlatButton::Enabled() const {
    // isEnabled() would also be false under a disabled parent, and WriteProperties would then save
    // the parent's state as the control's own.
    return !testAttribute(Qt::WA_ForceDisabled);
}

void dFlatButton::SetEnabled(bool enabled) {
    setEnabled(enabled);
    // Needed besides changeEvent: under a disabled parent Qt sends no EnabledChange here, yet the
    // caption's look depends on the control's own flag.
    DrawButton(false);
    Report("Enabled");
}

void dFlatButton::SetButtonStyle(std::int32_t style) {
    m_buttonStyle = style;
    DrawButton(false);
    Report("ButtonStyle");
}

void dFlatButton::Size(double Width, double Height) {
    // At 15 twips per pixel, 1695 x 375 twips give 113 x 25 pixels.
    resize(forms::TwipsToPixelsX(Width), forms::TwipsToPixelsY(Height));
}

// ---- Design-time settings ----

QFont dFlatButton::AmbientFont() const {
    // Looked up on each call, so the default used for "Font" follows the parent the control has at
    // that moment.
    return parentWidget() != nullptr ? parentWidget()->font() : QApplication::font();
}

void dFlatButton::InitProperties() {
    m_captionAlignment = kCaptionCenter;
    // Draws before the caption and font below are set. In the constructor m_repaintRequested is
    // still true, so the first paint draws again with them, and no store is set yet to hear the
    // report.
    SetButtonStyle(kStyleThin);
    m_caption = QStringLiteral("FlatButton");
    m_showFocusRect = true;
    setFont(AmbientFont());
}

void dFlatButton::ReadProperties(const forms::PropertyBag& bag) {
    m_captionAlignment = bag.ReadInt("CaptionAlignment", kCaptionCenter);
    m_backColor = bag.ReadInt("BackColor", kDefaultBackColor);
    const QString ambient = AmbientFont().toString();
    QFont f;
    // Font text that cannot be parsed falls back to the ambient font instead of failing the load.
    if (!f.fromString(bag.ReadString("Font", ambient))) f = AmbientFont();
    setFont(f);
    m_foreColor = bag.ReadInt("ForeColor", kDefaultForeColor);
    SetMouseIcon(TextToPicture(bag.ReadString("MouseIcon", QString())));
    const std::int32_t pointer = bag.ReadInt("MousePointer", 0);
    // Checked at full width before narrowing, since 65537 would turn into 1 as a 16-bit value. The
    // properties read above keep their new values when this raises.
    if (!ValidPointerShape(pointer)) forms::Raise(kErrInvalidPropertyValue);
    m_mousePointer = static_cast<std::int16_t>(pointer);
    ApplyPointer();
    m_caption = bag.ReadString("Caption", QStringLiteral("FlatButton"));
    m_showFocusRect = bag.ReadBool("ShowFocusRect", true);
    SetPicture(TextToPicture(bag.ReadString("Picture", QString())));
    setEnabled(bag.ReadBool("Enabled", true));
    // Stays last because its DrawButton is the one that sees all the values read, including
    // Enabled, which is set after SetPicture has drawn.
    SetButtonStyle(bag.ReadInt("ButtonStyle", kStyleThin));
}

// Keys and defaults have to match those in ReadProperties, or a value left at its default would
// load as something else. The dense icon is not saved.
void dFlatButton::WriteProperties(forms::PropertyBag& bag) const {
    bag.WriteProperty("CaptionAlignment", m_captionAlignment, std::int32_t{kCaptionCenter});
    bag.WriteProperty("BackColor", m_backColor, kDefaultBackColor);
    bag.WriteProperty("Font", font().toString(), AmbientFont().toString());
    bag.WriteProperty("ForeColor", m_foreColor, kDefaultForeColor);
    bag.WriteProperty("MouseIcon", PictureToText(m_mouseIcon), QString());
    bag.WriteProperty("MousePointer", static_cast<std::int32_t>(m_mousePointer), std::int32_t{0});
    bag.WriteProperty("Caption", m_caption, QStringLiteral("FlatButton"));
    bag.WriteProperty("ShowFocusRect", m_showFocusRect, true);
    bag.WriteProperty("Picture", PictureToText(m_picture), QString());
    bag.WriteProperty("Enabled", Enabled(), true);
    bag.WriteProperty("ButtonStyle", m_buttonStyle, std::int32_t{kStyleThin});
}

}  // namespace controls
