#pragma once

#include <QString>

// The live options the services read, with the configuration window's
// default for a control nothing has set yet.
namespace ServiceOptions {

QString Text(const char* control, const char* fallback = "");
// A check box counts as ticked only at the value 1.
bool Checked(const char* control, const char* fallback = "0");
// An option group's selected index, -1 when none is.
int Selected(const char* control, const char* fallback);
// Sets an option as the operator would (its change handlers run) and
// stores it under its section and key.
void Set(const char* control, const QString& value, const char* section, const char* key);

}  // namespace ServiceOptions
