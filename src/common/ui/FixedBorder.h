#pragma once

class QWidget;

namespace Common {

// The window has a single fixed border: the window manager offers to move,
// minimize (where the window asks for that button) and close it, but neither
// to resize nor to maximize it. Qt tells the window manager only the fixed
// size, which some window managers take as no reason to leave out the
// maximize button; the window's Motif hints say so as well, each time the
// window shows.
void KeepFixedBorder(QWidget* window);

}  // namespace Common
