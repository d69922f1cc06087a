// dFlatButton: the paint program's own push button. It draws everything itself on a surface in
// pixels: a face picture (light-grey normal face or blue active face, 113 x 25, at the top-left;
// the back colour shows where the control is larger), a frame by ButtonStyle, a 16 x 16 icon with
// magenta as the see-through colour (on dense screens a 32 x 32 version of it, when given), the caption
// (embossed when disabled) and a focus rectangle.
//
// Look and face:
//   - a left-button press draws the pressed frame; every release switches to the active face and
//     every loss of the input focus back to the normal face, so the face shows the last clicked
//     button of a group. Keys never activate the button (Enter and Space do nothing).
//   - the surface does not keep its drawing: every repaint request of the platform (showing,
//     uncovering, resizing, a face change) runs DrawButton for the not-pressed look. Drawing by
//     the control itself is shown as it is. Repaints happen from the event loop (update()).
// Events (struct dFlatButtonEvents, in their fixed order): Click only for left-button clicks,
// DblClick, and MouseMove/MouseUp/MouseDown forwarded with the runtime's arguments by reference.
// Focus changes that only come from the window being deactivated or a menu opening are not
// focus changes of the control (the runtime keeps a form's focus across those).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "platform/forms/Picture.h"
#include "platform/forms/PropertyStore.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/Surface.h"

namespace controls {

// The control's events in their fixed order (the order is their identity for the container).
// Button: 1 left, 2 right, 4 middle (MouseMove: the buttons held); Shift: 1 Shift, 2 Ctrl, 4 Alt;
// X, Y: pixels of the control.
struct dFlatButtonEvents {
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y)> MouseMove;
    std::function<void(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y)> MouseUp;
    std::function<void(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y)> MouseDown;
};

enum CaptionAlignmentValue : std::int32_t { kCaptionLeft = 0, kCaptionCenter = 1, kCaptionRight = 2 };
// 0 classic 3D frame, 1 thin flat frame, 2 (and any other value) no frame.
enum ButtonStyleValue : std::int32_t { kStyleClassic = 0, kStyleThin = 1, kStyleNoFrame = 2 };

// The DrawEdge edge for a style and look: 0 raised/sunken, 1 raised-inner/sunken-outer, else 0.
unsigned FlatButtonFrameEdge(std::int32_t buttonStyle, bool pressed);
// The caption's left edge for an alignment, with or without an icon, on a surface `scaleWidth`
// pixels wide, for a caption `textWidth` pixels wide (may be negative for narrow buttons).
int FlatButtonCaptionLeft(std::int32_t alignment, bool hasIcon, double scaleWidth, double textWidth);
// The icon's top: (height - 16) / 2, truncated toward zero (negative below 16 pixels).
int FlatButtonIconTop(int height);

class dFlatButton : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kIconSize = 16;
    static constexpr int kIconLeft = 5;

    // Starts as a designer places a new instance (InitProperties), 113 x 25 pixels.
    explicit dFlatButton(QWidget* parent = nullptr);

    // ---- Properties, in their persisted order. Every write reports the change. ----
    std::int32_t CaptionAlignment() const { return m_captionAlignment; }
    void SetCaptionAlignment(std::int32_t alignment);  // stores, draws
    std::int32_t BackColor() const { return m_backColor; }
    void SetBackColor(std::int32_t color);  // OLE colour; draws
    QFont Font() const { return font(); }
    void SetFont(const QFont& font);  // draws
    std::int32_t ForeColor() const { return m_foreColor; }
    void SetForeColor(std::int32_t color);  // the caption colour; draws
    const forms::Picture& MouseIcon() const { return m_mouseIcon; }
    void SetMouseIcon(const forms::Picture& icon);
    std::int16_t MousePointer() const { return m_mousePointer; }
    void SetMousePointer(std::int16_t shape);  // forms::MousePointerShape, else RuntimeError 380
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption);  // "&x" underlines x, "&&" shows "&"; draws
    bool ShowFocusRect() const { return m_showFocusRect; }
    void SetShowFocusRect(bool show);  // draws
    const forms::Picture& Picture() const { return m_picture; }
    void SetPicture(const forms::Picture& picture);  // the icon (top-left 16 x 16 shown); draws
    // The same icon drawn twice as large (top-left 32 x 32 shown, magenta see-through), shown in
    // the icon's place on screens of device pixel ratio 2 and more; not a property. SetPicture
    // forgets it, so it always belongs to the current icon.
    void SetDensePicture(const forms::Picture& picture);
    bool Enabled() const;           // the control's own flag (not its ancestors')
    void SetEnabled(bool enabled);  // a disabled button takes no pointer input; draws
    std::int32_t ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(std::int32_t style);  // draws

    // The container's tooltip for the control (shown by Qt; the container keeps it, not the bag).
    QString ToolTipText() const { return toolTip(); }
    void SetToolTipText(const QString& text) { setToolTip(text); }

    // Resizes the control; both values in twips.
    void Size(double Width, double Height);

    // ---- Design-time settings ----
    // A new instance: centred caption "FlatButton", thin frame, focus rectangle on, the ambient
    // font; the back colour stays the window colour the surface starts with.
    void InitProperties();
    // Reads the eleven keys in their order with their defaults (see the property list above):
    // MouseIcon, Picture and ButtonStyle through the properties, the others directly.
    void ReadProperties(const forms::PropertyBag& bag);
    // Writes the eleven keys in the same order, each with its default.
    void WriteProperties(forms::PropertyBag& bag) const;
    // The container's store that hears of property changes (not owned; may be null).
    void SetPropertyStore(const forms::PropertyBag* store) { m_store = store; }

    // ---- State, for the host and for tests ----
    bool HasFocus() const { return m_hasFocus; }
    std::int16_t LastButton() const { return m_lastButton; }
    bool ActiveFaceShown() const { return m_activeFace; }
    // What the surface holds now (drawn by the control, shown at the next paint).
    const raster::Surface& surface() const { return m_surface; }
    // The origin of the caption as last drawn.
    raster::POINT CaptionOrigin() const { return m_captionOrigin; }

    dFlatButtonEvents events;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void DrawButton(bool pressed);
    void DrawCaption(raster::HDC dc, int x, int y, const QString& text, bool enabled, std::int32_t color);
    void DrawFocus();
    void ShowDrawing();
    void PaintDenseIcon(QPoint at);
    void UserControl_Click();
    void Cls();
    void SetFacePicture(const forms::Picture& face, bool active);
    void RequestRepaint();
    void Report(const char* name) const;
    void ApplyPointer();
    QFont AmbientFont() const;

    std::int32_t m_captionAlignment = kCaptionCenter;
    std::int32_t m_backColor;
    std::int32_t m_foreColor;
    std::int16_t m_mousePointer = 0;
    forms::Picture m_mouseIcon;
    QString m_caption;
    bool m_showFocusRect = true;
    forms::Picture m_picture;
    std::int32_t m_buttonStyle = kStyleThin;

    bool m_hasFocus = false;
    std::int16_t m_lastButton = 0;
    bool m_activeFace = false;
    bool m_afterDoubleClick = false;  // the release ending a double-click raises no Click
    bool m_repaintRequested = true;   // the platform asked for a repaint
    bool m_ownDrawingShown = false;   // the next paint shows the control's own drawing
    bool m_painting = false;
    raster::RECT m_layoutRect;
    raster::POINT m_captionOrigin;
    // On a high-density screen the caption is not drawn into the surface but over it at paint
    // time, at the screen's resolution.
    struct DeviceCaption {
        int x = 0, y = 0;
        QString text;
        unsigned flags = 0;
        raster::COLORREF color = 0;
    };
    std::optional<DeviceCaption> m_deviceCaption;
    // The dense icon (magenta made see-through) and, when the last drawing left the icon to the
    // paint, where its top-left goes.
    QImage m_denseIcon;
    std::optional<QPoint> m_deviceIcon;

    raster::Surface m_surface;
    raster::Surface m_face;    // the surface's background picture
    raster::Surface m_picImg;  // PicImg: a drawable copy of the icon
    raster::DeviceContext m_dc;
    raster::DeviceContext m_picDc;
    const forms::PropertyBag* m_store = nullptr;
};

}  // namespace controls
