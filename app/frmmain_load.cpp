// frmmain's start-up (Form_Load), the closing check (Form_QueryUnload), the unload, and the
// document state's views: the caption with its modified marker and panel 1 with the document name
// (both shown from Document), and the canvas size in panel 3.
#include <QCloseEvent>

#include "app/Globals.h"
#include "app/InstallLayout.h"
#include "app/ShapeOverlay.h"
#include "app/Tools.h"
#include "app/frmmain.h"
#include "document/save.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/StatusBar.h"

namespace {
QString startupSizeText(int w, int h) {
    return QStringLiteral("画布:宽 %1 高 %2").arg(w).arg(h);
}
QString canvasSizeText(int w, int h) {
    return QStringLiteral("画布大小:宽 %1 高 %2(32位色元)").arg(w).arg(h);
}
}  // namespace

void frmmain::Form_Load() {
    // Visible behind the start-up dialog.
    show();
    // Folders (the data folder beside the program, or the installed one).
    LastFolder = Tools::AddBackslash(ProgramFolder);
    Globals::DataFolder = InstallLayout::DataFolderFor(ProgramFolder);
    // Drawings kept by instances that ended without cleaning up are offered first; a recovered
    // one takes the place of the new-canvas dialog and of a picture named on the command line.
    const bool recovered = OfferRecovery();
    // The new-canvas dialog, unless a picture named on the command line opens instead
    // once the window is set up (below).
    if (recovered)
        Globals::DialogResult = 2;
    else if (StartupFile.isEmpty())
        StartNewCanvas();
    else
        Globals::DialogResult = 2;  // its resting value, as the dialog's steps leave it
    // Option lists and their defaults.
    FillOptionLists();
    SelectOptionDefaults();
    // Texture list, then brush list.
    LoadPatternList();
    LoadBrushList();
    // The pencil, as if its button had been clicked.
    cmdtool_Click(kToolPencil);
    // The transparent-paste item loses the tick it was created with.
    MnuDQue_Click();
    // The command-line picture opens as the open command opens a chosen file (its folder becomes
    // LastFolder, as the dialog's choice would); one that cannot be opened has shown its error
    // window, and the start goes on with the new-canvas dialog.
    if (!recovered && !StartupFile.isEmpty()) {
        LastFolder = Tools::GetFolder(StartupFile);
        if (!OpenChosenFile(StartupFile)) StartNewCanvas();
    }
    // Undo stops at the canvas the start-up made.
    ResetHistory();
}

void frmmain::StartNewCanvas() {
    // The new-canvas dialog, modal over this window.
    Globals::DialogResult = 2;
    ShowNewCanvasDialog();
    // Only a confirmed dialog changes the canvas (a size that cannot be allocated is refused
    // with the dialog's Ne1 window and leaves the design canvas).
    if (Globals::DialogResult == 1 && ResizeCanvasOrReport(Globals::CanvasWidth, Globals::CanvasHeight)) {
        SrcDc.SetBackColor(Globals::CanvasBackColor);
        if (!shpSelect->isHidden()) shpSelect->hide();
        Form_Resize();
    }
    // The grips around the canvas, then the start-up size in the status bar.
    PlaceGrips();
    SetPanelText(3, startupSizeText(SrcDc.ScaleWidth(), SrcDc.ScaleHeight()));
    Globals::DialogResult = 2;
}

bool frmmain::CloseNeedsConfirmation() const {
    return Document.NeedsCloseConfirmation();
}

void frmmain::Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {
    // The closing check never cancels. An untitled, modified document is the one case that asks
    // the user: the close-confirmation window, which may end the program itself (document/save.h).
    // Every other document closes unasked.
    if (CloseNeedsConfirmation()) {
        save confirmation(SrcDc, CD1, this);
        forms::ShowModal(confirmation, this);
    }
}

void frmmain::Form_Unload(int& /*Cancel*/) {
    // The dialogs are created fresh for every use and discarded when they close, so no window
    // references are held here; the program ends when its last window has closed. The document
    // has ended normally: its recovery copy goes.
    EndRecovery();
    m_unloaded = true;
}

void frmmain::closeEvent(QCloseEvent* event) {
    if (m_unloaded) {
        event->accept();
        return;
    }
    int cancel = 0;
    Form_QueryUnload(cancel, /*UnloadMode=*/0);
    Form_Unload(cancel);
    event->accept();
}

void frmmain::ConnectDocumentState() {
    const auto show = [this] {
        setWindowTitle(Document.CaptionText());
        sbar1->setText(1, Document.NameText());
    };
    Document.Subscribe(show);
    show();
    connect(this, &QWidget::windowTitleChanged, this, [this](const QString& text) { Document.AdoptCaption(text); });
}

void frmmain::MarkModified() {
    Document.MarkModified();
}

void frmmain::MarkSaved(const QString& path) {
    Document.MarkSaved(path);
    AddRecentFile(path);
}

void frmmain::WriteCanvasSizeText() {
    SetPanelText(3, canvasSizeText(SrcDc.ScaleWidth(), SrcDc.ScaleHeight()));
}
