// save: the close-confirmation window ("Vantoro提醒您确认"), opened by the main window's closing
// check for an untitled, modified document. Two ways out, each ending the program at once:
//   "保存" (the default button, Enter): the window's own save dialog (title "Save", the filter
//     kSaveConfirmFilter, a remembered folder of this window that starts empty, asking before it
//     replaces a file); the canvas image is written as a Windows bitmap under exactly the chosen
//     name, then the program ends. A failed write shows the error window owned by this window,
//     and this window stays. Cancelling the file dialog also leaves this window open: the user
//     asked to save, so nothing is thrown away.
//   the slider HScroll1 (0..3) released at 3: the canvas image goes to the draft file
//     (Settings::DraftFile, its folder created when missing, written atomically so a failed write
//     keeps an earlier draft), then the program ends; a failed draft is not reported. Released
//     anywhere else (or moved by an arrow or a click in the trough) it slides back step by step
//     to 0 and nothing else happens.
// The close box closes the window without saving and without a draft; the main window then
// finishes closing. Escape does nothing (the window has no cancel button).
//
// Loading sounds one beep; Image2 at the slider's right end shows and hides at every tick of
// Timer1 (2000 ms). Ending the program goes through ProgramEnd::End(0) after this window has been
// closed with result Accepted; the close box leaves result Rejected.
#pragma once
#include <QDialog>
#include <QString>

#include "platform/forms/Timer.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollBar;
class QShowEvent;
namespace forms {
class CommonDialog;
class PictureBox;
}  // namespace forms

// The save dialog's filter: the open and save-as filter with the program's own format as *.qrlx.
extern const QString kSaveConfirmFilter;
extern const QString kSaveConfirmTitle;  // "Save"

class save : public QDialog {
  public:
    // `canvas` (the document) and `CD1` (the main window's common dialog) must outlive the window.
    save(forms::PictureBox& canvas, forms::CommonDialog& CD1, QWidget* parent = nullptr);

    void Form_Load();
    void Timer1_Timer();
    void Command1_Click();
    void HScroll1_Change();
    // The file dialog of this window: as the main window's ShowFileDialog, but starting in
    // LastFolder of this window. The chosen full path (LastFolder moves to its folder), or "" when
    // cancelled or failed.
    QString ShowFileDialog(bool OpenFlag, const QString& Filter, const QString& Title);

    static constexpr int kSliderMax = 3;

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLabel* Image2 = nullptr;
    forms::Timer Timer1;
    QString LastFolder;  // the folder the save dialog starts in; empty at first

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Closes this window (result Accepted) and ends the program.
    void EndProgram();
    void WriteDraft();

    forms::PictureBox& m_canvas;
    forms::CommonDialog& m_cd;
};
