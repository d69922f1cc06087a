// RecoveryWriter: the job queue and its thread.
#include "document/RecoveryWriter.h"

#include <new>

#include "platform/forms/RuntimeError.h"

// Runs the recovery jobs one at a time on a thread of its own. Write, Clear and TakeOver queue a
// job under m_mutex and wake Run, which takes the front job and has Execute carry it out with the
// mutex released, so callers wait only for short queue operations. Stop ends the loop and joins
// the thread; End and the destructor both go through it. The thread starts in the constructor's
// initialiser list, so m_thread must stay the last member: Run uses the mutex, conditions and
// queue at once.
RecoveryWriter::RecoveryWriter(QString root, std::function<void(Result)> done)
    : m_root(std::move(root)), m_done(std::move(done)), m_thread([this] { Run(); }) {}

RecoveryWriter::~RecoveryWriter() {
    Stop();
}

// A replaced write gets no call of m_done, so callers can see fewer results than writes. Only the
// last job is looked at: with a write followed by a take-over waiting, a new write is appended and
// both older jobs still run.
void RecoveryWriter::Write(raster::Surface canvas, recovery::Description description) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the newest copy matters: one still waiting is replaced (its buffer is simply dropped).
    if (!m_jobs.empty() && m_jobs.back().kind == Job::kWrite) m_jobs.pop_back();
    m_jobs.push_back(Job{Job::kWrite, std::move(canvas), std::move(description), {}});
    m_wake.notify_one();
}

void RecoveryWriter::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A write still waiting would be erased by this clear anyway, so it is dropped unrun.
    if (!m_jobs.empty() && m_jobs.back().kind == Job::kWrite) m_jobs.pop_back();
    m_jobs.push_back(Job{Job::kClear, {}, {}, {}});
    m_wake.notify_one();
}

void RecoveryWriter::TakeOver(recovery::Entry entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back(Job{Job::kTakeOver, {}, {}, std::move(entry)});
    m_wake.notify_one();
}

QString RecoveryWriter::Folder() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_folder ? m_folder->path() : QString();
}

// Needs m_busy as well as the empty queue, because Run removes a job before executing it. Results
// of finished writes may still be waiting in the event loop when this returns.
void RecoveryWriter::Flush() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_stop || (m_jobs.empty() && !m_busy); });
}

void RecoveryWriter::End() {
    Stop();
    // The thread has been joined, so m_folder is used without the lock; it is null if no job ever
    // made the folder.
    if (m_folder) m_folder->Remove();
    m_folder.reset();
}

void RecoveryWriter::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Makes a second call harmless, as when the destructor follows End.
        if (m_stop && !m_thread.joinable()) return;
        m_stop = true;
        m_jobs.clear();
        m_wake.notify_one();
        m_idle.notify_all();
    }
    // Joined outside the lock: Run must take m_mutex again after its current job, and would
    // otherwise block forever.
    if (m_thread.joinable()) m_thread.join();
}

void RecoveryWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Set under the same lock as the removal, so Flush cannot see an empty queue while this
        // job is yet to run.
        m_busy = true;
        lock.unlock();
        Execute(job);
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}

void RecoveryWriter::Execute(Job& job) {
    Result result;
    try {
        // The lock covers making the folder, which the public Folder() may be reading from another
        // thread. The reference stays good after unlocking, since only End resets m_folder, after
        // the join.
        std::unique_lock<std::mutex> lock(m_mutex);
        recovery::InstanceFolder& folder = Folder(lock);
        lock.unlock();
        switch (job.kind) {
            case Job::kWrite:
                folder.Write(job.canvas, job.description);
                break;
            case Job::kClear:
                folder.Clear();
                break;
            case Job::kTakeOver:
                folder.TakeOver(job.entry);
                break;
        }
    } catch (const forms::RuntimeError& e) {
        result.ok = false;
        result.error = QString::fromStdString(e.description());
    } catch (const std::bad_alloc&) {
        result.ok = false;
        result.error = QString::fromStdString(forms::StandardDescription(forms::kErrOutOfMemory));
    }
    if (job.kind != Job::kWrite) return;
    // The buffer goes back after a failed write too, so the caller can reuse it either way.
    result.buffer = std::move(job.canvas);
    // Queued through m_context, so m_done runs in the thread that constructed the writer, not in
    // this one.
    QMetaObject::invokeMethod(
        &m_context, [this, r = std::move(result)]() mutable { m_done(std::move(r)); }, Qt::QueuedConnection);
}

// The unnamed parameter makes the caller show that it holds the lock. If Create throws, m_folder
// stays null and the next job tries again.
recovery::InstanceFolder& RecoveryWriter::Folder(std::unique_lock<std::mutex>&) {
    if (!m_folder) m_folder = recovery::InstanceFolder::Create(m_root);
    return *m_folder;
}
