// The property store of custom controls: the default rule, conversions on reading, the file form.
#include "platform/forms/PropertyStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

#include "platform/forms/NumericReading.h"
#include "platform/forms/RuntimeError.h"

namespace forms {
namespace {

// Keeps named, typed values in a list and turns them into a line-based text file and back. Writing
// compares a value with its default and drops the entry when they match; reading looks the name up
// and converts what it finds to the kind of the default. Saving and loading mirror each other: one
// letter gives the kind, and escaping keeps tabs and line breaks out of the fields, so lines and
// columns can be split before anything is decoded. Lookup, reading and writing rest on names being
// unique apart from letter case.
const QByteArray kHeader = "pelmora-properties 1";

// A boolean does not count as a number here, so SameValue holds True and -1 to be different and
// stores one written against the other as default.
bool isNumber(const PropertyValue& v) {
    return std::holds_alternative<std::int32_t>(v) || std::holds_alternative<double>(v);
}
double numberOf(const PropertyValue& v) {
    // Any kind but the two numeric ones makes std::get throw std::bad_variant_access, so callers
    // test isNumber first.
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    return std::get<double>(v);
}

// The runtime's True is -1.
double toDouble(const PropertyValue& v) {
    if (isNumber(v)) return numberOf(v);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? -1.0 : 0.0;
    const QString& s = std::get<QString>(v);
    // These words are what toText writes for booleans, so they are matched before the text is read
    // as a number: "true" gives -1.0.
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return -1.0;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return 0.0;
    return CDbl(s.toStdString());
}

QString toText(const PropertyValue& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? QStringLiteral("True") : QStringLiteral("False");
    if (const auto* i = std::get_if<std::int32_t>(&v)) return QString::number(*i);
    // 17 significant digits bring every finite double back exactly when read again; 0.1 is written
    // as 0.10000000000000001.
    return QString::number(std::get<double>(v), 'g', 17);
}

// `v` converted to the kind of `like`.
PropertyValue convertLike(const PropertyValue& v, const PropertyValue& like) {
    // Past this line the kinds differ, and all but text go through double: a stored 5 read with a
    // boolean default gives true, a stored True read with a real default gives -1.0.
    if (v.index() == like.index()) return v;
    if (std::holds_alternative<QString>(like)) return toText(v);
    const double d = toDouble(v);
    if (std::holds_alternative<bool>(like)) return d != 0.0;
    if (std::holds_alternative<double>(like)) return d;
    return CLng(d);
}

// Each character is handled once, so the backslashes added here are never escaped again. unescape
// must know every sequence written here.
QString escape(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

bool unescape(const QString& s, QString* out) {
    out->clear();
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QLatin1Char('\\')) {
            *out += s[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none
        // and makes the text malformed, as does an unknown letter.
        if (++i >= s.size()) return false;
        const QChar c = s[i];
        if (c == QLatin1Char('\\'))
            *out += QLatin1Char('\\');
        else if (c == QLatin1Char('t'))
            *out += QLatin1Char('\t');
        else if (c == QLatin1Char('n'))
            *out += QLatin1Char('\n');
        else if (c == QLatin1Char('r'))
            *out += QLatin1Char('\r');
        else
            return false;
    }
    return true;
}

// The letters written to `kind` are the ones decodeValue accepts; a new kind needs both.
QString encodeValue(const PropertyValue& v, char* kind) {
    if (std::holds_alternative<std::int32_t>(v))
        *kind = 'i';
    else if (std::holds_alternative<bool>(v))
        *kind = 'b';
    else if (std::holds_alternative<double>(v))
        *kind = 'd';
    else
        *kind = 's';
    return escape(toText(v));
}

// On false `*out` may already have been overwritten, so the caller must discard it. An integer
// beyond 32 bits, such as 3000000000, is refused, and booleans must match in letter case.
bool decodeValue(char kind, const QString& text, PropertyValue* out) {
    bool ok = true;
    if (kind == 'i')
        *out = static_cast<std::int32_t>(text.toInt(&ok));
    else if (kind == 'd')
        *out = text.toDouble(&ok);  // QString::toDouble always reads the C locale
    else if (kind == 'b') {
        ok = text == QLatin1String("True") || text == QLatin1String("False");
        *out = text == QLatin1String("True");
    } else if (kind == 's') {
        QString s;
        ok = unescape(text, &s);
        *out = s;
    } else {
        ok = false;
    }
    return ok;
}

[[noreturn]] void raiseWriteError(const QString& path, const QSaveFile& file) {
    const QFileInfo info(path);
    const std::string where = path.toStdString();
    // Tested first because a folder that does not exist is not writable either and would be
    // reported as 70 instead of 76.
    if (!info.absoluteDir().exists())
        throw RuntimeError(kErrPathNotFound, StandardDescription(kErrPathNotFound), where);
    if (file.error() == QFileDevice::ResourceError)
        throw RuntimeError(kErrDiskFull, StandardDescription(kErrDiskFull), where);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable() || (info.exists() && !info.isWritable()))
        throw RuntimeError(kErrPermissionDenied, StandardDescription(kErrPermissionDenied), where);
    throw RuntimeError(kErrPathFileAccess, StandardDescription(kErrPathFileAccess), where);
}

}  // namespace

bool SameValue(const PropertyValue& a, const PropertyValue& b) {
    if (isNumber(a) && isNumber(b)) return numberOf(a) == numberOf(b);
    return a == b;
}

// A linear search that returns -1 when nothing matches. The index holds only until the entries
// change.
int PropertyBag::find(const QString& name) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

PropertyValue PropertyBag::ReadProperty(const QString& name, const PropertyValue& defaultValue) const {
    const int i = find(name);
    if (i < 0) return defaultValue;
    // The result has the default's kind, which is what lets ReadInt, ReadBool, ReadString and
    // ReadDouble use std::get without a check.
    return convertLike(m_entries[static_cast<size_t>(i)].value, defaultValue);
}

std::int32_t PropertyBag::ReadInt(const QString& name, std::int32_t defaultValue) const {
    return std::get<std::int32_t>(ReadProperty(name, defaultValue));
}
bool PropertyBag::ReadBool(const QString& name, bool defaultValue) const {
    return std::get<bool>(ReadProperty(name, defaultValue));
}
QString PropertyBag::ReadString(const QString& name, const QString& defaultValue) const {
    return std::get<QString>(ReadProperty(name, defaultValue));
}
double PropertyBag::ReadDouble(const QString& name, double defaultValue) const {
    return std::get<double>(ReadProperty(name, defaultValue));
}

void PropertyBag::WriteProperty(const QString& name, const PropertyValue& value,
                                const PropertyValue& defaultValue) {
    const int i = find(name);
    // The old entry has to go, or later reads would return it instead of the default. A name
    // removed here and written again goes to the end of the order.
    if (SameValue(value, defaultValue)) {
        if (i >= 0) m_entries.erase(m_entries.begin() + i);
        return;
    }
    if (i >= 0)
        m_entries[static_cast<size_t>(i)].value = value;
    else
        m_entries.push_back({name, value});
}

bool PropertyBag::contains(const QString& name) const {
    return find(name) >= 0;
}

QStringList PropertyBag::names() const {
    QStringList out;
    for (const Entry& e : m_entries) out.append(e.name);
    return out;
}

void PropertyBag::clear() {
    m_entries.clear();
}

void PropertyBag::save(const QString& path) const {
    QByteArray text = kHeader + '\n';
    for (const Entry& e : m_entries) {
        char kind = 's';
        const QString value = encodeValue(e.value, &kind);
        text += escape(e.name).toUtf8() + '\t' + kind + '\t' + value.toUtf8() + '\n';
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) raiseWriteError(path, file);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so leaving by
    // an exception before that keeps the old file.
    if (file.write(text) != text.size() || !file.commit()) raiseWriteError(path, file);
}

void PropertyBag::load(const QString& path) {
    QFile file(path);
    if (!file.exists())
        throw RuntimeError(kErrFileNotFound, StandardDescription(kErrFileNotFound), path.toStdString());
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(kErrPermissionDenied, StandardDescription(kErrPermissionDenied),
                           path.toStdString());
    const QList<QByteArray> lines = file.readAll().split('\n');
    const auto bad = [&] {
        throw RuntimeError(kErrTypeMismatch, StandardDescription(kErrTypeMismatch), path.toStdString());
    };
    if (lines.isEmpty() || lines[0].trimmed() != kHeader) bad();
    // Entries are gathered here and moved into the store only after the last line has passed, so a
    // malformed line leaves the store as it was.
    std::vector<Entry> entries;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r')) line.chop(1);  // a file that passed through a CRLF editor
        // The line break that ends the last entry yields one empty piece after the split.
        if (line.isEmpty()) continue;
        const QStringList parts = QString::fromUtf8(line).split(QLatin1Char('\t'));
        QString name;
        PropertyValue value;
        // The order matters: the part count is checked before the parts are indexed. An empty text
        // still gives three parts, since the tab before it is there.
        if (parts.size() != 3 || parts[1].size() != 1 || !unescape(parts[0], &name) || name.isEmpty() ||
            !decodeValue(parts[1][0].toLatin1(), parts[2], &value))
            bad();
        // A name given twice keeps its last value, as a second write would.
        auto same = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        // The first spelling and position stay: "Width" with 10, then "WIDTH" with 20, gives one
        // entry "Width" with 20.
        if (same != entries.end())
            same->value = value;
        else
            entries.push_back({name, value});
    }
    m_entries = std::move(entries);
}

void PropertyBag::setPropertyChangedHandler(std::function<void(const QString&)> handler) {
    m_changed = std::move(handler);
}

void PropertyBag::PropertyChanged(const QString& name) const {
    // Calling an empty std::function would throw, so without a handler the report is dropped.
    // WriteProperty does not call this; the control reports changes itself.
    if (m_changed) m_changed(name);
}

}  // namespace forms
