#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Where the INI reader of the settings store would run a line on into the
// ones after it: a quote that nothing on its line closes, or a backslash at
// its end, makes the reader take every later line (and section) as part of
// that line's value. The store's own writer never writes either; a file
// edited by hand or written by another program may hold them.
namespace IniLineEnds {

struct RunOn {
  int line = 0;           // counted from 1
  qsizetype end = 0;      // offset of the line's end in the file
  bool openQuote = false;  // a quote is still open at the end
  bool backslash = false;  // the last character escapes the line end
};

// The lines that run on, in file order; none when every line ends where it ends.
std::vector<RunOn> Find(QByteArrayView bytes);

// The bytes with each such line closed at its own end (its backslash doubled,
// its quote closed), so that it reads as it stands and the lines after it as
// their own.
QByteArray Mended(QByteArrayView bytes, const std::vector<RunOn>& runOns);

}  // namespace IniLineEnds
