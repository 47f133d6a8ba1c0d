#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace Common {

// The "Help" button of a window: opens the window's page of the help folder.
QPushButton* HelpButton(const QString& page, QWidget* parent = nullptr);

}  // namespace Common
