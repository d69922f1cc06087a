// frmmain's selection and its own clipboard: the selection rubber band of tool 0 (the overlay
// shpSelect), Copy, Cut and the Delete key (Cut), the clipboard picture pSrc21 with its built-in
// picture, and Paste: the picture follows the pointer while a button is held and is put down at the
// release, with the canvas back colour see-through while the transparent item is ticked. The
// desktop clipboard is shared with other programs: every copy is put there too, and Paste takes the
// picture another program has put there since (held in pDesktopPaste), else the clipboard picture.
#include <QAction>
#include <cmath>

#include "app/ErrorReport.h"
#include "app/ShapeOverlay.h"
#include "app/frmmain.h"
#include "document/frmNew.h"
#include "platform/forms/DesktopClipboard.h"
#include "platform/forms/RuntimeError.h"
#include "platform/raster/Gdi.h"

namespace {
const QString kPasteHint = QStringLiteral("按住鼠标不放,粘贴的图片会出现,继续移动鼠标改变位置");
constexpr int kBuiltInWidth = 16;
constexpr int kBuiltInHeight = 15;

int nearest(float v) {
    return static_cast<int>(std::nearbyint(v));
}

// The clipboard picture before the first copy: a red disc with a white exclamation mark on white.
forms::Picture builtInClipboardPicture() {
    constexpr raster::COLORREF kRed = raster::RGB(220, 0, 0);
    constexpr raster::COLORREF kWhite = raster::RGB(255, 255, 255);
    raster::Surface s(kBuiltInWidth, kBuiltInHeight, kWhite);
    const double cx = 7.5, cy = 7.0, r = 7.3;
    for (int y = 0; y < kBuiltInHeight; ++y)
        for (int x = 0; x < kBuiltInWidth; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) s.at(x, y) = raster::ToPixel(kRed);
    // The mark: a bar two pixels wide over rows 2..8 and a dot over rows 10..11, in columns 7 and 8.
    s.fillRect(raster::RECT{7, 2, 9, 9}, kWhite);
    s.fillRect(raster::RECT{7, 10, 9, 12}, kWhite);
    return forms::Picture(std::move(s));
}
}  // namespace

void frmmain::ConnectEditCommands() {
    pSrc21.SetPicture(builtInClipboardPicture());
    pDesktopPaste.SetAutoSize(true);
    pDesktopPaste.SetVisible(false);
    connect(mnuCut, &QAction::triggered, this, [this] { mnuCut_Click(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { mnuCopy_Click(); });
    connect(mnuPaste, &QAction::triggered, this, [this] { mnuPaste_Click(); });
}

bool frmmain::SelectionVisible() const {
    return !shpSelect->isHidden();
}

void frmmain::SelectionRubberBand(float X, float Y) {
    const float left = std::min(LastX, X);
    const float top = std::min(LastY, Y);
    shpSelect->setGeometry(nearest(left), nearest(top), nearest(std::fabs(X - LastX)),
                           nearest(std::fabs(Y - LastY)));
    shpSelect->show();
}

void frmmain::CopySelection(bool DoCopy, bool ClearAfter) {
    if (!DoCopy) return;
    const QRect sel = shpSelect->geometry();
    // Both the right and the bottom edge of the selection are copied. Error 7 when too large.
    pSrc21.SetSize(sel.width() + 1, sel.height() + 1);
    // What lies outside the canvas comes out in the canvas back colour, as blank canvas would.
    pSrc21.WriteImage()->fill(raster::ResolveOleColor(SrcDc.BackColor()));
    // Always from the document, also while a gesture draws transiently on the screen.
    raster::BitBlt(pSrc21.hDC(), 0, 0, pSrc21.ScaleWidth(), pSrc21.ScaleHeight(), SrcDc.ImageDC(), sel.left(),
                   sel.top());
    pSrc21.Refresh();
    // Other programs can paste it from now on.
    forms::PutPictureOnDesktop(pSrc21.Image());
    if (!ClearAfter) return;
    // The cleared area is exactly the copied one: a wider current line would reach beyond the
    // selection and erase pixels that went nowhere.
    const bool persistent = SrcDc.AutoRedraw();
    const int width = SrcDc.DrawWidth();
    SrcDc.SetAutoRedraw(true);
    SrcDc.SetDrawWidth(1);
    SrcDc.FilledBox(static_cast<float>(sel.left()), static_cast<float>(sel.top()),
                    static_cast<float>(sel.left() + sel.width()),
                    static_cast<float>(sel.top() + sel.height()), SrcDc.BackColor());
    SrcDc.SetDrawWidth(width);
    SrcDc.SetAutoRedraw(persistent);
    SrcDc.Refresh();
}

void frmmain::mnuCopy_Click() {
    if (!SelectionVisible()) return;
    PasteMode = false;
    // Copy reports nothing: a failing step is skipped and the next one runs.
    try {
        CopySelection(/*DoCopy=*/true, /*ClearAfter=*/false);
    } catch (const forms::RuntimeError&) {
    }
    shpSelect->hide();
}

void frmmain::mnuCut_Click() {
    if (!SelectionVisible()) return;
    try {
        PasteMode = false;
        CopySelection(/*DoCopy=*/true, /*ClearAfter=*/true);
        shpSelect->hide();
    } catch (const forms::RuntimeError& e) {
        // The rest is skipped; the canvas and the clipboard picture may be partly updated.
        ErrorReport::Report(this, e);
    }
}

bool frmmain::TakeDesktopPicture() {
    PasteFromDesktop = false;
    if (!forms::DesktopHasForeignPicture()) return true;
    try {
        const forms::Picture picture = forms::TakeDesktopPicture();
        if (picture.empty()) return true;
        // No larger than a canvas may be, as for an opened picture.
        if (!CanvasPixelsAllowed(picture.Width(), picture.Height())) forms::Raise(forms::kErrOutOfMemory);
        // Transparent parts take the canvas colour, which the transparent paste then skips.
        pDesktopPaste.SetPicture(picture);
        pDesktopPaste.SetBackColor(SrcDc.BackColor());
        PasteFromDesktop = true;
        return true;
    } catch (const forms::RuntimeError& e) {
        ErrorReport::Report(this, e);
        return false;
    }
}

void frmmain::mnuPaste_Click() {
    if (!TakeDesktopPicture()) return;
    PasteMode = true;
    CurrentTool = kToolNone;
    ShowHint(kPasteHint);
}

void frmmain::PastePreview(float X, float Y) {
    SrcDc.Refresh();  // wipes the previous preview
    PastePlace(X, Y);
}

void frmmain::PastePlace(float X, float Y) {
    forms::PictureBox& picture = PasteFromDesktop ? pDesktopPaste : pSrc21;
    const int w = picture.ScaleWidth();
    const int h = picture.ScaleHeight();
    if (w <= 0 || h <= 0) return;
    const int left = nearest(X - static_cast<float>(w / 2));
    const int top = nearest(Y - static_cast<float>(h / 2));
    raster::HDC source = picture.hDC();
    if (MnuDQue->isChecked())
        raster::TransparentBlt(SrcDc.hDC(), left, top, w, h, source, 0, 0, w, h,
                               raster::ResolveOleColor(SrcDc.BackColor()));
    else
        raster::BitBlt(SrcDc.hDC(), left, top, w, h, source, 0, 0);
    SrcDc.flushScreen();
}
