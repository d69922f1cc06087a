// frmmain's new-canvas command (mnuNew_Click) and the new-canvas dialog of the start-up: showing
// frmNew and rebuilding the canvas from its result.
#include <QAction>

#include "app/ErrorReport.h"
#include "app/Globals.h"
#include "app/ShapeOverlay.h"
#include "app/frmmain.h"
#include "document/frmNew.h"
#include "platform/forms/ModalRunner.h"

void frmmain::ShowNewCanvasDialog() {
    frmNew dialog([this] { return PaletteColor1(); }, [this] { return PaletteColor2(); });
    forms::ShowModal(dialog, this);
}

bool frmmain::ResizeCanvasOrReport(int width, int height) {
    try {
        if (!CanvasSizeAllowed(width, height)) forms::Raise(forms::kErrOutOfMemory);
        SrcDc.SetSize(width, height);
        return true;
    } catch (const forms::RuntimeError&) {
    } catch (const std::bad_alloc&) {
    }
    // The canvas keeps its size and content; the user hears why in the dialog's own error window.
    ErrorReport::Report(this, kNe1Code, kNe1Reason);
    return false;
}

void frmmain::mnuNew_Click() {
    ShowNewCanvasDialog();
    if (Globals::DialogResult == 1 && ResizeCanvasOrReport(Globals::CanvasWidth, Globals::CanvasHeight)) {
        SrcDc.SetPicture(forms::Picture());  // an opened picture is dropped
        SrcDc.SetBackColor(Globals::CanvasBackColor);
        MnuDQue->setChecked(false);
        if (!shpSelect->isHidden()) shpSelect->hide();
        PlaceGrips();
        Form_Resize();
        // The new canvas is its own history step; its pixels are where the document starts.
        CommitCanvasStep();
        Document.MarkNewCanvas();
    }
    // Also after a cancel, with the unchanged size.
    WriteCanvasSizeText();
    Globals::DialogResult = 2;
}
