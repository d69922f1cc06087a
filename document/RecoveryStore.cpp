// The recovery folder: this instance's copy (written, cleared, taken over, removed) and the copies
// of ended instances (listed, read back, removed).
#include "document/RecoveryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/CanvasLimits.h"
#include "platform/forms/Picture.h"
#include "platform/forms/PictureFile.h"
#include "platform/forms/RuntimeError.h"

namespace recovery {
namespace {

// Keeps copies of the canvas as a set of files in one folder per instance, and finds those of
// ended instances. InstanceFolder::Create makes a locked folder; Write fills it with numbered
// files and lets the description, written last, decide which of them count. ListEnded takes a
// folder's lock before it looks inside and keeps the lock in the Entry, and ReadCanvas later
// checks the canvas file against that entry's description. TakeOver moves such an entry into this
// instance's folder, and RemoveEntry deletes one.
constexpr char kOperation[] = "Recovery";
constexpr char kMagic[4] = {'Q', 'R', 'C', 'V'};
constexpr std::uint32_t kVersion = 1;
constexpr qint64 kHeaderBytes = 16;
constexpr qint64 kTrailerBytes = 8;
const QString kDescriptionFile = QStringLiteral("description");
const QString kLockFile = QStringLiteral("lock");
constexpr int kRowsPerChunk = 256;
// A thumbnail is at most kThumbnailSide squared in 24 bits; anything much larger is not ours.
constexpr qint64 kThumbnailFileMax = 256 * 1024;

std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The exact size ListEnded expects: a 100 by 50 canvas gives 16 + 20000 + 8 = 20024 bytes. The
// product is taken in 64 bits so that large sides do not overflow.
qint64 canvasFileBytes(int width, int height) {
    return kHeaderBytes + qint64{width} * height * 4 + kTrailerBytes;
}

// FNV-1a over 32-bit pixels in 64 bits: cheap, and any lost or changed row shows.
struct CheckSum {
    std::uint64_t value = 0xcbf29ce484222325ull;
    // The value carries over between calls, so adding the rows in chunks gives the same sum as
    // adding them at once.
    void add(const std::uint32_t* pixels, std::size_t count) {
        std::uint64_t h = value;
        for (std::size_t i = 0; i < count; ++i) h = (h ^ pixels[i]) * 0x100000001b3ull;
        value = h;
    }
};

// Bytes go lowest first whatever the machine's own order: 300 is stored as 44, 1, 0, 0.
void putU32(char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
std::uint32_t getU32(const unsigned char* at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (std::uint32_t{at[3]} << 24);
}

void writeCanvasFile(const QString& path, const raster::Surface& canvas) {
    forms::WriteFileAtomically(
        local(path),
        [&canvas](const forms::ChunkWriter& write) {
            char header[kHeaderBytes];
            std::memcpy(header, kMagic, 4);
            putU32(header + 4, kVersion);
            putU32(header + 8, static_cast<std::uint32_t>(canvas.width()));
            putU32(header + 12, static_cast<std::uint32_t>(canvas.height()));
            write(header, sizeof header);
            CheckSum sum;
            // 600 rows go out as chunks of 256, 256 and 88. A chunk is taken from row(y) as one
            // run, so the rows must lie back to back in memory.
            for (int y = 0; y < canvas.height(); y += kRowsPerChunk) {
                const int rows = std::min(kRowsPerChunk, canvas.height() - y);
                const std::size_t count = static_cast<std::size_t>(rows) * canvas.width();
                sum.add(canvas.row(y), count);
                write(canvas.row(y), count * 4);
            }
            unsigned char trailer[kTrailerBytes];
            for (int i = 0; i < 8; ++i)
                trailer[i] = static_cast<unsigned char>((sum.value >> (8 * i)) & 0xFF);
            write(trailer, sizeof trailer);
        },
        kOperation);
}

QByteArray descriptionText(const Description& d) {
    QByteArray text;
    const auto line = [&text](const char* key, const QString& value) {
        text += key;
        text += '=';
        text += value.toUtf8();
        text += '\n';
    };
    line("name", d.name);
    line("untitled", d.untitled ? QStringLiteral("1") : QStringLiteral("0"));
    line("width", QString::number(d.width));
    line("height", QString::number(d.height));
    line("time", d.time.toUTC().toString(Qt::ISODateWithMs));
    line("canvas", d.canvasFile);
    line("thumbnail", d.thumbnailFile);
    return text;
}

// False when the text is not a description of ours.
bool parseDescription(const QByteArray& text, Description* d) {
    // ListEnded reads at most one byte beyond this limit, so an overlong file is refused without
    // being loaded whole.
    if (text.size() > 64 * 1024) return false;
    QHash<QByteArray, QString> values;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // Only the first '=' splits, so a path holding one survives: name=/a=b.png gives /a=b.png.
        // Lines without a key are skipped, and a repeated key keeps its last value.
        if (eq > 0) values.insert(line.left(eq), QString::fromUtf8(line.mid(eq + 1)));
    }
    bool okW = false, okH = false;
    d->name = values.value("name");
    d->untitled = values.value("untitled") == QStringLiteral("1");
    d->width = values.value("width").toInt(&okW);
    d->height = values.value("height").toInt(&okH);
    d->time = QDateTime::fromString(values.value("time"), Qt::ISODateWithMs);
    d->canvasFile = values.value("canvas");
    d->thumbnailFile = values.value("thumbnail");
    // The names are joined to the folder's path later, so one that holds a slash or means the
    // parent folder is refused.
    const auto plainName = [](const QString& n) {
        return !n.isEmpty() && !n.contains(QLatin1Char('/')) && n != "..";
    };
    // No larger than a canvas the program makes: a copy is put back as the canvas.
    return okW && okH && d->width > 0 && d->height > 0 && d->width <= kMaxCanvasSide &&
           d->height <= kMaxCanvasSide && d->time.isValid() && plainName(d->canvasFile) &&
           (d->thumbnailFile.isEmpty() || plainName(d->thumbnailFile)) && (d->untitled || !d->name.isEmpty());
}

// The QImage built here only borrows the surface's pixels; copy() gives it its own, so the result
// outlives the surface. QImage wants the line length in bytes, hence stride times 4.
QImage toImage(const raster::Surface& s) {
    return QImage(reinterpret_cast<const uchar*>(s.data()), s.width(), s.height(), s.stride() * 4,
                  QImage::Format_RGB32)
        .copy();
}

[[noreturn]] void raiseDamaged(const QString& why) {
    throw forms::RuntimeError(forms::kErrInvalidPicture, why.toStdString(), kOperation);
}

void removeFolder(const QString& folder) {
    QDir(folder).removeRecursively();
}

}  // namespace

// Takes the one source pixel under each thumbnail pixel's centre, without averaging; a canvas
// within the limit keeps its size. For 1024 by 4 the scale is 0.125: the width becomes 128, and
// the height, 0.5 cut to 0, is raised to 1.
raster::Surface MakeThumbnail(const raster::Surface& canvas) {
    const int side = std::max(canvas.width(), canvas.height());
    const double scale = side > kThumbnailSide ? double(kThumbnailSide) / side : 1.0;
    const int w = std::max(1, int(canvas.width() * scale));
    const int h = std::max(1, int(canvas.height() * scale));
    raster::Surface thumb(w, h);
    for (int y = 0; y < h; ++y) {
        // With that 1024 by 4 canvas, row 0 maps to 0.5 / 0.125 = 4, one past the last row, so the
        // clamp picks row 3.
        const std::uint32_t* src = canvas.row(std::min(canvas.height() - 1, int((y + 0.5) / scale)));
        std::uint32_t* dst = thumb.row(y);
        for (int x = 0; x < w; ++x) dst[x] = src[std::min(canvas.width() - 1, int((x + 0.5) / scale))];
    }
    return thumb;
}

std::uint64_t CanvasCheckSum(const raster::Surface& canvas) {
    CheckSum sum;
    sum.add(canvas.data(), static_cast<std::size_t>(canvas.width()) * canvas.height());
    return sum.value;
}

// Checks from cheap to costly: the header against the description before the canvas is allocated,
// then the length of each chunk, and the check sum last. The caller gets either a whole canvas or
// an error.
raster::Surface ReadCanvas(const Entry& entry) {
    if (entry.damaged) raiseDamaged(entry.problem);
    const Description& d = entry.description;
    const QString path = entry.folder + QLatin1Char('/') + d.canvasFile;
    std::FILE* file = std::fopen(local(path).c_str(), "rb");
    if (!file) forms::RaiseFileError(errno, local(path), kOperation);
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};
    unsigned char header[kHeaderBytes];
    if (std::fread(header, 1, sizeof header, file) != sizeof header || std::memcmp(header, kMagic, 4) != 0 ||
        getU32(header + 4) != kVersion || getU32(header + 8) != std::uint32_t(d.width) ||
        getU32(header + 12) != std::uint32_t(d.height))
        raiseDamaged(QStringLiteral("画布文件已损坏"));
    raster::Surface canvas;
    // Running out of memory is reported as such and not as a damaged copy, since the file may be
    // fine.
    try {
        canvas = raster::Surface(d.width, d.height);
    } catch (const std::bad_alloc&) {
        forms::Raise(forms::kErrOutOfMemory);
    }
    CheckSum sum;
    for (int y = 0; y < d.height; y += kRowsPerChunk) {
        const int rows = std::min(kRowsPerChunk, d.height - y);
        const std::size_t count = static_cast<std::size_t>(rows) * d.width;
        if (std::fread(canvas.row(y), 4, count, file) != count)
            raiseDamaged(QStringLiteral("画布文件不完整"));
        sum.add(canvas.row(y), count);
    }
    unsigned char trailer[kTrailerBytes];
    std::uint64_t stored = 0;
    if (std::fread(trailer, 1, sizeof trailer, file) != sizeof trailer)
        raiseDamaged(QStringLiteral("画布文件不完整"));
    for (int i = 0; i < 8; ++i) stored |= std::uint64_t{trailer[i]} << (8 * i);
    if (stored != sum.value) raiseDamaged(QStringLiteral("画布文件已损坏"));
    return canvas;
}

void RemoveEntry(const Entry& entry) {
    removeFolder(entry.folder);
}

InstanceFolder::InstanceFolder(QString root, QString path, std::unique_ptr<forms::FileLock> lock)
    : m_root(std::move(root)), m_path(std::move(path)), m_lock(std::move(lock)) {}

InstanceFolder::~InstanceFolder() = default;

std::unique_ptr<InstanceFolder> InstanceFolder::Create(const QString& root) {
    // Process id and time alone would repeat for two folders made in the same millisecond; the
    // counter tells them apart.
    static std::atomic<unsigned> made{0};
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(made++);
    // Made and locked under a hidden name, then renamed: a listing never sees it without its lock.
    const QString hidden = root + QStringLiteral("/.") + name;
    const QString path = root + QLatin1Char('/') + name;
    if (!QDir().mkpath(hidden))
        forms::RaiseFileError(QFileInfo(root).exists() ? EACCES : ENOENT, local(hidden + "/"), kOperation);
    std::unique_ptr<forms::FileLock> lock;
    try {
        lock = forms::FileLock::TryAcquire(local(hidden + QLatin1Char('/') + kLockFile), kOperation);
    } catch (...) {
        removeFolder(hidden);
        throw;
    }
    // Without the lock no rename is tried. Either failure removes the hidden folder, so that no
    // half-made one is left behind.
    if (!lock || !QDir().rename(hidden, path)) {
        removeFolder(hidden);
        forms::RaiseFileError(EEXIST, local(path), kOperation);
    }
    return std::unique_ptr<InstanceFolder>(new InstanceFolder(root, path, std::move(lock)));
}

void InstanceFolder::Write(const raster::Surface& canvas, const Description& given) {
    // The folder may have gone (removed by hand): made again, with its lock file.
    if (!QFileInfo::exists(m_path)) {
        QDir().mkpath(m_path);
        m_lock = forms::FileLock::TryAcquire(local(m_path + QLatin1Char('/') + kLockFile), kOperation);
    }
    // Each copy gets fresh names, so the files of the current copy are not overwritten: while
    // canvas-3.qrc is being written, the description still names canvas-2.qrc.
    ++m_sequence;
    Description d = given;
    d.width = canvas.width();
    d.height = canvas.height();
    d.canvasFile = QStringLiteral("canvas-%1.qrc").arg(m_sequence);
    d.thumbnailFile = QStringLiteral("thumb-%1.bmp").arg(m_sequence);
    writeCanvasFile(m_path + QLatin1Char('/') + d.canvasFile, canvas);
    forms::SavePicture(MakeThumbnail(canvas), local(m_path + QLatin1Char('/') + d.thumbnailFile));
    const QByteArray text = descriptionText(d);
    // This is the switch to the new copy. Until it happens the old description and its files
    // stand, so it must follow both file writes.
    forms::WriteFileAtomically(local(m_path + QLatin1Char('/') + kDescriptionFile), text.constData(),
                               static_cast<std::size_t>(text.size()), kOperation);
    forms::SyncFolder(local(m_path), kOperation);
    // Old files go last, as the old description names them until the new one is on the disk.
    // Leftovers of writes that failed go too.
    RemoveExcept({kLockFile, kDescriptionFile, d.canvasFile, d.thumbnailFile});
}

void InstanceFolder::Clear() {
    // The description first: without it, what is left is no copy.
    QFile::remove(m_path + QLatin1Char('/') + kDescriptionFile);
    RemoveExcept({kLockFile});
    if (QFileInfo::exists(m_path)) forms::SyncFolder(local(m_path), kOperation);
}

// Renames the files instead of copying them, so no pixels are read or checked here. The
// description keeps the entry's name, size and time and gets only new file names.
void InstanceFolder::TakeOver(const Entry& entry) {
    Clear();
    ++m_sequence;
    Description d = entry.description;
    const QString canvas = QStringLiteral("canvas-%1.qrc").arg(m_sequence);
    const QString thumb = QStringLiteral("thumb-%1.bmp").arg(m_sequence);
    const auto move = [&](const QString& from, const QString& to) {
        return !from.isEmpty() &&
               QDir().rename(entry.folder + QLatin1Char('/') + from, m_path + QLatin1Char('/') + to);
    };
    // When the canvas cannot be moved, the entry's folder is left as it was and no description is
    // written here.
    if (!move(d.canvasFile, canvas)) return;
    d.canvasFile = canvas;
    // A missing thumbnail does not stop the move; an empty name stands for none, which
    // parseDescription accepts.
    d.thumbnailFile = move(d.thumbnailFile, thumb) ? thumb : QString();
    const QByteArray text = descriptionText(d);
    forms::WriteFileAtomically(local(m_path + QLatin1Char('/') + kDescriptionFile), text.constData(),
                               static_cast<std::size_t>(text.size()), kOperation);
    forms::SyncFolder(local(m_path), kOperation);
    RemoveEntry(entry);
}

void InstanceFolder::Remove() {
    // The lock is let go only after the folder is removed; released first, the folder would look
    // ended to another instance's ListEnded.
    removeFolder(m_path);
    m_lock.reset();
}

void InstanceFolder::RemoveExcept(const QStringList& keep) {
    QDir dir(m_path);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!keep.contains(name)) dir.remove(name);
    }
}

std::vector<Entry> ListEnded(const QString& root, const QString& own) {
    std::vector<Entry> entries;
    QDir dir(root);
    const QString ownPath = QFileInfo(own).absoluteFilePath();
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.fileName().startsWith(QLatin1Char('.')) || info.absoluteFilePath() == ownPath) continue;
        Entry entry;
        entry.folder = info.absoluteFilePath();
        try {
            // The lock comes before any look inside: a running instance has no description until
            // its first copy, and without this test its folder would be removed below as one with
            // nothing to offer.
            entry.lock =
                forms::FileLock::TryAcquire(local(entry.folder + QLatin1Char('/') + kLockFile), kOperation);
        } catch (const forms::RuntimeError&) {
            continue;  // a folder we cannot even lock is not ours to offer
        }
        if (!entry.lock) continue;  // its instance still runs
        QFile description(entry.folder + QLatin1Char('/') + kDescriptionFile);
        if (!description.exists()) {
            RemoveEntry(entry);  // ended before its first copy was complete: nothing to offer
            continue;
        }
        if (!description.open(QIODevice::ReadOnly) ||
            !parseDescription(description.read(64 * 1024 + 1), &entry.description)) {
            entry.damaged = true;
            entry.problem = QStringLiteral("说明文件无法读取");
            // The parsed time may be missing or invalid, so the folder's last change gives the
            // entry its place in the order.
            entry.description.time = info.lastModified().toUTC();
            entries.push_back(std::move(entry));
            continue;
        }
        const Description& d = entry.description;
        const QFileInfo canvas(entry.folder + QLatin1Char('/') + d.canvasFile);
        entry.bytes = canvas.size();
        // The size alone shows a cut-off file without reading the pixels; changed pixels are found
        // later, by the check sum in ReadCanvas.
        if (!canvas.isFile() || canvas.size() != canvasFileBytes(d.width, d.height)) {
            entry.damaged = true;
            entry.problem = QStringLiteral("画布文件不完整");
        }
        const QFileInfo thumbnail(entry.folder + QLatin1Char('/') + d.thumbnailFile);
        // The file's size is checked before loading and the picture's sides after it. When one of
        // these tests or the loading fails, the entry is still listed, with a null thumbnail.
        if (!d.thumbnailFile.isEmpty() && thumbnail.isFile() && thumbnail.size() <= kThumbnailFileMax) {
            try {
                const forms::Picture thumb =
                    forms::LoadPicture(local(entry.folder + QLatin1Char('/') + d.thumbnailFile));
                if (thumb.Width() <= kThumbnailSide && thumb.Height() <= kThumbnailSide)
                    entry.thumbnail = toImage(thumb.surface());
            } catch (const forms::RuntimeError&) {
            } catch (const std::bad_alloc&) {
            }
        }
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.description.time > b.description.time; });
    return entries;
}

}  // namespace recovery
