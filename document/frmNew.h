// frmNew: the new-canvas dialog "欢迎". It collects the size and background colour of a new
// canvas and hands them over through Globals::CanvasWidth, CanvasHeight, CanvasBackColor and
// DialogResult (1 = confirmed); the opener rebuilds the canvas. Client area 564 x 225, centred on
// the screen, no minimise or maximise box. Each time it opens it starts from "500", "400", "白色".
//
// A width or height above kMaxCanvasSide (app/CanvasLimits.h), or a canvas that cannot be
// allocated, gets the same "Ne1" error window as a size of zero.
//
// The dialog is handed the two palette colours as functions, read when OK is pressed.
#pragma once
#include <cstdint>
#include <functional>

#include <QDialog>
#include <QString>

#include "app/CanvasLimits.h"
#include "platform/forms/PictureBox.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ClickImage;

// Whether the dialog accepts a canvas of w x h pixels: each side 1..kMaxCanvasSide.
bool CanvasSizeAllowed(std::int64_t w, std::int64_t h);
// Whether a picture of w x h pixels may become the canvas (an opened picture, a grip drag): at most
// kMaxCanvasSide^2 pixels in all and each side 1..kMaxPictureSide, so a long, narrow picture opens.
constexpr int kMaxPictureSide = 1 << 20;
bool CanvasPixelsAllowed(std::int64_t w, std::int64_t h);

// The whole-number reading of a size field: the leading number of the text, rounded half to
// even. A value that does not fit a 32-bit integer reads as 0 (and so is refused).
std::int32_t ReadSizeField(const QString& text);

// The Ne1 error window's texts.
inline const QString kNe1Code = QStringLiteral("Ne1");
inline const QString kNe1Reason = QStringLiteral("图片的像素值必须大于零的阿拉伯数字!");

class frmNew : public QDialog {
  public:
    using ColorSource = std::function<forms::OleColor()>;
    frmNew(ColorSource paletteColor1, ColorSource paletteColor2, QWidget* parent = nullptr);

    void Form_Load();
    void cmdOK_Click();
    void CmdCancel_Click();
    void Image1_Click();  // the banner: opens the web-log post, closes as cancelled
    void Label1_Click();  // the promotional line: opens the download page, closes as cancelled

    ClickImage* Image1 = nullptr;
    QLabel* lblWidth = nullptr;
    QLineEdit* txtWidth = nullptr;
    QLabel* lblHeight = nullptr;
    QLineEdit* txtHeight = nullptr;
    QLabel* lblImagebk = nullptr;
    QComboBox* cboColor = nullptr;
    ClickImage* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  private:
    forms::OleColor SelectedColor() const;
    void OpenPageAndClose(int link);

    ColorSource m_color1;
    ColorSource m_color2;
};
