// The common dialog: file open/save and colour on Qt's own dialogs, through the modal runner or a
// test driver.
#include "platform/forms/CommonDialog.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QPushButton>

#include <memory>

#include "platform/forms/Dir.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/QtColor.h"
#include "platform/forms/RuntimeError.h"

namespace forms {
namespace {

FileDialogDriver& fileDriver() {
    static FileDialogDriver driver;
    return driver;
}
ColorDialogDriver& colorDriver() {
    static ColorDialogDriver driver;
    return driver;
}

// "*.bmp" -> "*.[bB][mM][pP]": Qt's file model may compare names case-sensitively on Linux, a
// bracketed pair per letter matches either case whatever its setting.
QString caseless(const QString& pattern) {
    QString out;
    for (QChar c : pattern) {
        const QChar lo = c.toLower(), up = c.toUpper();
        if (lo != up)
            out += QLatin1Char('[') + lo + up + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// The Qt filter of one entry: "description (patterns)"; the dialog shows only the description
// (HideNameFilterDetails), and matches the bracketed patterns.
QString qtFilter(const FilterEntry& entry) {
    QStringList patterns;
    for (const QString& p : entry.patterns) patterns.append(caseless(p));
    if (patterns.isEmpty()) patterns.append(QStringLiteral("*"));
    return entry.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The colour-definition part of Qt's colour dialog: the picker, the luminance bar, the value fields and
// the screen-pick and add-to-custom buttons (every push button outside the dialog's button box).
QList<QWidget*> definitionPart(QColorDialog* dialog) {
    static const char* const kParts[] = {"QColorPicker", "QColorLuminancePicker", "QColorShower"};
    QList<QWidget*> part;
    for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        bool isPart = qobject_cast<QPushButton*>(w) != nullptr;
        for (const char* name : kParts) isPart = isPart || cls.endsWith(QLatin1String(name));
        if (isPart) part.append(w);
    }
    return part;
}

// Without the full-open flag the dialog opens with only the basic and custom colours and a button that
// opens the definition part; with cdlCCPreventFullOpen that button is disabled. If this Qt's dialog
// has none of the parts we know, it stays fully open.
void openCompact(QColorDialog* dialog, bool preventFullOpen) {
    const QList<QWidget*> part = definitionPart(dialog);
    auto* layout = qobject_cast<QBoxLayout*>(dialog->layout());
    if (part.isEmpty() || !layout) return;
    for (QWidget* w : part) w->hide();
    auto* expand = new QPushButton(QStringLiteral("规定自定义颜色(&D) >>"), dialog);
    expand->setObjectName(QStringLiteral("defineCustomColors"));
    expand->setAutoDefault(false);
    expand->setEnabled(!preventFullOpen);
    layout->insertWidget(1, expand);
    QObject::connect(expand, &QPushButton::clicked, dialog, [part, expand] {
        for (QWidget* w : part) w->show();
        expand->setEnabled(false);
    });
}

// The 1-based entry selected in `dialog`. With the filter details hidden Qt reports the selected filter
// as its shown description, so it is looked up among both the full filters and the descriptions.
int selectedFilterIndex(const QFileDialog& dialog) {
    const QString selected = dialog.selectedNameFilter();
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString shown = filters[i].left(filters[i].lastIndexOf(QStringLiteral(" ("))).simplified();
        if (filters[i] == selected || shown == selected.simplified()) return static_cast<int>(i) + 1;
    }
    return 0;  // no entry recognised: FilterIndex stays as it was
}

int clampIndex(int index, size_t count) {
    if (count == 0) return 1;
    return index < 1 || index > static_cast<int>(count) ? 1 : index;
}

// The extension an entry gives a bare name: that of its first pattern ("*.png" -> "png"); none
// for an entry of every file or a pattern with wildcards in its extension.
QString entryExtension(const std::vector<FilterEntry>& entries, int index) {
    if (index < 1 || index > static_cast<int>(entries.size())) return QString();
    const QStringList& patterns = entries[static_cast<size_t>(index - 1)].patterns;
    if (patterns.isEmpty() || !patterns.front().startsWith(QStringLiteral("*."))) return QString();
    const QString ext = patterns.front().mid(2);
    return ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')) ? QString() : ext;
}

// `path` with the entry's extension added when its name has none.
QString withEntryExtension(const QString& path, const std::vector<FilterEntry>& entries, int index) {
    const QString ext = entryExtension(entries, index);
    if (ext.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + QLatin1Char('.') + ext;
}

}  // namespace

std::vector<FilterEntry> ParseFilter(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.back().isEmpty()) parts.removeLast();  // the closing "|"
    std::vector<FilterEntry> entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        FilterEntry entry;
        entry.description = parts[i];
        if (i + 1 < parts.size()) {
            for (const QString& p : parts[i + 1].split(QLatin1Char(';'))) {
                const QString trimmed = p.trimmed();
                if (!trimmed.isEmpty()) entry.patterns.append(trimmed);
            }
        }
        entries.push_back(entry);
    }
    return entries;
}

bool MatchesFilter(const QStringList& patterns, const QString& fileName) {
    if (patterns.isEmpty()) return true;
    for (const QString& p : patterns)
        if (WildcardMatch(p, fileName)) return true;
    return false;
}

void SetFileDialogDriver(FileDialogDriver driver) {
    fileDriver() = std::move(driver);
}
void SetColorDialogDriver(ColorDialogDriver driver) {
    colorDriver() = std::move(driver);
}

QFileDialog* CommonDialog::createFileDialog(bool save) const {
    auto* dialog = new QFileDialog(m_owner);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !(Flags & cdlOFNOverwritePrompt));
    if (!DialogTitle.isEmpty()) dialog->setWindowTitle(DialogTitle);
    const std::vector<FilterEntry> entries = ParseFilter(Filter);
    if (!entries.empty()) {
        QStringList filters;
        for (const FilterEntry& e : entries) filters.append(qtFilter(e));
        dialog->setNameFilters(filters);
        const int index = clampIndex(FilterIndex, entries.size());
        dialog->selectNameFilter(filters[index - 1]);
        if (save && AddFilterExtension) {
            // Qt adds the default suffix before it asks about replacing, so the question is about
            // the name that will be written; it follows the entry the user picks.
            dialog->setDefaultSuffix(entryExtension(entries, index));
            QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, entries] {
                dialog->setDefaultSuffix(entryExtension(entries, selectedFilterIndex(*dialog)));
            });
        }
    }
    // The program's folders may be written with either separator.
    QString initDir = InitDir;
    if (!QFileInfo(initDir).isDir()) initDir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!initDir.isEmpty() && QFileInfo(initDir).isDir()) dialog->setDirectory(initDir);
    if (!FileName.isEmpty()) dialog->selectFile(FileName);
    return dialog;
}

QColorDialog* CommonDialog::createColorDialog() const {
    auto* dialog = new QColorDialog(m_owner);
    dialog->setOption(QColorDialog::DontUseNativeDialog, true);
    if (!(Flags & cdlCCFullOpen)) openCompact(dialog, (Flags & cdlCCPreventFullOpen) != 0);
    if (!DialogTitle.isEmpty()) dialog->setWindowTitle(DialogTitle);
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(CustomColors[static_cast<size_t>(i)]));
    dialog->setCurrentColor((Flags & cdlCCRGBInit) ? OleToQColor(Color) : QColor(Qt::black));
    return dialog;
}

bool CommonDialog::finish(bool accepted) {
    if (!accepted && CancelError) Raise(kErrCancel);
    return accepted;
}

bool CommonDialog::showFile(bool save) {
    FileDialogAnswer answer;
    if (const FileDialogDriver driver = fileDriver()) {
        const std::vector<FilterEntry> entries = ParseFilter(Filter);
        answer = driver(
            {save, DialogTitle, entries, clampIndex(FilterIndex, entries.size()), InitDir, FileName, Flags});
    } else {
        std::unique_ptr<QFileDialog> dialog(createFileDialog(save));
        answer.accepted =
            ShowModal(*dialog, m_owner) == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
        if (answer.accepted) {
            answer.path = dialog->selectedFiles().front();
            answer.filterIndex = selectedFilterIndex(*dialog);
        }
    }
    if (answer.accepted && save && AddFilterExtension)
        answer.path = withEntryExtension(answer.path, ParseFilter(Filter), answer.filterIndex);
    if (answer.accepted) {
        FileName = QDir::cleanPath(QFileInfo(answer.path).absoluteFilePath());
        FileTitle = QFileInfo(FileName).fileName();
        if (answer.filterIndex >= 1) FilterIndex = answer.filterIndex;
    }
    return finish(answer.accepted);
}

bool CommonDialog::ShowOpen() {
    return showFile(/*save=*/false);
}
bool CommonDialog::ShowSave() {
    return showFile(/*save=*/true);
}

bool CommonDialog::ShowColor() {
    ColorDialogAnswer answer;
    if (const ColorDialogDriver driver = colorDriver()) {
        const raster::COLORREF initial = (Flags & cdlCCRGBInit) ? FromQColor(OleToQColor(Color)) : 0;
        answer = driver({initial, CustomColors, Flags});
    } else {
        std::unique_ptr<QColorDialog> dialog(createColorDialog());
        answer.accepted = ShowModal(*dialog, m_owner) == QDialog::Accepted;
        answer.color = FromQColor(dialog->selectedColor());
        for (int i = 0; i < 16; ++i)
            answer.customColors[static_cast<size_t>(i)] = FromQColor(QColorDialog::customColor(i));
    }
    if (answer.accepted) {
        Color = static_cast<std::int32_t>(answer.color & 0xFFFFFFu);
        CustomColors = answer.customColors;
    }
    return finish(answer.accepted);
}

}  // namespace forms
