// DocumentState: the document's name, modified marker and pixel state, and their texts.
#include "document/DocumentState.h"

// Keeps one path, one marker and one pixel flag, and derives the shown texts from them on each
// read, so no text can go stale. The Mark and Adopt methods change the fields first and call
// Changed last, so a listener that reads the record back sees the finished state.
QString DocumentState::NameText() const {
    return Untitled() ? kUntitledName : m_path;
}

QString DocumentState::CaptionText() const {
    switch (m_marker) {
        case Marker::Clear:
            return kCaption;
        case Marker::Set:
            return kCaptionModified;
        case Marker::Foreign:
            break;
    }
    return m_foreignCaption;
}

void DocumentState::MarkModified() {
    if (m_marker != Marker::Clear) return;
    m_marker = Marker::Set;
    Changed();
}

void DocumentState::MarkPixelsChanged() {
    m_pixelsChanged = true;
    // The flag stays true from one step to the next, so only this count tells a listener that a
    // further step came.
    ++m_pixelSteps;
    Changed();
}

void DocumentState::MarkSaved(const QString& path) {
    m_path = path;
    m_marker = Marker::Clear;
    m_pixelsChanged = false;
    Changed();
}

void DocumentState::MarkNewCanvas() {
    if (!m_pixelsChanged) return;
    m_pixelsChanged = false;
    Changed();
}

// The step count is left alone, so RecoveryKeeper finds no new step to copy when it is told of
// this change.
void DocumentState::MarkRecovered(const QString& path) {
    m_path = path;
    m_marker = Marker::Set;
    m_pixelsChanged = true;
    Changed();
}

void DocumentState::AdoptCaption(const QString& text) {
    if (text == CaptionText()) return;
    if (text == kCaption) {
        m_marker = Marker::Clear;
    } else if (text == kCaptionModified) {
        m_marker = Marker::Set;
    } else {
        m_marker = Marker::Foreign;
        m_foreignCaption = text;
    }
    Changed();
}

void DocumentState::AdoptNameText(const QString& text) {
    if (text == NameText()) return;
    m_path = text == kUntitledName ? QString() : text;
    Changed();
}

void DocumentState::Subscribe(std::function<void()> listener) {
    m_listeners.push_back(std::move(listener));
}

void DocumentState::Changed() {
    for (const auto& listener : m_listeners) listener();
}
