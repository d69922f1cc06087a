// The status bar control: a row of panels along the bottom of a window. Panels are numbered from 1.
// A text panel shows its Text; the keyboard panels show fixed texts ("CAPS", "NUM", "Ins", "SCRL"),
// drawn enabled while the key state is on and greyed while it is off; the date and time panels show
// the current date and time in the Chinese short formats (2026/12/22, 07:16) and are kept current by a
// one-second timer. Lock-key states are read from the X server's keyboard indicators where the
// program runs on X11; elsewhere (and before the first key event) they are tracked from the keys seen.
// The Insert state starts on and toggles on every Insert key press the application receives.
#pragma once
#include <functional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace forms {

// The runtime's panel styles.
enum class PanelStyle { Text = 0, Caps = 1, Num = 2, Ins = 3, Scroll = 4, Time = 5, Date = 6 };
// How a panel takes its width: fixed (its Width), Spring (shares the width left over by the others),
// Contents (the width of its text plus the bevel, at least MinWidth).
enum class PanelAutoSize { None = 0, Spring = 1, Contents = 2 };

struct KeyStates {
    bool caps = false;
    bool num = false;
    bool scroll = false;
    bool insert = true;
};

class StatusBar : public QWidget {
    Q_OBJECT
  public:
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    // Appends a panel and returns its 1-based index. `width` and `minWidth` are pixels.
    int addPanel(PanelStyle style, PanelAutoSize autoSize = PanelAutoSize::None, int width = 96,
                 int minWidth = 10);
    int panelCount() const { return static_cast<int>(m_panels.size()); }

    // Per-panel properties; an index outside 1..panelCount() throws RuntimeError 35600 ("索引超出范围").
    // setText repaints the bar and, for a Contents panel, relays out the panels.
    void setText(int index, const QString& text);
    QString text(int index) const;  // the Text property as last set (empty for the fixed kinds)
    // What the panel shows now: Text for a text panel, the fixed text or the date/time for the others.
    QString displayText(int index) const;
    // False for a keyboard panel whose key state is off (drawn greyed); true for every other panel.
    bool isEnabled(int index) const;
    PanelStyle style(int index) const;
    // The panel's rectangle in widget pixels (right and bottom exclusive), after the current layout.
    QRect panelRect(int index) const;

    KeyStates keyStates() const { return m_keys; }
    // Test seams: where the lock states and the clock come from (empty: the real sources).
    void setKeyStateSource(std::function<KeyStates()> source);
    void setClock(std::function<QDateTime()> clock);
    // Re-reads key states and the clock and repaints what changed (the timer and key events call it).
    void refreshState();

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Panel {
        PanelStyle style;
        PanelAutoSize autoSize;
        int width;
        int minWidth;
        QString text;
        QRect rect;
    };
    const Panel& panel(int index) const;
    void relayout();
    KeyStates readKeyStates() const;

    std::vector<Panel> m_panels;
    KeyStates m_keys;
    KeyStates m_tracked;  // states followed from key events (the fallback source)
    std::function<KeyStates()> m_keySource;
    std::function<QDateTime()> m_clock;
    QTimer m_tick;
};

}  // namespace forms
