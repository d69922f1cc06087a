// ColorPick: the colour-picker control. It looks like a combo box whose background is the chosen
// colour and whose text is drawn in the inverse colour; opening it shows the shared drop-down panel
// frmDown under it instead of a list. Choosing a colour there sets Color and raises Click.
//
// Properties (the host's names): Color (OLE colour, the combo's back colour), Text (only this
// property changes the combo's text: typing and pasting are undone), Enabled. Events, in this
// order: DropDown (the panel is about to open), Click (a colour was chosen). Persisted properties
// "Color" (default white), "Text" (default empty), "Enabled" (default True), read and written in
// that order; a new instance keeps the designed look (white, window text, empty, enabled). Every
// property write notifies the host (PropertyChanged).
#pragma once
#include <QComboBox>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "picker/cControlFlater.h"
#include "platform/com/PropertyBag.h"

namespace zandrel {

// The constituent combo box: editable, empty list, Tahoma 8.25 pt; BackColor and ForeColor are OLE
// colours. Opening it raises DropDownRequested instead of showing its (empty) list.
class CoBCombo final : public QComboBox {
    Q_OBJECT
  public:
    explicit CoBCombo(QWidget* parent);
    std::int32_t BackColor() const { return m_backColor; }
    std::int32_t ForeColor() const { return m_foreColor; }
    void SetBackColor(std::int32_t oleColor);
    void SetForeColor(std::int32_t oleColor);
    void showPopup() override;

  signals:
    void DropDownRequested();

  private:
    void applyPalette();
    std::int32_t m_backColor = 0xFFFFFF;
    std::int32_t m_foreColor = static_cast<std::int32_t>(0x80000008u);  // window text
};

// Where the panel goes for a combo whose window rectangle (screen pixels) is `combo`: its left and
// top are taken in screen twips (left edge, lower edge) and placed through the screen's factors.
QPoint PanelTopLeft(const subclass::RECT& combo, float twipsPerPixelX, float twipsPerPixelY);

class ColorPick final : public QWidget {
    Q_OBJECT
  public:
    explicit ColorPick(QWidget* parent = nullptr);
    ~ColorPick() override;

    std::int32_t Color() const;
    // Back colour = c; text colour = the inverse (255 - r, 255 - g, 255 - b) of SplitRGB(c), each
    // component capped at 255; each step carries on past a failure of the one before.
    void SetColor(std::int32_t c);
    QString Text() const;
    void SetText(const QString& str);
    bool Enabled() const;
    void SetEnabled(bool ena);
    // Attaches a flattener to every eligible constituent control (only CoB). Flaters has room for
    // one entry more than there are constituent controls; a call that would need another entry
    // attaches nothing more. Errors of Attach reach the caller.
    void MakeMeFlat();

    void ReadProperties(com::IPropertyBag* bag);
    void WriteProperties(com::IPropertyBag* bag) const;

    // The owner let go of the control: it disappears at once (hidden, its panel closed if open),
    // raises nothing more, and deletes itself from the event loop once its own handlers that are
    // still running (a drop-down waiting in the panel's modal loop, say) have returned.
    void Dispose();
    bool Disposed() const { return m_disposed; }
    // How many ColorPick widgets exist (a disposed one lives on until the event loop deletes it).
    static int AliveCount();

    CoBCombo* CoB = nullptr;
    QString StoredText;
    std::vector<com::ComPtr<cControlFlater>> Flaters;
    std::int16_t FlaterCount = 0;

  signals:
    void DropDown();
    void Click();
    // Every write of Color, Text or Enabled notifies the host with the property's name.
    void PropertyChanged(const QString& name);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Marks one of the control's own handlers as running, so that a Dispose during it waits.
    class Busy {
      public:
        explicit Busy(ColorPick* p) : m_pick(p) { ++p->m_busy; }
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

      private:
        ColorPick* m_pick;
    };
    void setInverseColor(std::int32_t c);
    void CoB_DropDown();
    void CoB_Change();
    void UserControl_ExitFocus(QWidget* now);
    void UserControl_Resize();

    int m_busy = 0;
    bool m_disposed = false;
    bool m_panelOpen = false;  // this control's drop-down is waiting in the panel's modal loop
};

}  // namespace zandrel
