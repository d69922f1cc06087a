// RecoveryKeeper: the idle and interval timers, the snapshot and the answers of the writer.
#include "document/RecoveryKeeper.h"

#include <QDateTime>
#include <cstring>

namespace recovery {
// Turns document notifications into copies: DocumentChanged and NoteActivity mark the canvas dirty
// and run two timers, TakeCopy hands a snapshot to the writer, and Written takes the answer and
// the buffer back. One write is under way at a time, and a copy that falls due meanwhile waits in
// m_copyAgain. When the document reports its pixels unchanged, the timers stop and the copy is
// cleared.
void TakeSnapshot(const raster::Surface& canvas, raster::Surface& into) {
    if (into.width() == canvas.width() && into.height() == canvas.height())
        std::memcpy(into.data(), canvas.data(), canvas.byteCount());
    else
        into = canvas;
}
}  // namespace recovery

RecoveryKeeper::RecoveryKeeper(const QString& root, DocumentState& document, Hooks hooks, int idleMs,
                               int intervalMs)
    : m_document(document), m_hooks(std::move(hooks)) {
    m_writer =
        std::make_unique<RecoveryWriter>(root, [this](RecoveryWriter::Result r) { Written(std::move(r)); });
    for (forms::Timer* timer : {&idle, &interval}) {
        timer->setEnabled(false);
        timer->OnTimer = [this] { TakeCopy(); };
    }
    idle.setInterval(idleMs);
    interval.setInterval(intervalMs);
    // Steps made before this point are taken as seen, so the first notification does not count
    // them as new.
    m_seenSteps = document.PixelSteps();
    document.Subscribe([this] { DocumentChanged(); });
}

RecoveryKeeper::~RecoveryKeeper() = default;

void RecoveryKeeper::DocumentChanged() {
    if (m_ended) return;
    if (!m_document.PixelsChanged()) {
        // The document matches its file or is a fresh canvas: nothing to recover.
        m_seenSteps = m_document.PixelSteps();
        idle.setEnabled(false);
        interval.setEnabled(false);
        m_dirty = false;
        m_copyAgain = false;
        if (m_hasCopy) m_writer->Clear();
        m_hasCopy = false;
        return;
    }
    // Name and marker changes notify as well; only a moved step count means new pixels.
    if (m_document.PixelSteps() != m_seenSteps) {
        m_seenSteps = m_document.PixelSteps();
        NoteActivity();
    }
}

void RecoveryKeeper::NoteActivity() {
    if (m_ended) return;
    m_dirty = true;
    idle.setEnabled(false);
    idle.setEnabled(true);  // the idle delay starts again
    // A running interval is left alone: with delays of 5 s and 60 s and a change every 3 s, the
    // idle timer keeps restarting, but the interval still brings a copy at 60 s.
    if (!interval.Enabled()) interval.setEnabled(true);
}

void RecoveryKeeper::TakeCopy() {
    idle.setEnabled(false);
    interval.setEnabled(false);
    if (m_ended || !m_dirty) return;
    if (m_writing) {
        m_copyAgain = true;
        return;
    }
    recovery::TakeSnapshot(m_hooks.canvas(), m_spare);
    recovery::Description d;
    d.untitled = m_document.Untitled();
    d.name = m_document.Path();
    d.time = QDateTime::currentDateTimeUtc();
    m_writer->Write(std::move(m_spare), std::move(d));
    // Made plainly empty after the move, which is how Written knows it may put the returned buffer
    // here.
    m_spare = raster::Surface();
    // Cleared at hand-over and not at the answer, so a change made during the write marks the
    // canvas dirty again.
    m_dirty = false;
    m_writing = true;
    m_hasCopy = true;
}

void RecoveryKeeper::TakeOver(recovery::Entry entry) {
    m_writer->TakeOver(std::move(entry));
    m_hasCopy = true;
}

void RecoveryKeeper::Written(RecoveryWriter::Result result) {
    m_writing = false;
    if (m_spare.empty()) m_spare = std::move(result.buffer);
    if (m_ended) return;
    if (!result.ok) {
        m_dirty = true;
        if (!m_failing && m_hooks.say)
            m_hooks.say(QStringLiteral("无法写入恢复副本(%1),稍后重试").arg(result.error));
        m_failing = true;
        if (!interval.Enabled()) interval.setEnabled(true);
        return;
    }
    m_failing = false;
    if (m_copyAgain) {
        m_copyAgain = false;
        TakeCopy();
    }
}

void RecoveryKeeper::End() {
    if (m_ended) return;
    m_ended = true;
    idle.setEnabled(false);
    interval.setEnabled(false);
    m_writer->End();
}
