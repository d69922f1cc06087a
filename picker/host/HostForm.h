// The host form of zandrel-host: places a control created by its ProgID (through the registry,
// never by linking) beside a few standard controls, logs the control's events, sets and reads its
// properties through dispatch, and saves and reloads its persisted properties in a file.
#pragma once
#include <QListWidget>
#include <QWidget>
#include <map>
#include <memory>
#include <string>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/ControlWidget.h"
#include "platform/com/PropertyBag.h"

class HostForm final : public QWidget {
    Q_OBJECT
  public:
    HostForm(std::string progId, QString propertiesFile);
    ~HostForm() override;

    // Creates and places the control; false (and the reason logged) when it cannot be created.
    bool createControl();
    // Writes one line to the event log and to standard output.
    void log(const QString& line);

    void setColor(std::int32_t color);
    void setText(const QString& text);
    void makeFlat();
    void logProperties();
    bool saveProperties();
    bool reloadProperties();
    // Opens the control's drop-down as a user would (its combo box's list button).
    void openDropDown();
    QWidget* controlWidget() const { return m_widget; }
    void releaseControl();

  private:
    void call(const std::function<void()>& step);

    std::string m_progId;
    QString m_propertiesFile;
    com::ComPtr<com::IDispatch> m_control;
    com::ComPtr<com::EventSink> m_sink;
    std::uint32_t m_cookie = 0;
    com::ComPtr<com::EventSink> m_notifySink;
    std::uint32_t m_notifyCookie = 0;
    std::map<com::DISPID, QString> m_propertyNames;
    com::IID m_eventIid{};
    QWidget* m_widget = nullptr;
    QListWidget* m_log = nullptr;
};
