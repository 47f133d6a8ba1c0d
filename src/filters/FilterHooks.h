#pragma once

#include <QString>

// The live option values of the configuration window, by control name,
// through the program's options model; a control the model does not define
// comes from the store's seam for options (its stored setting). A check box
// is checked when it reads "1"; setting an unknown control does nothing.
namespace FilterOptions {
QString Text(const QString& control);
bool Checked(const QString& control);
int Selected(const QString& control);
void Set(const QString& control, const QString& value);
}  // namespace FilterOptions
