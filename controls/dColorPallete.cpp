// dColorPallete: palette table, drawing of swatches and current-colour tiles, the press and
// double-click rules, the colour dialog and the persisted properties.
#include "controls/dColorPallete.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>

#include "controls/ControlFaces.h"
#include "controls/ControlSupport.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/RuntimeError.h"
#include "platform/forms/Screen.h"
#include "platform/raster/Color.h"

namespace controls {
namespace {

using raster::RGB;

// Keeps a two-row colour table and draws it, with tiles for the two current colours, into an
// off-screen surface that paintEvent merely copies to the widget. A press records the cell and
// button, then makes the cell's colour current; a double-click relies on that record to edit the
// same cell through the colour dialog. Property setters redraw or reapply what depends on the
// value and then report the change to the store, if there is one. Both kinds of tile are composed
// in one shared scratch surface, so each must be copied out before the next is drawn.
constexpr int kTileInset = 2;

constexpr std::int32_t C(int r, int g, int b) {
    return static_cast<std::int32_t>(RGB(r, g, b));
}

}  // namespace

// Stored column by column: entries 2c and 2c + 1 are the top and bottom cells of column c, so
// entry 5 (180, 180, 180) is the bottom of column 2. The first two entries also serve as the
// default current colours.
const std::array<std::int32_t, dColorPallete::kEntryCount> dColorPallete::kInitialPalette = {
    C(0, 0, 0),      C(255, 255, 255), C(70, 70, 70),   C(220, 220, 220), C(120, 120, 120), C(180, 180, 180),
    C(153, 0, 48),   C(156, 90, 60),   C(237, 28, 36),  C(255, 163, 177), C(255, 126, 0),   C(229, 170, 122),
    C(255, 194, 14), C(245, 228, 156), C(255, 242, 0),  C(255, 249, 189), C(168, 230, 29),  C(221, 249, 188),
    C(34, 177, 76),  C(157, 187, 97),  C(0, 183, 239),  C(153, 217, 234), C(77, 109, 243),  C(112, 154, 209),
    C(47, 54, 153),  C(84, 109, 142),  C(111, 49, 152), C(181, 165, 213)};

// At 15 twips per pixel this gives 3840 / 15 = 256 pixels, at 12 it gives 3120 / 12 = 260.
int dColorPallete::WidthForTwipsPerPixel(double twipsPerPixel) {
    // Written as a negation so that NaN falls back to 15 as well as zero and negative values.
    if (!(twipsPerPixel > 0)) twipsPerPixel = 15.0;
    // 240 pixels in twips plus 240 twips, back to whole pixels (truncated like the runtime).
    return static_cast<int>((240.0 * twipsPerPixel + 240.0) / twipsPerPixel);
}

dColorPallete::dColorPallete(QWidget* parent) : QWidget(parent), m_surfaceDc(&m_surface), m_tileDc(&m_tile) {
    const int width = WidthForTwipsPerPixel(forms::TwipsPerPixelX());
    setFixedSize(width, kHeight);
    // m_face stays as the clean background that ClearToFace copies back; drawing goes to
    // m_surface.
    m_face = MakePaletteFace(width, kHeight);
    m_surface = m_face;
    // Qt no longer erases the background before painting, so the surface must cover the whole
    // widget; it has the same size as the fixed size set above.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Like every user control of the runtime it takes the focus when clicked (or tabbed to).
    setFocusPolicy(Qt::StrongFocus);
}

// ---- Properties ----

void dColorPallete::SetColor1(std::int32_t color) {
    m_color1 = color;
    DrawCurrentColors();
    Report("Color1");
}

void dColorPallete::SetColor2(std::int32_t color) {
    m_color2 = color;
    DrawCurrentColors();
    Report("Color2");
}

void dColorPallete::SetMouseIcon(const forms::Picture& icon) {
    m_mouseIcon = icon;
    ApplyPointer();
    Report("MouseIcon");
}

void dColorPallete::SetMousePointer(std::int16_t shape) {
    // Checked before the member is written, so a rejected shape leaves the old pointer in force.
    if (!ValidPointerShape(shape)) forms::Raise(kErrInvalidPropertyValue);
    m_mousePointer = shape;
    ApplyPointer();
    Report("MousePointer");
}

void dColorPallete::SetOpenFullColorDLG(bool full) {
    m_openFullColorDlg = full;
    Report("OpenFullColorDLG");
}

bool dColorPallete::Enabled() const {
    // Reads the control's own setting. isEnabled() would also be false under a disabled parent,
    // and WriteProperties would then store that as this control's state.
    return !testAttribute(Qt::WA_ForceDisabled);
}

void dColorPallete::SetEnabled(bool enabled) {
    setEnabled(enabled);
    Report("Enabled");
}

void dColorPallete::SwapColors() {
    // Remembered first because SetColor1 overwrites it. Between the two reports both colours are
    // equal.
    const std::int32_t remembered = Color1();
    SetColor1(Color2());
    SetColor2(remembered);
}

void dColorPallete::Report(const char* name) const {
    if (m_store != nullptr) m_store->PropertyChanged(QString::fromLatin1(name));
}

void dColorPallete::ApplyPointer() {
    setCursor(forms::RuntimeCursor(m_mousePointer, m_mouseIcon));
}

// ---- Design-time settings ----

void dColorPallete::InitProperties() {
    // Members are assigned directly, so unlike the setters this reports no changes.
    m_color1 = kInitialPalette[0];
    m_color2 = kInitialPalette[1];
    m_openFullColorDlg = true;
    DrawCurrentColors();
}

void dColorPallete::ReadProperties(const forms::PropertyBag& bag) {
    // The colours and the icon go through their setters and are therefore reported. They are
    // already in place if the pointer shape further down is refused.
    SetColor1(bag.ReadInt("Color1", kInitialPalette[0]));
    SetColor2(bag.ReadInt("Color2", kInitialPalette[1]));
    SetMouseIcon(TextToPicture(bag.ReadString("MouseIcon", QString())));
    // Straight to the surface and the flag: no change is reported for these.
    const std::int32_t pointer = bag.ReadInt("MousePointer", 0);
    // Tested at full width before narrowing: 65536 would turn into a valid 0 as a 16-bit value.
    if (!ValidPointerShape(pointer)) forms::Raise(kErrInvalidPropertyValue);
    m_mousePointer = static_cast<std::int16_t>(pointer);
    ApplyPointer();
    m_openFullColorDlg = bag.ReadBool("OpenFullColorDLG", true);
    setEnabled(bag.ReadBool("Enabled", true));
}

void dColorPallete::WriteProperties(forms::PropertyBag& bag) const {
    // The defaults here equal the ones ReadProperties falls back on; change both together.
    bag.WriteProperty("Color1", m_color1, kInitialPalette[0]);
    bag.WriteProperty("Color2", m_color2, kInitialPalette[1]);
    bag.WriteProperty("MouseIcon", PictureToText(m_mouseIcon), QString());
    bag.WriteProperty("MousePointer", static_cast<std::int32_t>(m_mousePointer), std::int32_t{0});
    bag.WriteProperty("OpenFullColorDLG", m_openFullColorDlg, true);
    bag.WriteProperty("Enabled", Enabled(), true);
}

// ---- Drawing ----

void dColorPallete::ClearToFace() {
    m_surface = m_face;
    // The assignment bypasses the device context, so the whole area is marked as changed by hand.
    m_surfaceDc.touch(m_surface.bounds());
}

void dColorPallete::DrawSwatchTile(std::int32_t color) {
    const raster::COLORREF face = raster::GetSysColor(raster::COLOR_BTNFACE);
    // DrawPalette leaves the shared tile at cell size, so the size is set again on each use, and
    // the fill wipes the previous colour.
    m_tile.resize(kTileSize, kTileSize, face);
    m_tile.fill(face);
    // A colour that names nothing leaves the tile plain button face.
    raster::COLORREF rgb = 0;
    if (raster::OleTranslateColor(color, &rgb))
        m_tile.fillRect(raster::RECT{kTileInset, kTileInset, kTileSize - kTileInset, kTileSize - kTileInset},
                        rgb);
}

void dColorPallete::DrawCurrentColors() {
    // Colour 2 goes first: colour 1 sits 7 pixels further right and down and must lie on top where
    // the tiles overlap.
    DrawSwatchTile(m_color2);
    raster::BitBlt(&m_surfaceDc, 3, 4, kTileSize, kTileSize, &m_tileDc, 0, 0);
    DrawSwatchTile(m_color1);
    raster::BitBlt(&m_surfaceDc, 10, 11, kTileSize, kTileSize, &m_tileDc, 0, 0);
    // Only schedules the repaint. DrawPalette has no update of its own and relies on this one.
    update();
}

void dColorPallete::DrawPalette() {
    ClearToFace();
    const raster::COLORREF face = raster::GetSysColor(raster::COLOR_BTNFACE);
    m_tile.resize(kCellSize, kCellSize, face);
    m_tile.fill(face);
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < 2; ++r) {
            raster::COLORREF rgb = 0;
            // A cell whose colour names nothing is skipped; the loop goes on.
            if (!raster::OleTranslateColor(m_palette[static_cast<std::size_t>(2 * c + r)], &rgb)) continue;
            // Only the inside is repainted; the button-face frame from the fill above serves every
            // cell.
            m_tile.fillRect(
                raster::RECT{kTileInset, kTileInset, kCellSize - kTileInset, kCellSize - kTileInset}, rgb);
            // UserControl_MouseDown inverts this placement with its own arithmetic, so a change to
            // the grid's origin or cell size has to be made to fit there too.
            raster::BitBlt(&m_surfaceDc, kGridLeft + kCellSize * c, kCellSize * r, kCellSize, kCellSize,
                           &m_tileDc, 0, 0);
        }
    }
    // ClearToFace wiped the current-colour tiles as well, so they are drawn again.
    DrawCurrentColors();
}

void dColorPallete::paintEvent(QPaintEvent*) {
    PaintSurface(*this, m_surface);
}

void dColorPallete::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    DrawPalette();
}

// ---- Pointer ----

void dColorPallete::mousePressEvent(QMouseEvent* event) {
    const int button = forms::RuntimeButton(event->button());
    if (button == 0) return;  // buttons the runtime has no code for raise nothing
    const QPointF p = event->position();
    UserControl_MouseDown(button, forms::RuntimeShift(event->modifiers()), static_cast<float>(p.x()),
                          static_cast<float>(p.y()));
}

// Qt sends the double-click in place of the second press; the runtime raises no press for it.
void dColorPallete::mouseDoubleClickEvent(QMouseEvent* event) {
    if (forms::RuntimeButton(event->button()) == 0) return;
    UserControl_DblClick();
}

void dColorPallete::UserControl_MouseDown(int Button, int /*Shift*/, float X, float Y) {
    // The two cell widths left of the grid give -2 and -1, which the range test below rejects.
    const int c = static_cast<int>(std::nearbyint(X)) / kCellSize - 2;
    const int r = static_cast<int>(std::nearbyint(Y)) / kCellSize;
    // Column 3, bottom row gives index 7. A miss stores -1, which also makes a following
    // double-click do nothing.
    m_pressedIndex = (c >= 0 && c < kColumns && r >= 0 && r <= 1) ? static_cast<std::int16_t>(2 * c + r) : -1;
    if (m_pressedIndex == -1) return;
    m_pressedButton = Button;
    std::int32_t& entry = m_palette[static_cast<std::size_t>(m_pressedIndex)];
    // Raised before the current colour changes. The table is read again afterwards, so the entry
    // as it stands once the handler returns is what gets applied.
    if (events.ItemClick) events.ItemClick(m_pressedButton, entry);
    // Button 1 sets colour 1, whichever other button was pressed sets colour 2.
    if (m_pressedButton == 1)
        SetColor1(m_palette[static_cast<std::size_t>(m_pressedIndex)]);
    else
        SetColor2(m_palette[static_cast<std::size_t>(m_pressedIndex)]);
    DrawCurrentColors();
}

void dColorPallete::UserControl_DblClick() {
    if (m_pressedIndex == -1) return;
    const std::size_t index = static_cast<std::size_t>(m_pressedIndex);
    const std::int32_t c = ShowColorDialog(m_palette[index], m_openFullColorDlg);
    // -1 is how ShowColorDialog says that no colour was chosen; table and current colours stay as
    // they were.
    if (c == -1) return;
    int red = 0, green = 0, blue = 0;
    SplitColor(c, red, green, blue);
    m_palette[index] = static_cast<std::int32_t>(RGB(red, green, blue));
    // Redraws the grid with the edited entry; the setters below repaint just the two
    // current-colour tiles.
    DrawPalette();
    if (m_pressedButton == 1)
        SetColor1(c);
    else
        SetColor2(c);
    DrawCurrentColors();
}

// ---- Colour dialog ----

void dColorPallete::SplitColor(std::int32_t color, int& red, int& green, int& blue) {
    // Red is the lowest byte and the top byte is dropped: 0x00EFB700 splits into 0, 183 and 239.
    const auto bits = static_cast<std::uint32_t>(color);
    red = static_cast<int>(bits & 0xFFu);
    green = static_cast<int>((bits >> 8) & 0xFFu);
    blue = static_cast<int>((bits >> 16) & 0xFFu);
}

std::int32_t dColorPallete::ShowColorDialog(std::int32_t color, bool full) {
    int red = 0, green = 0, blue = 0;
    SplitColor(color, red, green, blue);
    forms::CommonDialog dialog(this);
    // Sixteen ever lighter versions of the colour, rebuilt for every dialog.
    for (int k = 0; k < 16; ++k) {
        // The lift runs from 15 to 240. A red of 237 becomes 252 in the first version and would be
        // 267 in the second, so it is capped at 255 to keep it within its byte.
        const int lift = 15 * (k + 1);
        dialog.CustomColors[static_cast<std::size_t>(k)] =
            RGB(std::min(red + lift, 255), std::min(green + lift, 255), std::min(blue + lift, 255));
    }
    raster::COLORREF initial = 0;
    // A colour that cannot be translated opens the dialog with -1 instead.
    dialog.Color = raster::OleTranslateColor(color, &initial) ? static_cast<std::int32_t>(initial) : -1;
    dialog.Flags = kColorDialogFlags | (full ? kColorDialogFullOpen : 0);
    if (!dialog.ShowColor()) return -1;
    return dialog.Color;
}

}  // namespace controls
