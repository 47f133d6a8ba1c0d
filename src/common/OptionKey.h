#pragma once

#include <QString>

// Where one option of the configuration window lives: the options model's
// control that shows it, the settings section and key it is kept under, and
// its default in the store's text form. The readers in OptionValues.h take a
// typed key, so each option is read as what it holds.
struct OptionKey {
  QString control, section, key, def;
  bool defBelowProgramFolder = false;  // the default is the program folder followed by `def`
  bool secret = false;                 // kept in the secret store, never read from the plain one
};

// A check box: ticked at state 1. Some are kept as "True"/"False".
struct CheckOption : OptionKey {
  bool storedAsWord = false;
};
// An option group: the selected button's index, -1 when none is.
struct GroupOption : OptionKey {};
// A slider or a number box: a whole number, its default when it does not read as one.
struct NumberOption : OptionKey {};
// A text box, a pathname, a font name.
struct TextOption : OptionKey {};
