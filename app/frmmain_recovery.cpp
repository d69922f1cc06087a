// frmmain's recovery copies: switching them on (EnableRecovery, done by the program's start), the
// offer of drawings kept by ended instances at start-up (OfferRecovery) and the clean end that
// removes this instance's copy (EndRecovery, from the unload and the window's destruction).
#include <new>

#include "app/ErrorReport.h"
#include "app/Settings.h"
#include "app/ShapeOverlay.h"
#include "app/frmmain.h"
#include "document/RecoveryKeeper.h"
#include "document/frmRecover.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/RuntimeError.h"

namespace {
constexpr forms::OleColor kWhite = 0xFFFFFF;
}  // namespace

void frmmain::EnableRecovery() {
    if (Recovery) return;
    RecoveryKeeper::Hooks hooks;
    hooks.canvas = [this]() -> const raster::Surface& { return SrcDc.Image(); };
    hooks.say = [this](const QString& text) { SetPanelText(2, text); };
    Recovery = std::make_unique<RecoveryKeeper>(Settings::RecoveryFolder(), Document, std::move(hooks),
                                                Settings::RecoveryIdleMs(), Settings::RecoveryIntervalMs());
    // A move with a button held is drawing under way: the copy waits for the idle delay, and is
    // taken at the latest after the interval even in the middle of a long stroke.
    auto move = SrcDc.events.MouseMove;
    SrcDc.events.MouseMove = [this, move](int b, int s, float x, float y) {
        if (move) move(b, s, x, y);
        if (b != 0 && Recovery) Recovery->NoteActivity();
    };
}

bool frmmain::OfferRecovery() {
    if (!Recovery) return false;
    std::vector<recovery::Entry> entries =
        recovery::ListEnded(Settings::RecoveryFolder(), Recovery->writer().Folder());
    while (!entries.empty()) {
        frmRecover offer(entries, this);
        if (forms::ShowModal(offer, this) != QDialog::Accepted || offer.Chosen() < 0) return false;
        recovery::Entry& entry = entries[offer.Chosen()];
        try {
            RestoreRecovered(recovery::ReadCanvas(entry), entry.description);
        } catch (const forms::RuntimeError& e) {
            // Unreadable after all: said, and listed as damaged; the others can still be chosen.
            ErrorReport::Report(this, e);
            entry.damaged = true;
            entry.problem = QString::fromStdString(e.description());
            continue;
        } catch (const std::bad_alloc&) {
            ErrorReport::Report(this, forms::kErrOutOfMemory,
                                QString::fromStdString(forms::StandardDescription(forms::kErrOutOfMemory)));
            continue;
        }
        Recovery->TakeOver(std::move(entry));
        return true;
    }
    return false;
}

void frmmain::RestoreRecovered(raster::Surface pixels, const recovery::Description& description) {
    SrcDc.OpenImage(std::move(pixels), kWhite);
    if (!shpSelect->isHidden()) shpSelect->hide();
    PlaceGrips();
    Form_Resize();
    WriteCanvasSizeText();
    Document.MarkRecovered(description.untitled ? QString() : description.name);
    ResetHistory();
}

void frmmain::EndRecovery() {
    if (Recovery) Recovery->End();
}
