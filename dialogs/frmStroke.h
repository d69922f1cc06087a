// frmStroke: the border dialog, asking for the border's colour and width.
//
// Opens with a black swatch and the width "1". A click on the swatch opens the colour chooser
// (CD2); a chosen colour becomes the swatch's, a cancelled or failed chooser changes and shows
// nothing. When the width field loses the focus and its leading number is exactly 0 (an empty
// field and text without a number included), its text becomes "1"; negative numbers stay.
// OK (also Enter) sets BorderColor to the swatch colour, BorderWidth to the field's leading number
// rounded half to even (a number beyond the 32-bit range is clamped to its nearest end, which
// draws the same border), DialogResult = 1, and closes. Cancel (also Escape) sets DialogResult = 2;
// the close box leaves it as it was. The dialog is meant to be created fresh for each opening.
#pragma once
#include <QDialog>
#include <cstdint>

#include "platform/forms/CommonDialog.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class frmStroke : public QDialog {
  public:
    explicit frmStroke(QWidget* parent = nullptr);

    void Form_Load();
    void pColor_Click();
    void txtWidth_LostFocus();
    void cmdok_Click();
    void cmdCancel_Click();

    // The swatch's colour, 0x00BBGGRR.
    std::int32_t pColorBackColor() const { return m_color; }

    QLabel* lblColor = nullptr;
    QLabel* pColor = nullptr;  // the swatch; clicks on it open the chooser
    QLabel* Label1 = nullptr;
    QLineEdit* txtWidth = nullptr;
    QPushButton* cmdok = nullptr;
    QPushButton* cmdCancel = nullptr;
    forms::CommonDialog CD2{this};

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void SetSwatch(std::int32_t color);

    std::int32_t m_color = 0;
};
