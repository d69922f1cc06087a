// The common dialog: file open and save and the colour dialog, on Qt's own (non-native) dialogs so
// the filter descriptions show exactly as written. Property names follow the runtime's control;
// callers set the public members, call ShowOpen/ShowSave/ShowColor and read the results back.
// Every dialog is shown through the modal runner (ModalRunner.h). Tests can instead install a
// dialog driver that answers the request without building a dialog at all.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/raster/Color.h"

class QWidget;
class QFileDialog;
class QColorDialog;

namespace forms {

// File dialog flags the runtime defines (others are accepted and ignored).
enum FileDialogFlag : int {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,  // the save dialog asks before replacing an existing file
    cdlOFNHideReadOnly = 0x4,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,  // (the open dialog always accepts only existing files)
};
// Colour dialog flags.
enum ColorDialogFlag : int {
    cdlCCRGBInit = 0x1,   // start at `Color` (otherwise at black)
    cdlCCFullOpen = 0x2,  // show the custom-colour part opened
    cdlCCPreventFullOpen = 0x4,
    cdlCCSolidColor = 0x80,
    cdlCCAnyColor = 0x100,
};

// One entry of a filter string: the description exactly as written and its patterns.
struct FilterEntry {
    QString description;
    QStringList patterns;  // e.g. "*.bmp"; an empty list means every file
};

// Splits a filter string "description|patterns|description|patterns|..." (a trailing "|" is allowed).
// Patterns inside one entry are separated by ";". A description without a pattern part gets an empty
// pattern list. An empty filter gives no entries.
std::vector<FilterEntry> ParseFilter(const QString& filter);

// Whether `fileName` (a bare name, no folder) matches one of `patterns`, ignoring letter case
// ("*" and "?" wildcards; "*.*" matches every name). An empty list matches everything.
bool MatchesFilter(const QStringList& patterns, const QString& fileName);

// What a file dialog would show; handed to a driver.
struct FileDialogRequest {
    bool save = false;                 // false: open dialog, true: save dialog
    QString title;                     // DialogTitle
    std::vector<FilterEntry> filters;  // parsed Filter
    int filterIndex = 1;               // 1-based entry selected when the dialog opens
    QString initDir;                   // InitDir
    QString fileName;                  // FileName shown in the name field
    int flags = 0;                     // Flags
};
struct FileDialogAnswer {
    bool accepted = false;  // false: the user cancelled
    QString path;           // the chosen file, absolute
    int filterIndex = 1;    // 1-based entry selected when the dialog closed
};
struct ColorDialogRequest {
    raster::COLORREF initial = 0;  // the colour the dialog starts at (black unless cdlCCRGBInit)
    std::array<raster::COLORREF, 16> customColors{};
    int flags = 0;
};
struct ColorDialogAnswer {
    bool accepted = false;
    raster::COLORREF color = 0;
    std::array<raster::COLORREF, 16> customColors{};  // as the user left them
};

using FileDialogDriver = std::function<FileDialogAnswer(const FileDialogRequest&)>;
using ColorDialogDriver = std::function<ColorDialogAnswer(const ColorDialogRequest&)>;

// Installs a driver that answers every file (colour) dialog instead of a real dialog; an empty
// function puts the real dialogs back.
void SetFileDialogDriver(FileDialogDriver driver);
void SetColorDialogDriver(ColorDialogDriver driver);

class CommonDialog {
  public:
    explicit CommonDialog(QWidget* owner = nullptr) : m_owner(owner) {}

    // Properties (the runtime's names).
    bool CancelError = false;  // cancelling raises RuntimeError kErrCancel (32755) instead of returning
    QString DialogTitle;       // empty: the dialog's standard title
    QString Filter;            // "description|patterns|..."
    int FilterIndex = 1;       // 1-based; in: entry selected at opening, out: entry selected at closing
    QString InitDir;         // folder the dialog opens in, "/" or "\\" separated (empty or missing: current)
    QString FileName;        // in: name shown; out: full path of the chosen file
    QString FileTitle;       // out: the chosen file's name without its folder
    int Flags = 0;           // FileDialogFlag or ColorDialogFlag values
    // Save dialog only: a name typed without an extension gets the first extension of the entry
    // selected when the dialog closes ("*.png" gives ".png"), and the question about replacing a
    // file (cdlOFNOverwritePrompt) is asked about that name. Off: names stay exactly as typed.
    bool AddFilterExtension = false;
    std::int32_t Color = 0;  // in/out: 0x00BBGGRR; a system colour (top bit) is resolved when shown
    std::array<raster::COLORREF, 16> CustomColors{};  // in/out: the 16 custom colours

    // Show the open / save / colour dialog modally over the owner. On confirmation they fill the
    // output properties and return true. On cancel (or the close box) the properties stay unchanged
    // and they return false, or throw RuntimeError kErrCancel when CancelError is set.
    // No extension is added to a typed name unless AddFilterExtension. The open dialog accepts only a file
    // that exists; the save dialog asks before replacing a file only with cdlOFNOverwritePrompt.
    bool ShowOpen();
    bool ShowSave();
    bool ShowColor();

    // Builds the real dialogs as they are shown (exposed so a test can inspect or drive them).
    QFileDialog* createFileDialog(bool save) const;
    QColorDialog* createColorDialog() const;

  private:
    bool showFile(bool save);
    bool finish(bool accepted);

    QWidget* m_owner;
};

}  // namespace forms
