// The fixed dialog window and the thin-bordered preview box of the parameter dialogs.
#include "dialogs/DialogFrame.h"

#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QPixmap>

#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureBoxWidget.h"

namespace dialogs {

void SetUpFixedDialog(QDialog& dialog, const QString& caption, int innerWidth, int innerHeight) {
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint);
    dialog.setWindowTitle(caption);
    // A null QIcon would fall back to the application's icon; a transparent one shows nothing.
    QPixmap none(16, 16);
    none.fill(Qt::transparent);
    dialog.setWindowIcon(QIcon(none));
    dialog.setFixedSize(innerWidth, innerHeight);
}

forms::PictureBoxWidget* PlaceFramedBox(forms::PictureBox& box, QWidget* parent, int x, int y) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    frame->setGeometry(x - 1, y - 1, box.Width() + 2, box.Height() + 2);
    auto* view = new forms::PictureBoxWidget(box, frame);
    view->move(1, 1);
    // A preview only shows: with the focus it would take Enter and Escape from the dialog's buttons.
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

}  // namespace dialogs
