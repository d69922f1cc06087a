// dColorPallete: the paint program's two-colour palette control. A fixed strip 32 pixels high: at
// its left the current colours as two overlapping tiles (Color1, the foreground, in front of
// Color2, the background) and to their right 28 swatches in 14 columns and 2 rows.
//
// Geometry (control pixels, origin top-left, rectangles right/bottom exclusive):
//   - size: 32 high; 240 pixels plus 240 twips wide (256 at 15 twips per pixel). The size is fixed;
//     the host places the control with move().
//   - swatch of column c (0..13), row r (0..1): the 16 x 16 cell at (32 + 16c, 16r), button face
//     with the colour filling pixels 2..13 of the cell; entry i sits in column i / 2, row i % 2.
//   - Color2 tile at (3, 4), Color1 tile at (10, 11) on top of it, each 15 x 15, button face with
//     the colour filling pixels 2..12.
//   - the rest shows the face, a grey ramp from 246 (top row) to 242 (bottom row).
// The control keeps what it drew (its surface is only re-shown by paint events) and draws only when
// something changes; every drawing call below updates the screen asynchronously (update()).
//
// Pointer: a press on a swatch with the left button makes its colour Color1, with any other
// button Color2, after raising ItemClick. A double-click (Qt delivers it in place of the second
// press) opens the colour dialog on the swatch of the last press. Like any user control it takes
// the input focus when clicked or tabbed to; keys do nothing in it. Colours are the program's
// 0x00BBGGRR values in a signed 32-bit integer; a value with the top bit set names a system colour.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include <QWidget>

#include "platform/forms/Picture.h"
#include "platform/forms/PropertyStore.h"
#include "platform/raster/Gdi.h"
#include "platform/raster/Surface.h"

namespace controls {

struct dColorPalleteEvents {
    // The control's only event, raised by every press on a swatch. Button (1 left, 2 right,
    // 4 middle) refers to the control's PressedButton and Color to the pressed palette entry
    // itself: what the handler leaves in them is what the press then uses (the entry keeps the
    // changed colour, though its cell is redrawn only by the next full redraw).
    std::function<void(std::int32_t& Button, std::int32_t& Color)> ItemClick;
};

class dColorPallete : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kEntryCount = 28;
    static constexpr int kColumns = 14;
    static constexpr int kHeight = 32;
    static constexpr int kGridLeft = 32;
    static constexpr int kCellSize = 16;
    static constexpr int kTileSize = 15;
    // The built-in palette every instance starts with (not persisted).
    static const std::array<std::int32_t, kEntryCount> kInitialPalette;
    // Flags of the colour dialog: initial colour, solid colours only, any colour; plus full-open.
    static constexpr int kColorDialogFlags = 0x181;
    static constexpr int kColorDialogFullOpen = 0x2;

    explicit dColorPallete(QWidget* parent = nullptr);

    // The control's width in pixels at a screen factor of `twipsPerPixel`: 240 pixels + 240 twips.
    static int WidthForTwipsPerPixel(double twipsPerPixel);

    // ---- Properties. Every write reports the change to the property store (if one is set). ----
    std::int32_t Color1() const { return m_color1; }
    void SetColor1(std::int32_t color);  // stores, redraws the current-colour tiles, reports
    std::int32_t Color2() const { return m_color2; }
    void SetColor2(std::int32_t color);
    const forms::Picture& MouseIcon() const { return m_mouseIcon; }
    void SetMouseIcon(const forms::Picture& icon);  // the pointer when MousePointer is 99
    std::int16_t MousePointer() const { return m_mousePointer; }
    void SetMousePointer(std::int16_t shape);  // forms::MousePointerShape, else RuntimeError 380
    bool OpenFullColorDLG() const { return m_openFullColorDlg; }
    void SetOpenFullColorDLG(bool full);
    bool Enabled() const;           // the control's own flag (not its ancestors')
    void SetEnabled(bool enabled);  // a disabled control takes no pointer input

    // Exchanges Color1 and Color2 through the properties (the tiles are redrawn twice and both
    // changes are reported).
    void SwapColors();

    // ---- Design-time settings ----
    // A new instance placed by a designer: Color1 black, Color2 white, full colour dialog.
    void InitProperties();
    // Reads "Color1", "Color2", "MouseIcon", "MousePointer", "OpenFullColorDLG", "Enabled" in this
    // order, each with its default; the first three through the properties.
    void ReadProperties(const forms::PropertyBag& bag);
    // Writes the same six keys in the same order, each with its default.
    void WriteProperties(forms::PropertyBag& bag) const;
    // The container's store that hears of property changes (not owned; may be null).
    void SetPropertyStore(const forms::PropertyBag* store) { m_store = store; }

    // ---- State, for the host and for tests ----
    std::int32_t PaletteColor(int index) const { return m_palette.at(static_cast<std::size_t>(index)); }
    std::int16_t PressedIndex() const { return m_pressedIndex; }
    std::int32_t PressedButton() const { return m_pressedButton; }
    // What the control has drawn (kept between paints).
    const raster::Surface& surface() const { return m_surface; }

    dColorPalleteEvents events;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void UserControl_MouseDown(int Button, int Shift, float X, float Y);
    void UserControl_DblClick();
    static void SplitColor(std::int32_t color, int& red, int& green, int& blue);
    std::int32_t ShowColorDialog(std::int32_t color, bool full);
    void DrawSwatchTile(std::int32_t color);
    void DrawCurrentColors();
    void DrawPalette();
    void ClearToFace();
    void Report(const char* name) const;
    void ApplyPointer();

    std::array<std::int32_t, kEntryCount> m_palette = kInitialPalette;
    std::int32_t m_color1 = kInitialPalette[0];
    std::int32_t m_color2 = kInitialPalette[1];
    bool m_openFullColorDlg = true;
    std::int16_t m_pressedIndex = -1;
    std::int32_t m_pressedButton = 0;
    std::int16_t m_mousePointer = 0;
    forms::Picture m_mouseIcon;

    raster::Surface m_surface;  // what the control shows
    raster::Surface m_face;     // the face picture, as wide as the control
    raster::Surface m_tile;     // the tile buffer pSrc
    raster::DeviceContext m_surfaceDc;
    raster::DeviceContext m_tileDc;
    const forms::PropertyBag* m_store = nullptr;
};

}  // namespace controls
