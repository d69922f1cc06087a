// The recovery copies on disk. Every running instance of the program owns one folder under the
// recovery folder (Settings::RecoveryFolder), named after its process and start time, and holds a
// lock file in it for as long as it runs. The folder holds at most one copy:
//   canvas-<n>.qrc   the pixels: "QRCV", version, width, height (32-bit little-endian each), the
//                    rows top to bottom as 32-bit pixels, then a 64-bit check sum of the rows;
//   thumb-<n>.bmp    a small picture of the canvas for the offer window;
//   description      key=value lines (UTF-8): name, untitled, width, height, time, canvas, thumbnail.
// A copy is written as new files first, then the description that names them (each file written
// atomically and synced, then the folder synced), then the older files go: whenever the process is
// stopped, the description names a complete copy.
//
// At the next start, the folders whose lock nobody holds any more belong to instances that ended
// without cleaning up (killed, crashed, the machine went down): their copies are offered back. A
// listed entry keeps its folder's lock while it is held, so two instances starting at once never
// offer, take or delete the same copy.
#pragma once
#include <QDateTime>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "platform/forms/DurableFiles.h"
#include "platform/raster/Surface.h"

namespace recovery {

// What a copy says about its document.
struct Description {
    QString name;  // the document's path; "" when untitled
    bool untitled = true;
    int width = 0;
    int height = 0;
    QDateTime time;      // when the copy was taken (UTC)
    QString canvasFile;  // file names inside the folder
    QString thumbnailFile;
};

// The small picture of a canvas that goes beside its copy: at most kThumbnailSide on its longer side.
constexpr int kThumbnailSide = 128;
raster::Surface MakeThumbnail(const raster::Surface& canvas);

// The 64-bit check sum of a canvas's rows, as stored in its file.
std::uint64_t CanvasCheckSum(const raster::Surface& canvas);

// A copy of another instance, found at start-up.
struct Entry {
    QString folder;
    bool damaged = false;  // the copy cannot be read back (its reason in `problem`)
    QString problem;
    Description description;
    QImage thumbnail;                       // null when there is none
    qint64 bytes = 0;                       // size of the canvas file
    std::shared_ptr<forms::FileLock> lock;  // held while the entry is
};

// Reads the canvas of an entry back, checking its size and check sum; a damaged copy raises the
// runtime error 481 with a description of what is wrong.
raster::Surface ReadCanvas(const Entry& entry);

// Removes an entry's files and its folder.
void RemoveEntry(const Entry& entry);

// The folder of this instance, created and locked by Create. Write and Clear are meant for one
// thread at a time (the writer's).
class InstanceFolder {
  public:
    // Creates the folder under `root` (made when missing) and takes its lock; raises on failure.
    static std::unique_ptr<InstanceFolder> Create(const QString& root);
    ~InstanceFolder();

    const QString& path() const { return m_path; }
    const QString& root() const { return m_root; }
    // Writes `canvas` with its description as this instance's copy, replacing the earlier one.
    // Raises the runtime error of the failing step; an earlier complete copy then stays.
    void Write(const raster::Surface& canvas, const Description& description);
    // Removes this instance's copy (the folder and its lock stay).
    void Clear();
    // Moves the copy of `entry` into this folder as this instance's copy and removes the entry's
    // folder: the recovered drawing is kept until this instance writes or clears its own.
    void TakeOver(const Entry& entry);
    // Removes the copy, the lock and the folder (a clean end).
    void Remove();

  private:
    InstanceFolder(QString root, QString path, std::unique_ptr<forms::FileLock> lock);
    void RemoveExcept(const QStringList& keep);
    QString m_root;
    QString m_path;
    std::unique_ptr<forms::FileLock> m_lock;
    unsigned m_sequence = 0;
};

// The copies under `root` of instances that no longer run, newest first, each holding its lock;
// `own` (this instance's folder) is skipped. Folders of ended instances without a description
// (stopped before their first copy was complete) are removed on the way. Never raises: a folder
// that cannot be read is skipped or listed as damaged.
std::vector<Entry> ListEnded(const QString& root, const QString& own);

}  // namespace recovery
