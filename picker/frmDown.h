// frmDown: the colour picker's drop-down panel, one shared instance created on first use. A tool
// window without caption, framed by a thin (kFrameWidth pixels) raised edge around 145 x 98 pixels
// of client area at 15 twips a pixel (the widget `client`, which holds the controls, so their
// geometry is in client coordinates): the current colour bar, 16 swatches in two rows,
// "Customs..." (the colour dialog) and "Cancal". The window's position is its outer corner.
//
// A swatch sets Value to its colour and unloads the panel; "Cancal", Escape and the window's close
// command set Value to -1 and unload it; "Customs..." with the dialog confirmed sets Value to the
// chosen colour and only hides the panel (it stays loaded and the next opening shows it again),
// with the dialog cancelled it leaves the panel open and Value unchanged. Value survives unloading.
#pragma once
#include <QDialog>
#include <QPushButton>
#include <array>
#include <cstdint>

#include "platform/forms/CommonDialog.h"

namespace zandrel {

// A command button in graphical style: filled with its back colour (an OLE colour), no caption.
class ColorButton final : public QPushButton {
    Q_OBJECT
  public:
    explicit ColorButton(QWidget* parent) : QPushButton(parent) {}
    std::int32_t BackColor() const { return m_backColor; }
    void SetBackColor(std::int32_t oleColor);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::int32_t m_backColor = static_cast<std::int32_t>(0x8000000Fu);
};

class frmDown final : public QDialog {
    Q_OBJECT
  public:
    // The loaded panel, loading it when `load` is set and it is not loaded; nullptr otherwise.
    static frmDown* Instance(bool load);
    static bool Loaded() { return Instance(false) != nullptr; }
    // Unloads the panel (hides it and frees it; while a modal loop runs on it, once that returns).
    static void Unload();
    // How many times the panel was loaded in this run, and how many panel objects exist (an
    // unloaded panel lives on until the modal loop that showed it has returned).
    static int LoadCount();
    static int AliveCount();
    // Shows the panel modally with no owner form and returns once it is hidden or unloaded.
    void ShowModalPanel();

    // The result of the last drop-down: a colour, or -1 for no change.
    static std::int32_t Value;

    static constexpr int kFrameWidth = 3;
    QWidget* client = nullptr;
    ColorButton* picCurrent = nullptr;
    std::array<ColorButton*, 16> picColor{};
    QPushButton* cmdCustom = nullptr;
    QPushButton* cmdCancel = nullptr;
    forms::CommonDialog cd1;

    void picColor_Click(int Index);
    void cmdCancel_Click();
    void cmdCustom_Click();

  protected:
    void reject() override;  // Escape
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    frmDown();
    ~frmDown() override;
    void Form_Load();
};

// The 16 swatch colours (0x00BBGGRR), upper row 0 to 7, lower row 8 to 15.
extern const std::array<std::int32_t, 16> kSwatchColors;

}  // namespace zandrel
