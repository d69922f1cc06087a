// DocumentState: the one record of the document's state, owned by the main window. It holds the
// document's name (untitled until the first successful open or save-as, then that file's path),
// the modified marker the caption shows and the close check reads, and whether the canvas's
// pixels differ from the last open, save or new canvas (any history step since, filters and undo
// included), which the recovery copy follows.
//
// The caption and status-bar panel 1 are views of it: their texts (CaptionText, NameText) are the
// fixed texts "Pelmora2012", "Pelmora2012*" and "未保存的新文档" or the file's path. A text written
// straight into the caption or panel 1 by other code is taken back with AdoptCaption and
// AdoptNameText, so the record and what the window shows never disagree.
//
// The marker follows the caption's rule: drawing sets it only while the caption reads exactly
// "Pelmora2012"; a caption of some other text (written from outside) is kept as it is and carries
// no marker until an open or save-as writes the caption again.
#pragma once
#include <QString>
#include <functional>
#include <vector>

class DocumentState {
  public:
    static inline const QString kCaption = QStringLiteral("Pelmora2012");
    static inline const QString kCaptionModified = QStringLiteral("Pelmora2012*");
    static inline const QString kUntitledName = QStringLiteral("未保存的新文档");

    // ---- Reading ---------------------------------------------------------------------------
    bool Untitled() const { return m_path.isEmpty(); }
    // The file's full path; "" while untitled.
    const QString& Path() const { return m_path; }
    // What panel 1 shows: the path, or "未保存的新文档".
    QString NameText() const;
    // The modified marker: true while the caption reads "Pelmora2012*".
    bool Modified() const { return m_marker == Marker::Set; }
    // What the caption shows.
    QString CaptionText() const;
    // True when the pixels may differ from the last open, save or new canvas.
    bool PixelsChanged() const { return m_pixelsChanged; }
    // Counts the canvas changes (history steps) seen so far; every one notifies the listeners.
    unsigned PixelSteps() const { return m_pixelSteps; }
    // The close check's condition: an untitled document carrying the modified marker.
    bool NeedsCloseConfirmation() const { return Untitled() && Modified(); }

    // ---- Commands --------------------------------------------------------------------------
    // A pointer release over the canvas: the marker is set if the caption reads "Pelmora2012".
    void MarkModified();
    // A history step changed the canvas (a gesture, a menu command, undo, redo).
    void MarkPixelsChanged();
    // A successful open or save-as of `path`: the document is that file, unmodified.
    void MarkSaved(const QString& path);
    // A new canvas: the pixels are a fresh canvas; the name and the marker stay as they are.
    void MarkNewCanvas();
    // A recovered drawing: the name it had (`path`, "" for untitled), with the marker set and the
    // pixels differing from any file.
    void MarkRecovered(const QString& path);

    // ---- Texts written into the views from outside ------------------------------------------
    // "Pelmora2012*" sets the marker, "Pelmora2012" clears it, any other text is kept as the
    // caption with no marker. The text the record shows already changes nothing.
    void AdoptCaption(const QString& text);
    // "未保存的新文档" makes the document untitled; any other text is the document's path.
    void AdoptNameText(const QString& text);

    // Called after every change of the record (not for a call that changes nothing).
    void Subscribe(std::function<void()> listener);

  private:
    enum class Marker { Clear, Set, Foreign };
    void Changed();

    QString m_path;
    Marker m_marker = Marker::Clear;
    QString m_foreignCaption;
    bool m_pixelsChanged = false;
    unsigned m_pixelSteps = 0;
    std::vector<std::function<void()>> m_listeners;
};
