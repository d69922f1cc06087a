// frmText: the text settings dialog of the text tool ("文字"): the text, the font, the size in points
// and one of eight font styles, with a preview of a fixed sample in the chosen font.
//
// The dialog keeps nothing of its own. It is built afresh for every opening (the opener creates it,
// shows it through forms::ShowModal and destroys it when it closes); the constructor fills the
// lists and selects the entries of the program-wide values Globals::TextFontName, TextFontSize,
// TextString and TextFontStyle. OK stores the four values, sets Globals::DialogResult to 1 and
// closes; Cancel sets DialogResult to 2 and closes; the close box closes and leaves DialogResult
// and the four values as they were. Escape does nothing (no button of the dialog is bound to it).
//
// Geometry is in pixels of the client area (509 x 267), origin top-left.
#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

#include "platform/forms/PictureBox.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace forms {
class PictureBoxWidget;
}

// One entry of the style list: its text and the font attributes it gives the preview.
struct TextStyleEntry {
    const char* text;  // UTF-8
    bool bold;
    bool italic;
    bool underline;
};
// The style list of cboStyle, by index (the value kept in Globals::TextFontStyle).
extern const std::array<TextStyleEntry, 8> kTextStyles;

// The index of the first entry of `list` equal to `text` when both are compared in lower case;
// 0 when the text is empty or no entry matches.
std::int16_t FindListIndex(const QComboBox* list, const QString& text);

class frmText : public QDialog {
  public:
    // The sample the preview shows (not the typed text).
    static constexpr const char* kSample = "Vantoro";

    // Builds the dialog as a child window of `owner` (centred on it, no task-bar entry) and runs
    // Form_Load.
    explicit frmText(QWidget* owner = nullptr);

    void Form_Load();
    // Gives the keyboard focus to txtText; runs whenever the dialog becomes the active window.
    void Form_Activate();
    // The three lists redraw the preview when their selection changes (also from Form_Load).
    void cboFont_Click();
    void cboSize_Click();
    void cboStyle_Click();
    // A character typed into txtText; 13 (Enter) confirms the dialog and is consumed (KeyAscii 0).
    void txtText_KeyPress(int& KeyAscii);
    void cmdOK_Click();
    void CmdCancel_Click();

    QComboBox* cboFont = nullptr;
    QComboBox* cboSize = nullptr;
    QComboBox* cboStyle = nullptr;
    QPlainTextEdit* txtText = nullptr;
    // The preview box: window colours, a sunken border, 91 x 156 outside (87 x 152 inside).
    forms::PictureBox pPreview;
    forms::PictureBoxWidget* pPreviewView = nullptr;
    QLabel* picHint = nullptr;  // the small picture beside the hint line
    QLabel* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The text box's text as the user typed it (line breaks as "\n", no other character changed).
    QString TypedText() const;

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void BuildControls();
    void FillLists();
    void ShowPreview();
};
