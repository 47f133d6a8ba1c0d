#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace Common {

// Shows a display property of the subsystems' control names on the widget
// that stands for the control: "Caption" (a button's or label's text, a
// frame's title), "Text", "ToolTip", "Enabled", "Visible", "ForeColor"
// ("red" or "black", or a &HBBGGRR number), "Busy" (the hourglass pointer),
// and a progress bar's "Min", "Max" and "Value". Other properties leave the
// widget as it is.
void ShowWidgetProperty(QWidget* widget, const QString& property, const QVariant& value);

}  // namespace Common
