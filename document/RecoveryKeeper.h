// RecoveryKeeper: when to take a recovery copy of the canvas. While the canvas has changes since
// the last open, save or new canvas (DocumentState::PixelsChanged), every change (a history step,
// or a pointer move with a button held, which is drawing under way) starts the idle delay again;
// once the canvas has been idle that long, or at the latest the interval after the first change not
// yet copied, the keeper takes a snapshot of the canvas on the window thread (one copy of its
// pixels into a reused buffer) and hands it to the RecoveryWriter. When the document no longer
// differs from its file (open, save-as, new canvas) the copy is removed.
//
// A failed write is tried again after the interval (or after the next change and idle delay); the
// failure is said once, through `say`, until a write succeeds again. Nothing here shows a window.
#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "document/DocumentState.h"
#include "document/RecoveryWriter.h"
#include "platform/forms/Timer.h"

namespace recovery {
// The window thread's part of a copy: `canvas` into `into`, reusing its memory when the size fits.
void TakeSnapshot(const raster::Surface& canvas, raster::Surface& into);
}  // namespace recovery

class RecoveryKeeper {
  public:
    struct Hooks {
        std::function<const raster::Surface&()> canvas;  // the canvas's image now
        std::function<void(const QString&)> say;         // a line for the status bar
    };
    RecoveryKeeper(const QString& root, DocumentState& document, Hooks hooks, int idleMs, int intervalMs);
    ~RecoveryKeeper();

    // Drawing under way (a move with a button held).
    void NoteActivity();
    // Takes the copy now if there is anything not yet copied (the timers call it).
    void TakeCopy();
    // Makes a recovered copy this instance's own (see InstanceFolder::TakeOver).
    void TakeOver(recovery::Entry entry);
    // The clean end: the copy and the folder go; nothing is written after it.
    void End();

    RecoveryWriter& writer() { return *m_writer; }
    forms::Timer idle;
    forms::Timer interval;

  private:
    void DocumentChanged();
    void Written(RecoveryWriter::Result result);

    DocumentState& m_document;
    Hooks m_hooks;
    std::unique_ptr<RecoveryWriter> m_writer;
    raster::Surface m_spare;
    unsigned m_seenSteps = 0;
    bool m_dirty = false;      // changes not yet in a copy handed to the writer
    bool m_hasCopy = false;    // a copy may be on the disk
    bool m_writing = false;    // a write handed over and not yet answered
    bool m_copyAgain = false;  // a copy was due while the last one was being written
    bool m_failing = false;    // the last write failed and that was said
    bool m_ended = false;
};
