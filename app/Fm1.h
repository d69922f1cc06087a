// Fm1: the browser window that shows the maker's web pages. One window serves every link: the
// first link creates it (centred on the window that opened it), later links navigate the same
// window while it is open. It is modeless, resizable, with minimise and maximise boxes and its own
// task-bar entry; it has no parent, so it stays open (and keeps the program running) after the
// main window has been closed, until the user closes it. Closing destroys it.
//
// The web view WebBrowser1 is a Qt WebEngine view when the web view module is there (built with
// PELMORA_WEBENGINE; loaded when the first browser window is made) and embedded views are allowed;
// otherwise a panel that shows the address and hands it to the system's browser (replaceable for
// tests).
//
// Also the help menu's link handlers of frmmain (upd_Click, gsf_Click, myemail_Click), in Fm1.cpp.
#pragma once
#include <functional>

#include <QString>
#include <QUrl>
#include <QWidget>

#include "app/Settings.h"

class QLabel;

class Fm1 : public QWidget {
  public:
    // The open browser window, or nullptr when none is open.
    static Fm1* Existing();
    // The open browser window, created (hidden, centred on `owner`) when none is open.
    static Fm1& Instance(QWidget* owner);

    // Navigates the web view to `address`.
    void Navigate(const QString& address);
    // The address of the last navigation, and how many navigations this window has had.
    QString LocationURL() const { return m_address; }
    int NavigationCount() const { return m_navigations; }
    // Whether WebBrowser1 is an embedded web engine view.
    bool HasEmbeddedView() const { return m_embedded; }

    // Layout: the web view at the top-left, 125 twips narrower and 400 twips lower than the
    // window's outer size (never below 0). Laid out again when the window is shown and when the
    // window manager's frame arrives (it changes the outer size but not the client size), so the
    // first layout is already the one for the framed window.
    void Form_Resize();

    QWidget* WebBrowser1 = nullptr;

    // Embedded views are used when built in and allowed (the default); tests may turn them off.
    static void SetEmbeddedViewAllowed(bool allowed);
    // What the panel without an embedded view does with an address (default: QDesktopServices).
    using ExternalOpener = std::function<void(const QUrl&)>;
    static void SetExternalOpener(ExternalOpener opener);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    explicit Fm1(QWidget* owner);
    void BuildWebView();

    QLabel* m_addressLabel = nullptr;  // the fallback panel's address line
    QString m_address;
    int m_navigations = 0;
    bool m_embedded = false;
};

// Shows the browser window (modeless, creating it if needed, centred on `owner`) and navigates it to
// the address of `link`. Nothing is reported when the page cannot be loaded.
void OpenLink(Settings::Link link, QWidget* owner);
