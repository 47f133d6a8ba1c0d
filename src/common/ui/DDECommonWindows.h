#pragma once

class QWidget;

// The window operations the program's DDE server carries out for a sibling.
namespace DDECommon {

// Sets the window to its normal state (neither minimised nor maximised) and
// brings it to the front.
void Activate(QWidget* window);

// Minimises every shown window of the program, those that belong to it with
// the main window, so that they come back with it. A hidden window is left as
// it is: minimised, it would come up in the task bar alone when next opened.
void Iconify();

}  // namespace DDECommon
