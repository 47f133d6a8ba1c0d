#pragma once

#include "common/OptionKey.h"

#include <QString>

// The live value of an option, read as its type: from the program's options
// model where it defines the option's control (what the operator sees),
// else a value set here, else the settings store under the program's name
// with the option's one default.
namespace Options {

bool Read(const CheckOption& option);
int Read(const GroupOption& option);
int Read(const NumberOption& option);
QString Read(const TextOption& option);

// The option's value in the model's text form ("0"/"1" for a check box, the
// selected index or "" for an option group), for a reader that parses it itself.
QString Text(const OptionKey& option);
// What the settings store keeps for the option, its default when nothing.
QString Stored(const OptionKey& option);
// The same as its type, from the store of `application`: for a step before
// the options are loaded, or for another program that reads this one's.
bool StoredIn(const QString& application, const CheckOption& option);
int StoredIn(const QString& application, const GroupOption& option);
int StoredIn(const QString& application, const NumberOption& option);
QString StoredIn(const QString& application, const TextOption& option);

// Sets the option as the operator would where the model defines its control
// (its change handlers run; a value the control cannot take is logged and
// dropped); else the value is kept in memory over the store until Forget().
void Set(const OptionKey& option, const QString& value);
void Set(const CheckOption& option, bool checked);
// Sets the option and writes it to the store under its key.
void Store(const OptionKey& option, const QString& value);
void Forget();

}  // namespace Options
