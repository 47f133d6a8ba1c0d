#pragma once

class QWidget;

// The window operations the program's DDE server carries out for a sibling.
namespace DDECommon {

// Sets the window to its normal state (neither minimised nor maximised) and
// brings it to the front.
void Activate(QWidget* window);

// Minimises every window of the program, shown or hidden; a hidden window
// stays hidden and shows minimised when it is next shown.
void Iconify();

}  // namespace DDECommon
