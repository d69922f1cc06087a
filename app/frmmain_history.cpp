// frmmain's undo and redo: the two items at the top of the Edit menu with their keys, and the
// commit points that cut the canvas's changes into steps (forms::PictureBoxHistory does the rest).
//
// A step is one user action. The commit points are the ends of actions: a canvas gesture ends at
// its release (a polygon segment, a paste placement, a clone drag and a text placement each end in
// one), a grip drag at the grip's release, the Delete key at its release, and every menu command
// when its handler returns (its dialogs have closed by then). Nothing needs to report a change:
// every write into the canvas records its tiles, and a commit compares those with the state of the
// last one, so a cancelled dialog records nothing, and undo commits whatever is still pending
// before it goes back.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <new>

#include "app/ErrorReport.h"
#include "app/Settings.h"
#include "app/frmmain.h"
#include "platform/forms/RuntimeError.h"

namespace {

constexpr int kKeyDelete = 46;

QAction* historyItem(QMenu* menu, const char* name, const QString& caption) {
    auto* a = new QAction(caption, menu);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(false);
    return a;
}

void updateHistoryItems(frmmain& w) {
    w.mnuUndo->setEnabled(w.SrcDcHistory.CanUndo());
    w.mnuRedo->setEnabled(w.SrcDcHistory.CanRedo());
}

// One undo or redo, with the window following the canvas: grips, scroll bars and the size text
// after a size change, the modified marker always. The document's name stays as it is. Refused in
// the middle of a gesture (a key pressed while a button is held), which ends in its own step.
void moveInHistory(frmmain& w, bool undo) {
    if (w.IsMouseDown) return;
    bool moved = false;
    try {
        moved = undo ? w.SrcDcHistory.Undo() : w.SrcDcHistory.Redo();
    } catch (const forms::RuntimeError& e) {
        // The canvas could not take the step's size back: it and the history are unchanged.
        ErrorReport::Report(&w, e);
    } catch (const std::bad_alloc&) {
        ErrorReport::Report(&w, forms::kErrOutOfMemory,
                            QString::fromStdString(forms::StandardDescription(forms::kErrOutOfMemory)));
    }
    if (moved) {
        if (w.SrcDcHistory.lastChangedSize()) {
            w.PlaceGrips();
            w.Form_Resize();
            w.WriteCanvasSizeText();
        }
        w.SrcDc.Refresh();
        w.MarkModified();
        w.Document.MarkPixelsChanged();
    }
    updateHistoryItems(w);
}

}  // namespace

void frmmain::ConnectHistory() {
    SrcDcHistory.SetCapBytes(Settings::HistoryCapBytes());

    // Every menu command ends in a commit: connected now, after the commands' own handlers, so
    // that it runs when the handler has returned.
    for (QAction* action : menuBar()->findChildren<QAction*>()) {
        if (action->menu() || action->isSeparator()) continue;
        connect(action, &QAction::triggered, this, [this] { CommitCanvasStep(); });
    }

    // The two items at the top of the Edit menu, apart from the others.
    mnuUndo = historyItem(mnuEdit, "mnuUndo", QStringLiteral("撤销(&U)"));
    mnuUndo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    mnuRedo = historyItem(mnuEdit, "mnuRedo", QStringLiteral("重做(&R)"));
    mnuRedo->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    QAction* first = mnuEdit->actions().value(0);
    mnuEdit->insertAction(first, mnuUndo);
    mnuEdit->insertAction(first, mnuRedo);
    mnuEdit->insertSeparator(first)->setObjectName(QStringLiteral("sepUndo"));
    connect(mnuUndo, &QAction::triggered, this, [this] { mnuUndo_Click(); });
    connect(mnuRedo, &QAction::triggered, this, [this] { mnuRedo_Click(); });

    // The canvas: after the release handler, and after a Delete key's release.
    auto up = SrcDc.events.MouseUp;
    SrcDc.events.MouseUp = [this, up](int b, int s, float x, float y) {
        if (up) up(b, s, x, y);
        CommitCanvasStep();
    };
    auto keyUp = SrcDc.events.KeyUp;
    SrcDc.events.KeyUp = [this, keyUp](int k, int s) {
        if (keyUp) keyUp(k, s);
        if (k == kKeyDelete) CommitCanvasStep();
    };
    // The resize grips: a drag resizes live, its release ends the step.
    for (const auto& grip : pGrip) {
        if (!grip) continue;
        auto gripUp = grip->events.MouseUp;
        grip->events.MouseUp = [this, gripUp](int b, int s, float x, float y) {
            if (gripUp) gripUp(b, s, x, y);
            CommitCanvasStep();
        };
    }
    ResetHistory();
}

void frmmain::CommitCanvasStep() {
    // Whatever the history made of it (a step, or one too large to keep), a change is a change of
    // the document's pixels.
    if (SrcDcHistory.Commit() != forms::PictureBoxHistory::CommitResult::kUnchanged) Document.MarkPixelsChanged();
    updateHistoryItems(*this);
}

void frmmain::ResetHistory() {
    SrcDcHistory.Reset();
    updateHistoryItems(*this);
}

void frmmain::mnuUndo_Click() {
    moveInHistory(*this, /*undo=*/true);
}

void frmmain::mnuRedo_Click() {
    moveInHistory(*this, /*undo=*/false);
}
