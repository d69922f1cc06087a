// The texts of the open and save-as dialogs (defined in document/open_save.cpp): the picture
// filter both commands use, and the two dialog titles; and those of the export's dialog
// (document/export.cpp).
#pragma once
#include <QString>

extern const QString kPictureFilter;
extern const QString kOpenTitle;  // "Open"
extern const QString kSaveTitle;  // "另存为"
extern const QString kExportFilter;  // PNG, JPEG, WebP, TIFF, bitmap, in this order
extern const QString kExportTitle;   // "导出"
