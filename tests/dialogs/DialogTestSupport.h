// Helpers of the dialog tests: what a nested modal window said (every label text and its title),
// recorded by a modal runner that closes the window at once, and pixel checks that print where and
// what they expected.
#pragma once
#include <gtest/gtest.h>
#include <QDialog>
#include <QLabel>
#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/forms/ModalRunner.h"
#include "platform/raster/Color.h"
#include "platform/raster/Surface.h"

namespace dialog_tests {

struct ShownWindow {
    QString title;
    QStringList texts;  // every label's text, in child order
    bool says(const QString& text) const { return texts.contains(text); }
};

// Records every window shown through the modal runner and closes it without an answer.
class WindowRecorder {
  public:
    WindowRecorder()
        : m_runner([this](QDialog& form, QWidget*) {
              ShownWindow w{form.windowTitle(), {}};
              for (const QLabel* label : form.findChildren<QLabel*>()) w.texts << label->text();
              shown.push_back(w);
              form.reject();
              return form.result();
          }) {}
    std::vector<ShownWindow> shown;

  private:
    forms::ScopedModalRunner m_runner;
};

inline std::string Hex(raster::COLORREF c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", c);
    return buf;
}

// Checks that every pixel of `s` in columns x0..x1-1 (all rows) is `expected`; reports the first
// that is not.
inline void ExpectColumns(const raster::Surface& s, int x0, int x1, raster::COLORREF expected,
                          const char* what) {
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < s.height(); ++y) {
            const raster::COLORREF got = raster::FromPixel(s.at(x, y));
            if (got != expected) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") expected 0x" << Hex(expected)
                              << " got 0x" << Hex(got);
                return;
            }
        }
}

}  // namespace dialog_tests
