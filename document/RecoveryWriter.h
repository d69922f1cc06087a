// RecoveryWriter: the thread that puts this instance's recovery copy on the disk, so that the window
// thread never waits for it. It owns this instance's folder (recovery::InstanceFolder), made at
// its first job, and runs the jobs in the order they are given: write a copy (a newer copy replaces
// one still waiting), clear the copy, take over a recovered copy. The result of every write comes
// back on the window thread (through the event loop) together with the pixels' buffer, which the
// caller reuses for its next snapshot.
#pragma once
#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "document/RecoveryStore.h"

class RecoveryWriter {
  public:
    struct Result {
        bool ok = true;
        QString error;           // the failure's description when !ok
        raster::Surface buffer;  // the written pixels, handed back for reuse
    };
    // `root`: the recovery folder; `done` runs on the window thread after each write.
    RecoveryWriter(QString root, std::function<void(Result)> done);
    // Stops the thread (see End) but leaves the files: a copy in them is offered at the next start.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    void Write(raster::Surface canvas, recovery::Description description);
    void Clear();
    void TakeOver(recovery::Entry entry);
    // The folder once the first job has made it ("" before).
    QString Folder() const;
    // Waits until every job given so far has run (tests, and the clean end).
    void Flush();
    // A clean end: the thread stops (a write under way finishes, waiting jobs are dropped), then
    // the copy, the lock and the folder are removed.
    void End();

  private:
    struct Job {
        enum Kind { kWrite, kClear, kTakeOver } kind;
        raster::Surface canvas;
        recovery::Description description;
        recovery::Entry entry;
    };
    void Run();
    void Execute(Job& job);
    recovery::InstanceFolder& Folder(std::unique_lock<std::mutex>& lock);
    void Stop();

    QString m_root;
    std::function<void(Result)> m_done;
    QObject m_context;  // results are delivered through it; dropped with it
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::unique_ptr<recovery::InstanceFolder> m_folder;
    std::thread m_thread;
};
