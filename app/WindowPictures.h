// The pictures of the shell's message windows and of the new-canvas dialog, drawn in code (no
// picture files): the error window's decorations, the attention sign and the file shredder of the
// delete confirmation, the about window's background and home-page link, and the banner of the
// new-canvas dialog. Each function returns a picture of exactly the size named.
// Also ClickImage, the clickable picture those windows use.
#pragma once
#include <functional>

#include <QLabel>
#include <QPixmap>

namespace WindowPictures {

QPixmap ErrorSign(int size);        // a red disc with a white bar, size x size
QPixmap ErrorStripe(int w, int h);  // a soft band behind the error window's lines
QPixmap Attention(int size);        // a yellow triangle with "!", size x size (28)
QPixmap Shredder();                 // a file going into a shredder, 42 x 43
QPixmap DeleteHighlight();          // a soft frame around the delete button, 75 x 29
QPixmap InfoSmall();                // a small blue "i", 16 x 16
QPixmap AboutBackground();          // 633 x 339
QPixmap HomeLink();                 // a small button-like picture "主页", 82 x 25
QPixmap NewCanvasBanner();          // 565 x 154

}  // namespace WindowPictures

// A picture that raises Click on a left-button press (as the runtime's image control does).
class ClickImage : public QLabel {
  public:
    explicit ClickImage(QWidget* parent = nullptr) : QLabel(parent) {}
    std::function<void()> Click;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};
