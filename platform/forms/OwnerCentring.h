// Centring a window on its owner the way the user sees both: the window's frame (title bar and
// borders included) centred on the owner's frame, not its client area on the owner's.
#pragma once

class QWidget;

namespace forms {

// From its next showing on, `window` (a top-level window whose parent is its owner) is placed with
// its frame centred on the owner's frame. A window not yet framed by the window manager is taken to
// get the owner's title bar and the owner's side border all round; once it is framed, it is placed
// again with the real frame wherever it does not sit centred (the estimate missed, or the window
// manager placed it itself), until it has stayed centred a moment or a few seconds have passed.
// Later moves by the user are kept.
void CentreOnOwnerWhenShown(QWidget& window);

}  // namespace forms
