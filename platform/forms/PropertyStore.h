// The property store of custom controls: the design-time settings a host keeps for a control,
// read and written by property name with a default. A value equal to its default is not stored, so a
// store holds only what differs from the defaults. Property names compare without regard to letter
// case (the first spelling written is kept). The store can be saved to and loaded from a file so a
// host can persist its form; a control's property changes reach the host through PropertyChanged.
#pragma once
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include <QString>
#include <QStringList>

namespace forms {

// A stored value: 32-bit integer (colours are stored as their 32-bit integer), boolean, text or real.
using PropertyValue = std::variant<std::int32_t, bool, QString, double>;

// Equality as the store uses it for the default rule: same kind and equal value, except that an
// integer and a real compare by numeric value (5 equals 5.0).
bool SameValue(const PropertyValue& a, const PropertyValue& b);

class PropertyBag {
  public:
    // The stored value of `name`, or `defaultValue` when nothing is stored. A stored value of another
    // kind than the default is converted to the default's kind (numbers to text and back, non-zero
    // to true); one that cannot be converted throws RuntimeError kErrTypeMismatch (13).
    PropertyValue ReadProperty(const QString& name, const PropertyValue& defaultValue) const;
    std::int32_t ReadInt(const QString& name, std::int32_t defaultValue) const;
    bool ReadBool(const QString& name, bool defaultValue) const;
    QString ReadString(const QString& name, const QString& defaultValue) const;
    double ReadDouble(const QString& name, double defaultValue) const;

    // Stores `value` under `name`, or, when it equals `defaultValue`, removes what is stored under it.
    void WriteProperty(const QString& name, const PropertyValue& value, const PropertyValue& defaultValue);

    bool contains(const QString& name) const;
    // Stored names in the order they were first written.
    QStringList names() const;
    void clear();

    // Saves the store as UTF-8 text, one "name<TAB>kind<TAB>value" line per property (tabs, line
    // breaks and backslashes in names and texts escaped). The write is atomic: a failed save leaves an
    // existing file as it was and throws RuntimeError (70 no permission, 76 path not found,
    // 61 disk full, 75 other access errors).
    void save(const QString& path) const;
    // Replaces the content with that of a saved file. A missing file throws 53; a file that is not a
    // saved store throws RuntimeError 13 and leaves the content unchanged.
    void load(const QString& path);

    // The host's notification: called with the property's name whenever the control reports a change.
    void setPropertyChangedHandler(std::function<void(const QString& name)> handler);
    // Called by a control after any of its properties changed; forwards to the host's handler.
    void PropertyChanged(const QString& name) const;

  private:
    struct Entry {
        QString name;
        PropertyValue value;
    };
    int find(const QString& name) const;

    std::vector<Entry> m_entries;  // in first-written order
    std::function<void(const QString&)> m_changed;
};

}  // namespace forms
