#pragma once

#include <QString>

// The explanation each control of the configuration window starts with,
// shown while "Show control explanations" is checked; empty for a control
// that has none. Handlers may change some of them later (a node's name).
namespace ConfigTooltips {

QString ToolTip(const QString& control);

}  // namespace ConfigTooltips
