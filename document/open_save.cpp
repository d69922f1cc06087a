// frmmain's open and save-as commands and the file dialog they share (ShowFileDialog), with the
// picture filter and the folder the dialogs start in (LastFolder). Pictures are read by their
// content (a .qrl or .bmp name may hold any supported format) and always written as a Windows
// bitmap under exactly the name chosen; the save dialog asks before it replaces a file. Failures are
// trapped and shown in the error window.
#include <QAction>

#include "app/ErrorReport.h"
#include "app/ShapeOverlay.h"
#include "app/Tools.h"
#include "app/frmmain.h"
#include "document/frmNew.h"
#include "document/open_save.h"
#include "platform/forms/Picture.h"

const QString kPictureFilter = QStringLiteral(
    "所有支持的格式(*.qrl;*.bmp;*.dib:*.rle;*.jpg;*.jpeg;*.jpe;*.gif;*.ico;*.cur;*.wmf;*.emf)|"
    "*.qrl;*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.jpe;*.gif;*.ico;*.cur;*.wmf;*.emf;"
    "*.png;*.webp;*.tif;*.tiff;*.tga;*.pbm;*.pgm;*.ppm;*.pnm|"
    "Vantoro通用(*.qrl)|*.qrl|"
    "位图(*.bmp;*.dib:*.rle)|*.bmp;*.dib;*.rle|"
    "JPEG图像(*.jpg;*.jpeg;*.jpe)|*.jpg;*.jpeg;*.jpe|"
    "GIF图片(*.gif)|*.gif|"
    "图标(*.ico)|*.ico|"
    "光标(*.cur)|*.cur|"
    "图元文件(*.wmf;*.emf)|*.wmf;*.emf|"
    "其他图像(*.png;*.webp;*.tif;*.tiff;*.tga;*.pbm;*.pgm;*.ppm;*.pnm)|"
    "*.png;*.webp;*.tif;*.tiff;*.tga;*.pbm;*.pgm;*.ppm;*.pnm|");
const QString kOpenTitle = QStringLiteral("Open");
const QString kSaveTitle = QStringLiteral("另存为");

namespace {
constexpr forms::OleColor kWhite = 0xFFFFFF;
}  // namespace

QString frmmain::ShowFileDialog(bool OpenFlag, const QString& Filter, const QString& Title) {
    CD1.CancelError = true;
    CD1.DialogTitle = Title;
    CD1.Filter = Filter;
    CD1.FilterIndex = 1;
    CD1.InitDir = LastFolder;
    CD1.FileName = QString();
    // A save asks before it replaces a file (the dialog's own question, in its language); an open
    // sets no options.
    CD1.Flags = OpenFlag ? 0 : forms::cdlOFNOverwritePrompt;
    try {
        const bool chosen = OpenFlag ? CD1.ShowOpen() : CD1.ShowSave();
        if (!chosen) return QString();
    } catch (const forms::RuntimeError&) {
        // Cancelled (32755) or the dialog failed: no file, no error left pending.
        return QString();
    }
    LastFolder = Tools::GetFolder(CD1.FileName);
    return CD1.FileName;
}

void frmmain::mnuOpen_Click() {
    // The outline goes before the dialog opens; the rest of the command runs on its answer.
    if (!shpSelect->isHidden()) shpSelect->hide();
    OpenChosenFile(ShowFileDialog(/*OpenFlag=*/true, kPictureFilter, kOpenTitle));
}

bool frmmain::OpenChosenFile(const QString& path) {
    bool opened = false;
    ErrorReport::Trapped(this, [this, &path, &opened] {
        if (!shpSelect->isHidden()) shpSelect->hide();
        if (!path.isEmpty()) {
            forms::Picture picture = forms::LoadPicture(path.toStdString());
            // A picture beyond the canvas maximum is refused before the canvas is touched.
            if (!CanvasPixelsAllowed(picture.Width(), picture.Height())) forms::Raise(forms::kErrOutOfMemory);
            // The decoded pixels become the canvas's image as they are: the canvas takes the
            // picture's size, shows exactly the picture on a white back colour, and keeps no second
            // copy of it (nothing redraws the canvas from its picture after an open).
            SrcDc.OpenImage(std::move(picture).TakeSurface(), kWhite);
            MnuDQue->setChecked(false);
            PlaceGrips();
            Form_Resize();
        }
        CurrentTool = kToolNone;
        WriteCanvasSizeText();
        // The opened picture is its own history step; the document then matches its file.
        if (!path.isEmpty()) {
            CommitCanvasStep();
            MarkSaved(path);
        }
        opened = !path.isEmpty();
    });
    return opened;
}

void frmmain::mnuSave_Click() {
    ErrorReport::Trapped(this, [this] {
        const QString path = ShowFileDialog(/*OpenFlag=*/false, kPictureFilter, kSaveTitle);
        if (path.isEmpty()) return;
        forms::SavePicture(SrcDc.Image(), path.toStdString());
        CommitCanvasStep();  // nothing is pending at a menu command; the file matches the canvas
        MarkSaved(path);
    });
}
