// frmmain's export command "导出(&E)...": the canvas image written as PNG, JPEG, WebP, TIFF or a
// Windows bitmap in a file of the user's choosing, beside the document rather than as it. The
// format is the one of the filter entry chosen in the dialog (whatever the name's extension);
// a name typed without an extension gets that entry's; the dialog asks before replacing a file.
// The write is atomic and durable like the save-as's. The caption, the document name and the
// folder the open and save-as dialogs start in stay as they were.
#include <QAction>
#include <algorithm>
#include <iterator>

#include "app/ErrorReport.h"
#include "app/Settings.h"
#include "app/Tools.h"
#include "app/frmmain.h"
#include "document/open_save.h"
#include "platform/forms/PictureExport.h"

const QString kExportFilter = QStringLiteral(
    "PNG图像(*.png)|*.png|"
    "JPEG图像(*.jpg;*.jpeg;*.jpe)|*.jpg;*.jpeg;*.jpe|"
    "WebP图像(*.webp)|*.webp|"
    "TIFF图像(*.tif;*.tiff)|*.tif;*.tiff|"
    "位图(*.bmp)|*.bmp|");
const QString kExportTitle = QStringLiteral("导出");

namespace {
// By the 1-based entry of kExportFilter.
constexpr forms::ExportFormat kExportFormats[] = {forms::ExportFormat::Png, forms::ExportFormat::Jpeg,
                                                  forms::ExportFormat::WebP, forms::ExportFormat::Tiff,
                                                  forms::ExportFormat::Bitmap};
}  // namespace

void frmmain::mnuExport_Click() {
    ErrorReport::Trapped(this, [this] {
        forms::CommonDialog dialog(this);
        dialog.CancelError = false;
        dialog.DialogTitle = kExportTitle;
        dialog.Filter = kExportFilter;
        dialog.FilterIndex = 1;
        dialog.InitDir = ExportFolder.isEmpty() ? LastFolder : ExportFolder;
        dialog.Flags = forms::cdlOFNOverwritePrompt;
        dialog.AddFilterExtension = true;
        if (!dialog.ShowSave()) return;
        const int entry = std::clamp(dialog.FilterIndex, 1, static_cast<int>(std::size(kExportFormats)));
        forms::ExportPicture(SrcDc.Image(), dialog.FileName.toStdString(), kExportFormats[entry - 1],
                             Settings::ExportQuality());
        ExportFolder = Tools::GetFolder(dialog.FileName);
    });
}
