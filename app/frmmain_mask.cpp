// frmmain's background-from-picture command: the dialog frmMask, then the chosen picture laid over
// the whole canvas, stretched to its size with every pixel of exactly magenta left see-through.
// The command changes neither the canvas size nor the caption nor the status bar.
#include <new>

#include "app/ErrorReport.h"
#include "app/Globals.h"
#include "app/frmmain.h"
#include "dialogs/frmMask.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/Picture.h"
#include "platform/forms/RuntimeError.h"
#include "platform/raster/Color.h"
#include "platform/raster/Gdi.h"

void frmmain::mnuMask_Click() {
    {
        frmMask dialog(SrcDc, this);
        forms::ShowModal(dialog, this);
    }
    if (Globals::DialogResult == 1) ApplyPictureLayer(Globals::PictureLayerFile);
    Globals::DialogResult = 2;
}

void frmmain::ApplyPictureLayer(const QString& FileName) {
    const int w = SrcDc.ScaleWidth();
    const int h = SrcDc.ScaleHeight();
    try {
        // The picture takes pMask's size; an empty name gives an empty picture, which leaves
        // pMask all magenta and so the canvas unchanged. A file that loaded in the dialog may be
        // gone or broken by now: that failure is reported, before the canvas is touched.
        pMask.SetPicture(forms::LoadPicture(FileName.toStdString()));
        // The whole picture smoothed to the canvas size.
        SrcBrush2.SetSize(w, h);
        raster::SetStretchBltMode(SrcBrush2.hDC(), raster::HALFTONE);
        raster::StretchBlt(SrcBrush2.hDC(), 0, 0, w, h, pMask.hDC(), 0, 0, pMask.ScaleWidth(),
                           pMask.ScaleHeight(), raster::SRCCOPY);
        // Onto the canvas, the key colour skipped.
        if (w > 0 && h > 0)
            raster::TransparentBlt(SrcDc.hDC(), 0, 0, w, h, SrcBrush2.hDC(), 0, 0, w, h, raster::kMagenta);
        SrcDc.Refresh();
    } catch (const forms::RuntimeError& e) {
        ErrorReport::Report(this, e);
    } catch (const std::bad_alloc&) {
        ErrorReport::Report(this, forms::kErrOutOfMemory,
                            QString::fromStdString(forms::StandardDescription(forms::kErrOutOfMemory)));
    }
    // Nothing of the picture stays in the buffers (the brush tool prepares SrcBrush2 afresh).
    pMask.SetPicture(forms::Picture());
    SrcBrush2.SetPicture(forms::Picture());
}
