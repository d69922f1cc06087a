// frmRecover: the list of kept drawings and its three buttons.
#include "document/frmRecover.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/DocumentState.h"

namespace {
// Shows the kept drawings as a list and lets the user recover one, delete some or leave them. Fill
// creates one row per entry in the order of m_entries, so a row number is also an index into that
// vector, and Selected turns the current row into a checked index for the buttons. Deleting
// changes the caller's own vector and refills the list. Recovering only records the index and
// accepts; the caller reads Chosen and does the actual work.
constexpr int kThumb = recovery::kThumbnailSide;

// Every icon gets the same square size, so the rows line up. The image is centred without scaling;
// a null one leaves the plain grey square.
QIcon thumbnailIcon(const QImage& image) {
    QPixmap square(kThumb, kThumb);
    square.fill(Qt::lightGray);
    if (!image.isNull()) {
        // The painter lives only in this block, because it must have finished with the pixmap
        // before the icon is made from it.
        QPainter p(&square);
        p.drawImage((kThumb - image.width()) / 2, (kThumb - image.height()) / 2, image);
    }
    return QIcon(square);
}
}  // namespace

// The vector is held by reference: it must outlive the window, and the caller sees deletions in
// it.
frmRecover::frmRecover(std::vector<recovery::Entry>& entries, QWidget* parent)
    : QDialog(parent), m_entries(entries) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("恢复未保存的绘画"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("上次没有正常关闭时,以下绘画尚未保存:"), this));
    lstCopies = new QListWidget(this);
    lstCopies->setIconSize(QSize(kThumb, kThumb));
    // Leaves room for about three rows of thumbnails.
    lstCopies->setMinimumSize(520, 3 * (kThumb + 8));
    layout->addWidget(lstCopies);
    auto* buttons = new QHBoxLayout;
    cmdRecover = new QPushButton(QStringLiteral("恢复"), this);
    cmdDelete = new QPushButton(QStringLiteral("删除"), this);
    cmdLater = new QPushButton(QStringLiteral("以后再说"), this);
    cmdRecover->setDefault(true);
    buttons->addStretch();
    for (QPushButton* b : {cmdRecover, cmdDelete, cmdLater}) buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(cmdRecover, &QPushButton::clicked, this, [this] { cmdRecover_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdLater, &QPushButton::clicked, this, [this] { cmdLater_Click(); });
    connect(lstCopies, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
    Fill();
}

// An untitled 500 x 400 drawing gives three lines: local time, size and the untitled name. The
// size line is left out unless both sides are positive, and a damaged copy gets a further line
// with its problem.
QString frmRecover::EntryText(const recovery::Entry& entry) {
    const recovery::Description& d = entry.description;
    QString text = d.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (d.width > 0 && d.height > 0) text += QStringLiteral("\n%1 x %2 像素").arg(d.width).arg(d.height);
    text += QLatin1Char('\n') + (d.untitled ? DocumentState::kUntitledName : d.name);
    if (entry.damaged) text += QStringLiteral("\n已损坏:") + entry.problem;
    return text;
}

void frmRecover::Fill() {
    lstCopies->clear();
    for (const recovery::Entry& entry : m_entries)
        lstCopies->addItem(new QListWidgetItem(thumbnailIcon(entry.thumbnail), EntryText(entry)));
    if (!m_entries.empty()) lstCopies->setCurrentRow(0);
    // Called directly as well, because an empty list may send no row change and the buttons must
    // still be disabled.
    SelectionChanged();
}

int frmRecover::Selected() const {
    const int row = lstCopies->currentRow();
    // The range check matters during a deletion, when the entry is gone but its row is not: with
    // three entries and row 2 deleted, row 2 is no longer below the size 2, so the result is -1.
    return row >= 0 && row < static_cast<int>(m_entries.size()) ? row : -1;
}

void frmRecover::SelectionChanged() {
    const int row = Selected();
    cmdRecover->setEnabled(row >= 0 && !m_entries[row].damaged);
    cmdDelete->setEnabled(row >= 0);
}

void frmRecover::cmdRecover_Click() {
    const int row = Selected();
    // Checked again although the button is disabled in these cases, since this method is public.
    if (row < 0 || m_entries[row].damaged) return;
    m_chosen = row;
    accept();
}

void frmRecover::cmdDelete_Click() {
    const int row = Selected();
    if (row < 0) return;
    // The files go first, while the entry that describes them still exists; erasing it then shifts
    // later entries down, which is why Fill rebuilds all rows.
    recovery::RemoveEntry(m_entries[row]);
    m_entries.erase(m_entries.begin() + row);
    Fill();
    // With nothing left to choose the window closes as rejected, and Chosen stays -1.
    if (m_entries.empty()) reject();
}

void frmRecover::cmdLater_Click() {
    reject();
}
