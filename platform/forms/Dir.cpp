// Folder listing with case-insensitive wildcards, in the folder's own order.
#include "platform/forms/Dir.h"

#include <QDir>

namespace forms {
namespace {

// The direct comparison settles equal characters first; otherwise both sides are case folded, one
// QChar at a time.
bool sameLetter(QChar a, QChar b) {
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

struct Listing {
    QStringList names;
    qsizetype next = 0;
};

// One listing serves the whole process and outlives each call, which is how Dir() finds where the
// previous call stopped.
Listing& currentListing() {
    static Listing listing;
    return listing;
}

}  // namespace

bool WildcardMatch(const QString& pattern, const QString& name) {
    if (pattern == QLatin1String("*.*")) return true;
    // Greedy matching with one backtrack point: the last "*" seen and where it started to match.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, so a "*" that occurs in the name
        // itself cannot use up the wildcard.
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // With "*ab" and "aab", the first try fails at the second "a"; the star then takes the
            // first "a" and "ab" matches the rest.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
    // The name is used up here, so anything left in the pattern other than stars means no match.
    return p == pattern.size();
}

QStringList DirList(const QString& folder, const QString& pattern) {
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // QDir::Files without QDir::Hidden leaves out hidden files; Unsorted keeps the folder's order.
    const QStringList all = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList matching;
    for (const QString& name : all)
        if (WildcardMatch(pattern, name)) matching.append(name);
    return matching;
}

QString Dir(const QString& pathPattern) {
    QString path = pathPattern;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The separator stays in the folder part, so "/a.bmp" looks in "/" and not in the current
    // folder, which an empty folder stands for.
    QString folder = slash >= 0 ? path.left(slash + 1) : QString();
    QString pattern = slash >= 0 ? path.mid(slash + 1) : path;
    if (pattern.isEmpty()) pattern = QStringLiteral("*");
    Listing& listing = currentListing();
    // This replaces a listing still in progress, so a loop over Dir() must not start another one
    // inside its body.
    listing.names = DirList(folder, pattern);
    listing.next = 0;
    return Dir();
}

QString Dir() {
    Listing& listing = currentListing();
    if (listing.next >= listing.names.size()) return QString();
    return listing.names[listing.next++];
}

}  // namespace forms
