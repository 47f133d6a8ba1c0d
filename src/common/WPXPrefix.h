#pragma once

#include <QString>

// The prefix a station counts for in the WPX award: that of its callsign, or
// of the place a portable station operates from. Letters keep their case.
namespace Common {

// Most characters a prefix keeps.
constexpr int kWPXPrefixLength = 8;

// The prefix of a callsign as spotted, portable designators and blanks
// included; empty when none can be derived.
QString GetWPXPrefix(const QString& callsign);
// The prefix of one part without "/": up to its last digit when a non-digit
// stands before that run of digits, else its first two characters and "0".
QString WPXPrefix(const QString& part);
// The text without spaces and tab characters.
QString RemoveBlanks(const QString& text);

}  // namespace Common
