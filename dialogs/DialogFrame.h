// What the parameter dialogs share: the fixed dialog window (inner size in pixels, caption, no
// window icon, no resizing) and the preview box with a thin border.
#pragma once
#include <QString>

class QDialog;
class QWidget;
namespace forms {
class PictureBox;
class PictureBoxWidget;
}  // namespace forms

namespace dialogs {

// Makes `dialog` a fixed dialog window of innerWidth x innerHeight pixels with the caption and an
// empty window icon (the runtime's cleared icon: the window manager shows none).
void SetUpFixedDialog(QDialog& dialog, const QString& caption, int innerWidth, int innerHeight);

// Shows `box` (borderless, sized by the caller) at (x, y) of `parent` inside a 1-pixel frame drawn
// just outside it, so the box's whole inner area stays visible at the given position and size.
// Returns the widget that shows the box (a child of the frame, owned by `parent`); it takes no
// keyboard focus.
forms::PictureBoxWidget* PlaceFramedBox(forms::PictureBox& box, QWidget* parent, int x, int y);

}  // namespace dialogs
