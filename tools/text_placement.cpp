// The text tool's release (tool 21): the text settings dialog opened over the main window, and on
// its confirmation the text drawn into the canvas image with its top-left at the release point, in
// the pressed button's colour, optionally followed by the ghost pass in the palette's Color2.
#include <QComboBox>
#include <cmath>

#include "app/Globals.h"
#include "app/frmmain.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/TextOutput.h"
#include "tools/frmText.h"

namespace {
constexpr int kGhostStyle = 1;  // cboTextStyle: "3D 重影特效"
constexpr float kGhostOffset = 2.0f;

int nearest(float v) {
    return static_cast<int>(std::nearbyint(v));
}
}  // namespace

void frmmain::TextRelease(float X, float Y) {
    // A dialog built for this opening only; it reads and writes the program-wide values.
    {
        frmText dialog(this);
        forms::ShowModal(dialog, this);
    }
    // A confirmed dialog draws the text at the release point.
    if (Globals::DialogResult == 1) {
        SrcDc.SetAutoRedraw(true);
        raster::FontSpec font = SrcDc.Font();
        font.face = Globals::TextFontName.toStdString();
        font.sizePoints = Globals::TextFontSize;
        // Only the three bold/italic styles change the face; the underlined styles draw regular
        // text, and the canvas never underlines.
        const int style = Globals::TextFontStyle;
        font.bold = style == 1 || style == 3;
        font.italic = style == 2 || style == 3;
        SrcDc.SetFont(font);
        // The 8-bit text output: the string in the system code page, counted in its bytes; the
        // text colour is the drawing colour and the background between the letters is kept.
        const std::string bytes = forms::ToSystemCodePage(Globals::TextString);
        forms::TextOutA(SrcDc.hDC(), nearest(X), nearest(Y), bytes);
        if (cboTextStyle->currentIndex() == kGhostStyle) {
            SrcDc.SetForeColor(PaletteColor2());
            forms::TextOutA(SrcDc.hDC(), nearest(X + kGhostOffset), nearest(Y + kGhostOffset), bytes);
        }
    }
    IsMouseDown = false;
    Globals::DialogResult = 2;
}
